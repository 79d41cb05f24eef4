// Accumulation-buffer antialiasing: eight jittered passes averaged.
#pragma once

struct AppContext;

void rcAccumDisplay(AppContext* app);
void rcJitterPerspective(double fovy, double aspect, double zNear, double zFar, double pixelDx,
                         double pixelDy, double eyeDx, double eyeDy, double focus);
void rcJitterFrustum(double left, double right, double bottom, double top, double zNear, double zFar,
                     double pixelDx, double pixelDy, double eyeDx, double eyeDy, double focus);
