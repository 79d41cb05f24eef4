/*
 * Pairs each exit status with the one-line meaning the help and manual give it, ascending from 0;
 * the texts follow the enum's own comments.
 */
#include "bench/program/setup/exit_status.h"

// The array is sized by RC_BENCH_EXIT_MEANING_COUNT, so a twelfth initialiser does not compile;
// each of the eleven statuses has one row here.
const BenchExitMeaning rcBenchExitMeanings[RC_BENCH_EXIT_MEANING_COUNT] = {
    {RC_BENCH_EXIT_OK, "all well"},
    {RC_BENCH_EXIT_FAILED, "a failed validation, or the run could not start or write an output"},
    {RC_BENCH_EXIT_USAGE, "bad arguments or input"},
    {RC_BENCH_EXIT_LOST, "a figure was lost (a crash, a hang, a GL error or a lost display)"},
    {RC_BENCH_EXIT_SLOWER, "slower than --fail-on-slower allows"},
    {RC_BENCH_EXIT_HISTORY_LOST, "the connection to the history server was lost after measuring"},
    {RC_BENCH_EXIT_NO_DRIVER, "no driver could start (nothing was measured)"},
    {RC_BENCH_EXIT_INCONCLUSIVE, "an inconclusive paired verdict, none slower than --fail-on-slower allows"},
    {RC_BENCH_EXIT_HANGUP, "interrupted by SIGHUP"},
    {RC_BENCH_EXIT_INTERRUPT, "interrupted by SIGINT (Ctrl-C)"},
    {RC_BENCH_EXIT_TERMINATE, "interrupted by SIGTERM"},
};
