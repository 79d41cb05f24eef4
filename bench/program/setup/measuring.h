// How the runs measure, where the runner and the report both need the
// numbers: the design of a pair of a paired run, and the frames a count
// covers. The runner measures by them; the report explains them.
#pragma once

enum {
    RC_BENCH_PAIR_WARMUP_FRAMES = 30,
    RC_BENCH_PAIR_SEGMENT_FRAMES = 10,  // the most frames of a segment
    RC_BENCH_PAIR_SEGMENT_MS = 60,      // fewer frames where ten would take longer than this
    RC_BENCH_PAIR_ROUNDS = 12,          // segments each side draws in a pair
    // An inconclusive configuration gets pairs added up to this many; past
    // it, up to --max-pairs, only while its change is at least half the
    // threshold. A pair's own bias here has a spread of about 4 % that more
    // rounds do not narrow (16 pairs of 12, 20 and 40 rounds: 4.1, 3.6 and
    // 4.6 %), so a change near the threshold needs about forty pairs to be
    // found, and a configuration with none to find would take as long.
    RC_BENCH_PAIRS_WITHOUT_A_CHANGE = 20,
};

// The frames counted: those after the first number of frames, up to the
// second. llvmpipe compiles a shader variant the first time a frame needs
// it, and on the ride's first frames new variants keep coming: the default
// configuration compiles in frames 1 and 11 (600 million instructions
// each), and after frame 30 no more; frames 30-50 and 50-70 counted alike
// (12.7 M and 12.9 M a frame). So 30 frames are drawn first, then 20
// counted. Under valgrind llvmpipe draws a 320x200 frame in about 0.4 s,
// while its start-up (compiling the first shaders under the
// instrumentation) takes about half a minute: the start-up, not the
// frames, is most of a count. Antialiasing draws each frame eight times:
// 10 of its frames are counted (80 passes).
enum {
    RC_BENCH_COUNT_FIRST_FRAMES = 30,
    RC_BENCH_COUNT_SECOND_FRAMES = 50,
    RC_BENCH_COUNT_FIRST_FRAMES_ANTIALIAS = 30,
    RC_BENCH_COUNT_SECOND_FRAMES_ANTIALIAS = 40,
};
