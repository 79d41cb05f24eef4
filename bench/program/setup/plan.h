// What a run settles before its first frame: the options as given, and what
// follows from them (the frames and rounds, the picture to validate or save,
// the configurations grouped by window size, the drivers). The runner, the
// processes it starts and the outputs all read this one record.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "bench/program/setup/configs.h"
#include "bench/program/setup/expectations.h"
#include "bench/program/setup/options.h"
#include "bench/program/setup/platform_names.h"

// The ride clock advances exactly this much before every frame: the ride
// moves the same way on every machine, whatever its frame rate.
enum { RC_BENCH_STEP_MS = 20 };

// What a check before the run returns when the run can go ahead; any other
// value is the exit status to end with.
enum { RC_BENCH_GO_AHEAD = -1 };

// Configurations that share one window size, and so one window and one
// process a round: indices into the planned list.
struct BenchGroup {
    int width;
    int height;
    std::vector<size_t> configs;
};

struct BenchPlan {
    BenchOptions options;  // the command line as given
    int frames = 0;        // timed frames per configuration and round (a validation may ask for its own count)
    int stepMs = RC_BENCH_STEP_MS;
    int rounds = 1;
    int timeLimitS = RC_BENCH_DEFAULT_TIME_LIMIT_S;
    int pictureFrame = 0;  // the frame (1 .. frames) whose picture is validated or written; 0: none
    // A count (run/work_count.h): the frames from this one (0-based) to the
    // last are counted, marked at both ends by rcBenchCountMark; 0: none.
    int countFrom = 0;
    // A traced process (run/traces.h): each frame on the offscreen surface
    // ends in a buffer swap as well, the frame boundary a tracer counts.
    bool markFrames = false;
    // --traces: each trace's replayed last frame is held to the reference
    // picture, the trace ending on the frame the references show at their
    // size and clock step.
    bool traceAgainstReference = false;
    // The pictures are compared with the references: asked for with
    // --validate, or with several drivers where the run allows it.
    bool validatePictures = false;
    std::string referenceDir;  // where NAME.png references are read from
    bool progressOnTerminal = false;  // a counter with carriage returns instead of dots
    std::vector<const BenchConfig*> configs;  // in the order they run
    std::vector<BenchGroup> groups;
    std::vector<std::string> drivers;  // in the order given; one empty name: the system's own choice
    BenchPlatform platform = RC_BENCH_PLATFORM_GLX;  // setup/platforms.h decides
    BenchFrameEnd frameEnd = RC_BENCH_FRAME_END_SWAP;  // how a frame ends there
    // A paired run: the program of the other side (this one with only
    // --against-env or --against-driver); empty for a run of rounds.
    std::string baseline;
    // A paired run's sides, [0] this program and [1] the baseline: the
    // driver asked for (empty: the system's own choice) and what is added to
    // the environment of the side's processes (--against-env, then the
    // variable that chooses the driver).
    std::string sideDriver[2];
    std::vector<std::string> sideEnvironment[2];
    BenchExpectations expectations;  // --expect: read before the run
    // Where this run makes its results page before it replaces DIR's
    // (rcBenchReportStage); empty without --report.
    std::string reportStage;
};

// Plans the run the options ask for: the drivers exist, the frames, rounds
// and picture (reading the note beside the reference pictures where the
// pictures are validated), and the configurations grouped by window size.
// Returns RC_BENCH_GO_AHEAD, or the exit status to end with (the message is
// printed).
int rcBenchMakePlan(const BenchOptions* options, BenchPlan* plan);

// Groups the configurations by window size (width x height for those
// without a size of their own) into the plan.
void rcBenchGroupBySize(BenchPlan* plan, const std::vector<const BenchConfig*>& configs, int width, int height);

// The folder of the results page's pictures, inside the page's folder.
extern const char* const rcBenchReportPictureFolder;
// Where a run makes its page and pictures (DIR/.zarelloop-new-HOST-PID)
// before they replace the page in DIR whole: a run that fails or stops
// part-way leaves the page before it as it was. Each run has a stage of its
// own, so that runs given one folder at once never write into each other's.
std::string rcBenchReportStage(const std::string& reportDir, const std::string& host, long pid);
// The host part of a stage's name: the host name, or "host" where it has none.
std::string rcBenchStageHost();
// Where a picture of a configuration on a driver goes, relative to the
// results page: pictures/NAME[-DRIVER][KIND].png, KIND "" for the picture
// drawn, "-reference" and "-difference" for those the page adds.
std::string rcBenchReportPicture(const std::string& name, const std::string& driver, const char* kind);
