#include "app/image_capture.h"

// Image capture is not written yet.
void rcSaveImg(int, int, int, int) {}
