// The six pictures the program reads, each drawn for the place it is shown:
// the track ribbon, the support lattice, the two carriage emblems and the two
// logo bands of full-screen mode; and the program's icon for the desktop.
#pragma once

#include "tools/texgen_canvas.h"

// 128 x 128 RGB, tiles seamlessly both ways: rails along t, sleepers across.
Canvas rcMakeTrackPicture();
// 128 x 128 RGB, tiles seamlessly both ways: a girder lattice whose holes are
// exact white, the key colour the support loader makes transparent.
Canvas rcMakeSupportPicture();
// 256 x 256 RGB on exact white: the lead carriage's maker emblem.
Canvas rcMakeKelvardsPicture();
// 256 x 128 RGB on exact white: the badge of the other carriages.
Canvas rcMakeOpenGLBadgePicture();
// 256 x 128 RGBA, alpha 0 around the picture: the lower logo band.
Canvas rcMakeLowerBandPicture();
// 256 x 128 RGBA, alpha 0 around the picture: the upper logo band.
Canvas rcMakeUpperBandPicture();
// 128 x 128 RGBA, alpha 0 outside a rounded tile: the desktop icon.
Canvas rcMakeIcon();
