/*
 * Works out, after a round's child ended early, which figures are lost and which tasks another
 * child must still run. The task it stopped in loses the phase under way; the tasks after it are
 * kept as they were.
 */
#include "bench/program/run/recovery.h"

#include "bench/program/figures/run_record.h"

BenchRecovery rcBenchRecover(const BenchPlan* plan, int round, const std::vector<BenchTask>& pending,
                             const BenchChildEnd* end) {
    BenchRecovery recovery;
    // A task of -1 means none was under way, so the first task not yet done is taken.
    const size_t stopped = static_cast<size_t>(end->task >= 0 ? end->task : end->doneTasks);
    if (stopped >= pending.size()) return recovery;
    const std::string why = end->why.empty() ? "the process ended early" : end->why;
    const BenchTask& task = pending[stopped];
    const int32_t phase = end->phase != 0 ? end->phase : RC_PHASE_TIMING;
    if (task.phases & phase) recovery.lost.push_back({task.config, rcBenchLostWhat(plan, phase, round), why});

    int32_t later = 0;
    for (int32_t p : {RC_PHASE_PICTURE, RC_PHASE_OWN, RC_PHASE_LOAD})
        if (p > phase && (task.phases & p)) later |= p;
    // The picture, own-work and load phases need the timed frames before them, so when timing is
    // lost they are reported lost too rather than run again.
    if (phase == RC_PHASE_TIMING) {
        for (int32_t p : {RC_PHASE_PICTURE, RC_PHASE_OWN, RC_PHASE_LOAD})
            if (later & p)
                recovery.lost.push_back(
                    {task.config, rcBenchPhaseName(p), "the frames before it did not finish (" + why + ")"});
    } else if (later != 0) {
        // Otherwise the task goes again with only those of its phases whose bits are above the
        // lost one's.
        recovery.remaining.push_back(BenchTask{task.config, later});
    }
    recovery.remaining.insert(recovery.remaining.end(), pending.begin() + static_cast<long>(stopped) + 1,
                              pending.end());
    return recovery;
}
