// Saves the window's picture as a headerless raw RGB file named by RC_IMG_FILE.
#pragma once

// Reads the rectangle of width x height pixels whose lower-left corner is at
// (x, y) of the window.
void rcSaveImg(int width, int height, int x = 0, int y = 0);
