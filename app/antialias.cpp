#include "app/antialias.h"

#include "app/app_context.h"

// The antialiased picture is not drawn yet: the single pass stands in.
void rcAccumDisplay(AppContext*) {}

void rcJitterPerspective(double, double, double, double, double, double, double, double, double) {}

void rcJitterFrustum(double, double, double, double, double, double, double, double, double, double, double) {}
