// The files a run writes once its tables are shown: the note beside the
// saved pictures, the JSON lines, the JUnit report, the run's rows in the
// history and the results page. Each renders the run's record, whose
// decisions were made before; the files, folders and the history are
// checked before the run, so that no problem with them costs a run's time.
#pragma once

#include <string>
#include <vector>

#include "bench/program/figures/run_record.h"
#include "bench/program/outputs/report.h"
#include "bench/program/setup/plan.h"

// Checks that the history can take the run and that the JSON file can be
// written, and makes the folders of the results page and of the saved
// pictures. Returns RC_BENCH_GO_AHEAD, or the exit status to end with (the
// message is printed): rcBenchHistoryRefusal's for a history that cannot
// take the run, 1 for a file that cannot be written or a folder that cannot
// be made. With a
// history server, also that it answers, takes the login and holds a
// benchmark history of a schema this program knows (or none yet); with
// --junit, that the report's file can be written. A history file not there
// yet is only probed, like the JSON file: the run's end makes it, so a run
// that ends early (interrupted, or with no driver) leaves none behind.
int rcBenchPrepareOutputs(const BenchPlan* plan);

// Writes every output the options ask for, in turn: the note beside the
// saved pictures, the JSON lines, the JUnit report, the run in the history
// and the results page. Returns rcBenchHistoryRefusal's status when the
// history cannot take the run, RC_BENCH_EXIT_HISTORY_LOST when the
// connection to the history server was lost (either way the page is written
// without the history, saying so), RC_BENCH_EXIT_FAILED when a file could
// not be written, else RC_BENCH_EXIT_OK (setup/exit_status.h).
int rcBenchWriteOutputs(const BenchPlan* plan, const BenchRecord* record, const BenchReport* report);

// Removes what rcBenchPrepareOutputs made for a run that ends without
// writing its outputs (the page's stage), and returns status.
int rcBenchAbandonOutputs(const BenchPlan* plan, int status);
