// The six pictures the program reads, each drawn for the place it is shown:
// the track ribbon, the support lattice, the two carriage emblems and the two
// logo bands of full-screen mode; and the program's icon for the desktop.
#pragma once

#include "tools/texgen_canvas.h"

// 128 x 128 RGB, tiles seamlessly both ways: rails along t, sleepers across.
Canvas makeTrackPicture();
// 128 x 128 RGB, tiles seamlessly both ways: a girder lattice whose holes are
// exact white, the key colour the support loader makes transparent.
Canvas makeSupportPicture();
// 256 x 256 RGB on exact white: the lead carriage's maker emblem.
Canvas makeKelvardsPicture();
// 256 x 128 RGB on exact white: the badge of the other carriages.
Canvas makeOpenGLBadgePicture();
// 256 x 128 RGBA, alpha 0 around the picture: the lower logo band.
Canvas makeLowerBandPicture();
// 256 x 128 RGBA, alpha 0 around the picture: the upper logo band.
Canvas makeUpperBandPicture();
// 128 x 128 RGBA, alpha 0 outside a rounded tile: the desktop icon.
Canvas makeIcon();
