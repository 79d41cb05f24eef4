// The one window the micro-benchmarks share: the toolkit keeps one window
// per process, so it is opened once, as large as the largest case any of
// them draws, by whichever benchmark runs first.
#pragma once

enum { RC_MICRO_WINDOW_WIDTH = 1280, RC_MICRO_WINDOW_HEIGHT = 720 };

// Opens the window on first use. Returns 1 with a current context and the
// drawable size the window got (smaller than asked on a smaller screen), or
// 0 when no window could be opened.
int rcMicroBenchWindow(int* width, int* height);
