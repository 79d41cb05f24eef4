/*
 * Builds the report of a finished run: the lines and tables each section shows and the short
 * answer lines, from the plan and the record. rcBenchMakeReport picks the rounds report or the
 * paired report by the record's kind, then adds any interruption line. A BenchReport holds its
 * sections in page order, along with the indices comparison, workComparison and verdicts into that
 * list. Each index is taken as sections.size() just before its section is pushed, so the order of
 * the pushes decides what each index names. Rows are built cell by cell in the order of their
 * table's columns, so a column added conditionally needs its cell added under the same condition.
 */
#include "bench/program/outputs/report.h"

#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <utility>

#include "base/rgb_image.h"
#include "bench/program/figures/decisions.h"
#include "bench/program/figures/expected.h"
#include "bench/program/figures/interrupted.h"
#include "bench/program/figures/stats.h"
#include "bench/program/outputs/work_report.h"
#include "bench/program/setup/measuring.h"

namespace {

// "a; b", or whichever is not empty.
std::string joined(const std::string& a, const std::string& b) {
    // The separator goes in only when both sides have text: ("x", "") gives "x", ("", "y") gives
    // "y" and ("x", "y") gives "x; y".
    return a + (!a.empty() && !b.empty() ? "; " : "") + b;
}

// What an interruption cut short of a configuration, for its row; empty
// when it cut nothing.
std::string interruptedRemark(const std::vector<BenchFailure>* failures) {
    // Only the first interruption's reason is returned; any later one in the list is ignored.
    for (const BenchFailure& failure : *failures)
        if (failure.kind == RC_BENCH_FAILED_INTERRUPTED) return failure.why;
    return "";
}

// The attribute has the compiler check each call's arguments against its printf pattern, as it
// would for printf itself.
std::string format(const char* pattern, ...) __attribute__((format(printf, 1, 2)));

// printf into a string of the length the text needs: a paragraph is as
// long as it is.
std::string format(const char* pattern, ...) {
    // The arguments are walked twice, once to measure and once to write, so a copy is made for the
    // measuring pass: a va_list used up by vsnprintf cannot be read again.
    va_list args;
    va_start(args, pattern);
    va_list measuring;
    va_copy(measuring, args);
    // With a null buffer and size 0, vsnprintf writes nothing and returns the length the text
    // needs, not counting the terminating null.
    const int length = std::vsnprintf(nullptr, 0, pattern, measuring);
    va_end(measuring);
    // A negative length, which vsnprintf returns on an encoding error, leaves the text empty.
    std::string text(length > 0 ? static_cast<size_t>(length) : 0, '\0');
    // The size passed is one more than the string's length, for the null that vsnprintf writes at
    // text[size()]; std::string keeps room for that character. For "%d" with 42 the length is 2,
    // and "42" fills the string exactly.
    std::vsnprintf(&text[0], text.size() + 1, pattern, args);
    va_end(args);
    return text;
}

// A figure, or "-" when it is not known.
std::string figure(int decimals, double value, bool known = true) {
    // A NaN or infinite value also prints as "-", whether or not the caller marked it known.
    if (!known || !std::isfinite(value)) return "-";
    return format("%.*f", decimals, value);
}

// The first column of every table built here.
BenchColumn name() { return BenchColumn{"configuration", 18, true, 0}; }

// Only a heading and a width are given; every other field keeps BenchColumn's defaults.
BenchColumn right(const char* heading, int width) { return BenchColumn{heading, width}; }

// The frame times of each configuration: the first table of a driver.
BenchTable frameTable(const BenchPlan* plan, const BenchDriverRun* driver, const std::string& expectFile) {
    BenchTable table;
    table.columns = {name(),          right("size", 9),     right("frames", 6),  right("median ms", 9),
                     right("95% CI of median", 17),        right("p95 ms", 8),  right("p99 ms", 8),
                     right("worst ms", 8), right("cpu ms", 8), right("gpu ms", 8), right("rounds", 6),
                     right("spread", 7),  right("score", 7)};
    // The picture and lost columns come after the fixed columns, in this order. The row pushes at
    // 116 and 120 must follow the same order and the same validatePictures condition.
    if (plan->validatePictures) table.columns.push_back(BenchColumn{"picture", 0, true, 2});
    table.columns.push_back(BenchColumn{"lost", 0, true, 2, true});
    // An untimed result still gets a row with its name, size and rounds, but it shows 0 frames and
    // "-" in every timing column.
    for (const BenchResult& r : driver->results) {
        const bool timed = rcBenchTimed(&r);
        std::vector<std::string> row = {
            r.name,
            format("%dx%d", r.width, r.height),
            std::to_string(timed ? r.frameMs.size() : 0),
            figure(3, r.stats.medianMs, timed),
            timed ? format("%.3f-%.3f", r.stats.medianLowMs, r.stats.medianHighMs) : "-",
            figure(3, r.stats.p95Ms, timed),
            figure(3, r.stats.p99Ms, timed),
            figure(3, r.stats.worstMs, timed),
            figure(3, r.cpuMs, timed),
            figure(3, r.gpuMs, timed),
            std::to_string(r.rounds),
            timed ? format("%.1f%%", 100.0 * rcBenchRoundSpread(&r)) : "-",
            timed ? std::to_string(r.stats.score) : "-",
        };
        if (plan->validatePictures)
            row.push_back(r.validation == RC_BENCH_NOT_VALIDATED ? "-" : rcBenchValidationText(&r));
        // The interruption, the result's own remarks and the expected-failure remark fill the last
        // column. "; " separates them only where both neighbours have text.
        const std::string remarks = joined(interruptedRemark(&r.failures), rcBenchRowRemarks(&r)),
                          expected = rcBenchExpectedRemark(&r.failures, expectFile);
        // This joins the two strings the same way joined() does.
        row.push_back(remarks + (!remarks.empty() && !expected.empty() ? "; " : "") + expected);
        table.rows.push_back(row);
    }
    return table;
}

// The rate, start-up, the load of the last frame and the program's own share.
BenchTable loadTable(const BenchDriverRun* driver) {
    BenchTable table;
    table.columns = {name(),           right("fps", 8),    right("start ms", 9), right("triangles", 9),
                     right("Mpixel", 7), right("depth", 6), right("own %", 6)};
    for (const BenchResult& r : driver->results) {
        const bool timed = rcBenchTimed(&r);
        // The load figures depend only on loadMeasured, not on whether the result was timed. The
        // own share needs both the timing and ownMeasured.
        const bool load = r.loadMeasured;
        table.rows.push_back({r.name, figure(1, r.stats.fps, timed), figure(1, r.startupMs, timed),
                              load ? std::to_string(r.triangles) : "-", load ? format("%.3f", rcBenchMegapixels(&r)) : "-",
                              load ? format("%.2f", rcBenchDepthComplexity(&r)) : "-",
                              figure(2, 100.0 * rcBenchOwnShare(&r), timed && r.ownMeasured)});
    }
    return table;
}

// The overall score, and each window size's start-up time and memory.
std::vector<std::string> driverSummary(const BenchPlan* plan, const BenchDriverRun* driver) {
    std::vector<std::string> lines;
    // The configurations the driver could not time; they are left out of its score.
    const int untimed = static_cast<int>(driver->results.size()) - driver->timed;
    // By the formula the text states, a median of 3 ms scores 10 x 1000 / 3, about 3333.
    lines.push_back(format("score: %.0f (geometric mean of the configurations' scores; a score is 10 x 1000 / median ms)",
                           driver->score));
    if (untimed > 0)
        lines.push_back(format("  %d configuration%s without timings left out of it", untimed, untimed == 1 ? "" : "s"));
    std::string starts, memory;
    for (const BenchSizeFigures& size : driver->sizes) {
        // A size without start-up times is skipped in both lists, so its memory is not shown
        // either.
        if (size.initMs.empty()) continue;
        starts += (starts.empty() ? "" : ", ") + format("%dx%d %.1f ms", size.width, size.height, rcBenchMedian(size.initMs));
        // The KiB figure is divided by 1024 to give MiB: 204800 KiB prints as "200.0 MiB".
        memory += (memory.empty() ? "" : ", ") + format("%dx%d %.1f MiB", size.width, size.height, size.peakRssKib / 1024.0);
    }
    if (!starts.empty()) {
        lines.push_back(format("window start-up (opening the window and building the scene, once per size%s): %s",
                               plan->rounds > 1 ? " and round; the median" : "", starts.c_str()));
        lines.push_back("peak resident memory (the process of each window size, the largest of its rounds): " + memory);
    }
    return lines;
}

// Each driver's median beside the first driver's, with the ratio, and each
// driver's picture verdict.
BenchSection driverSection(const BenchPlan* plan, const BenchRecord* record) {
    // This relies on at least one driver; roundsReport calls it only when there are several.
    const BenchDriverRun& first = record->drivers.front();
    BenchSection section;
    section.before.push_back("drivers side by side: median frame time in ms, the ratio to " +
                             rcBenchDriverLabel(&first) + (plan->validatePictures ? ", and the picture" : ""));
    BenchTable& table = section.table;
    table.columns.push_back(name());
    for (const BenchDriverRun& driver : record->drivers) {
        table.columns.push_back(right(driver.name.c_str(), 12));
        table.columns.push_back(right("ratio", 7));
        if (plan->validatePictures) table.columns.push_back(right("picture", 7));
    }
    // Rows follow the plan's configurations, and each driver's results are read at the same index
    // i. This relies on every driver's results being in plan order and being at least as many as
    // the configurations.
    for (size_t i = 0; i < plan->configs.size(); ++i) {
        std::vector<std::string> row = {plan->configs[i]->name};
        // The ratio base is the first driver's median, or 0 when the first driver has no timing,
        // which gives "-" in every ratio cell. With a base of 2.0 ms, a driver at 3.0 ms shows
        // "1.50", and the first driver's own ratio is "1.00".
        const double base = rcBenchTimed(&first.results[i]) ? first.results[i].stats.medianMs : 0.0;
        for (const BenchDriverRun& driver : record->drivers) {
            const BenchResult& result = driver.results[i];
            if (!driver.skipped && rcBenchTimed(&result)) {
                row.push_back(format("%.3f", result.stats.medianMs));
                row.push_back(base > 0.0 ? format("%.2f", result.stats.medianMs / base) : "-");
            } else {
                // A skipped driver shows "skipped" even where it has timings. Otherwise an untimed
                // result shows "lost".
                row.push_back(driver.skipped ? "skipped" : "lost");
                row.push_back("-");
            }
            // The picture cell is added for skipped and lost drivers too, so that every row fills
            // the columns pushed at 176.
            if (plan->validatePictures) row.push_back(rcBenchValidationWord(result.validation));
        }
        table.rows.push_back(row);
    }
    return section;
}

// Whether some configuration's verdict is its counted work's: then the
// work leads, and the time is the noisier figure beside it.
bool workLeads(const BenchRecord* record) {
    // It is enough for one configuration, in either the saved-run comparisons or the paired
    // results, to have counted work.
    for (const BenchConfigComparison& c : record->comparisons)
        if (c.work.counted) return true;
    for (const BenchPairedResult& r : record->paired)
        if (r.work.counted) return true;
    return false;
}

// The comparison with the saved run, as the figures decided it.
BenchSection comparisonSection(const BenchRecord* record) {
    BenchSection section;
    const int compared = record->comparedConfigs;
    // The interval level comes from the number of configurations compared. The text below states
    // that this level for each configuration keeps the whole run 95% sure.
    const std::string level = rcBenchLevelText(rcBenchIntervalLevel(compared));
    if (workLeads(record))
        section.before.push_back("time compared with the saved run, the noisier figure: the counted work's verdict "
                                 "above leads where it was counted");
    section.before.push_back(rcBenchSettingLine(&record->settingDifferences));
    // The threshold prints as a whole percent: a share of 0.05 would read "5%".
    section.before.push_back(format(
        "compared with the saved run: old and new ms are the geometric means of each run's round medians, the "
        "change their ratio, with its %s "
        "confidence interval from Welch's t over the rounds (%s for each of %d configurations keeps the run as a "
        "whole 95%% sure); slower or faster when the interval lies beyond zero and the change beyond %.0f%%, same "
        "when it lies within %.0f%%, otherwise inconclusive",
        level.c_str(), level.c_str(), compared, 100.0 * RC_BENCH_THRESHOLD, 100.0 * RC_BENCH_THRESHOLD));
    section.before.push_back(
        "across two sessions the change includes whatever the machine's speed did in between; --against runs both "
        "sides in one session, in pairs, and leaves that out");
    BenchTable& table = section.table;
    table.columns = {name(),           right("old ms", 10), right("new ms", 10), right("change", 8),
                     right("interval", 17), right("rounds", 7), BenchColumn{"verdict", 0, true, 2}};
    for (const BenchConfigComparison& c : record->comparisons) {
        // An untimed configuration gets a full row of "-" with "no timings" as its verdict, which
        // verdictLine then counts as a verdict of its own.
        if (!c.timed) {
            table.rows.push_back({c.name, "-", "-", "-", "-", "-", "no timings"});
            continue;
        }
        const BenchEstimate& e = c.time.estimate;
        // The change is a share printed as a signed percent, so 0.052 reads "+5.2%". The interval
        // cell is "-" when the estimate has no interval.
        table.rows.push_back({c.name, format("%.3f", c.time.oldMs), format("%.3f", c.time.newMs),
                              format("%+.1f%%", 100.0 * e.change),
                              e.interval ? format("%+.1f%% %+.1f%%", 100.0 * e.low, 100.0 * e.high) : "-",
                              format("%d/%d", c.oldRounds, c.newRounds), rcBenchVerdictWord(c.time.verdict)});
    }
    return section;
}

// "validation: 5 passed, 1 failed", with those that failed as --expect
// foresaw counted apart.
std::string validationLine(int validated, int failed, int expected) {
    // The passed count is validated minus failed minus expected: 7 validated, 1 failed and 1
    // expected gives "5 passed, 1 failed, 1 failed as expected".
    return format("validation: %d passed, %d failed", validated - failed - expected, failed) +
           (expected > 0 ? format(", %d failed as expected", expected) : "");
}

// What the columns mean, the validation's count and whether anything was lost.
BenchSection notes(const BenchPlan* plan, const BenchTally* tally, int validated, int expectedPictures) {
    BenchSection section;
    section.before.push_back(
        "median, p95, p99 and worst: wall-clock frame times of the pooled rounds; the 95% confidence interval "
        "of the median from order statistics; cpu ms: the CPU time of the whole process in a frame (all "
        "its threads; median); gpu ms: the GL's own time for the frame from timer queries (median; - without "
        "them); spread: the furthest round's median from the pooled median");
    if (plan->validatePictures) {
        section.before.push_back(format("pictures: a pixel differs when a colour channel differs by more than %d of "
                                        "255; a picture passes when at most %.1f%% of its pixels differ",
                                        RC_IMAGE_CHANNEL_TOLERANCE, 100.0 * RC_IMAGE_MAX_DIFFERING_SHARE));
        // The failures come from the tally, and the expected failures from the count roundsReport
        // keeps.
        section.before.push_back(validationLine(validated, tally->failed, expectedPictures));
    }
    if (tally->lost) section.before.push_back("some figures were lost (see the rows)");
    return section;
}

// "score 3333", or "llvmpipe: score 3333" beside other drivers.
std::string scoreLine(const BenchDriverRun* driver, bool severalDrivers) {
    // A driver that timed no configuration shows "score -" rather than a score of 0.
    const std::string score = driver->timed == 0 ? "score -" : format("score %.0f", driver->score);
    return severalDrivers ? rcBenchDriverLabel(driver) + ": " + score : score;
}

// "against the saved run: 1 slower, 2 faster, 3 no significant change",
// counted from the comparison table's verdicts.
std::string verdictLine(const BenchTable* table, bool noisier) {
    // The verdicts are counted by the text of each row's last cell, in the order they first
    // appear. Rows ending "slower", "same", "slower" give "2 slower, 1 same". The list is searched
    // linearly, which suits the few distinct verdicts.
    std::vector<std::pair<std::string, int>> counts;
    for (const std::vector<std::string>& row : table->rows) {
        auto count = counts.begin();
        while (count != counts.end() && count->first != row.back()) ++count;
        if (count == counts.end())
            counts.push_back({row.back(), 1});
        else
            ++count->second;
    }
    std::string line;
    for (const auto& count : counts) line += (line.empty() ? "" : ", ") + std::to_string(count.second) + " " + count.first;
    return (noisier ? "time against the saved run, the noisier figure: " : "against the saved run: ") +
           (line.empty() ? std::string("no configuration in common") : line);
}

// "verdicts: default slower +5.2%, wireframe same +0.3%, flat not compared":
// each configuration's verdict with its change. Where the work was counted,
// a line for each configuration, its work's verdict first: "default: slower
// in work (+10.40%); time, the noisier figure: faster, -54.0% (99% CI ...)".
std::vector<std::string> pairedVerdictLines(const BenchRecord* record) {
    const std::vector<BenchPairedResult>* results = &record->paired;
    // When the work leads, each configuration gets its own line from rcBenchPairedVerdicts.
    // Otherwise all configurations share one comma-joined line.
    if (workLeads(record)) {
        std::vector<std::string> lines = {"verdicts, the counted work's leading:"};
        for (const BenchPairedResult& r : *results)
            lines.push_back("  " + r.name + ": " +
                            (r.pictureDiffers ? "not compared (different pictures)" : rcBenchPairedVerdicts(&r)));
        return lines;
    }
    std::string line;
    for (const BenchPairedResult& r : *results) {
        line += (line.empty() ? "" : ", ") + r.name + " ";
        if (r.pictureDiffers)
            line += "not compared (different pictures)";
        else
            line += std::string(rcBenchVerdictWord(r.verdict)) +
                    (r.estimate.units > 0 ? format(" %+.1f%%", 100.0 * r.estimate.change) : "");
    }
    return {"verdicts: " + (line.empty() ? std::string("no configuration") : line)};
}

// Each driver's tables and summary, the drivers side by side, the
// comparison with the saved run and the notes.
BenchReport roundsReport(const BenchPlan* plan, const BenchRecord* record) {
    BenchReport report;
    // A run without a driver reports only that message, as its one section and its one answer
    // line.
    if (!record->noDriver.empty()) {
        report.sections.push_back(BenchSection{{record->noDriver}, {}, {}});
        report.answer.push_back(record->noDriver);
        return report;
    }
    int validated = 0, expectedPictures = 0;
    for (const BenchDriverRun& driver : record->drivers) {
        // A driver skipped before it started gets no tables. One skipped after it started still
        // shows what it measured.
        if (driver.skipped && !driver.started) continue;
        BenchSection frames;
        if (record->drivers.size() > 1) frames.before.push_back("driver " + rcBenchDriverLabel(&driver));
        frames.table = frameTable(plan, &driver, record->expectFile);
        report.sections.push_back(frames);
        report.sections.push_back(BenchSection{{}, loadTable(&driver), {}});
        // The work column goes onto the load table just pushed, reached through back().
        if (plan->options.countWork) rcBenchAddWorkColumn(&report.sections.back().table, &driver);
        report.sections.push_back(BenchSection{driverSummary(plan, &driver), {}, {}});
        report.scores.push_back(scoreLine(&driver, record->drivers.size() > 1));
        // Every result that went through validation counts as validated, across all drivers shown.
        for (const BenchResult& result : driver.results)
            if (result.validation != RC_BENCH_NOT_VALIDATED) ++validated;
        // A failed picture whose failures list records no validation failure counts as failed as
        // expected, which keeps it out of tally.failed.
        for (const BenchResult& result : driver.results)
            if (result.validation == RC_BENCH_FAIL && !rcBenchFailed(&result.failures, RC_BENCH_FAILED_VALIDATION))
                ++expectedPictures;
    }
    const BenchTally& tally = record->tally;
    // The side-by-side section appears only with more than one driver.
    if (record->drivers.size() > 1) report.sections.push_back(driverSection(plan, record));
    if (plan->validatePictures)
        report.answer.push_back(validationLine(validated, tally.failed, expectedPictures));
    std::vector<std::string> verdicts;
    if (record->compared) {
        // Where the work was counted on both sides its verdict leads, the
        // time's follows as the noisier figure; else the time's leads.
        const bool work = workLeads(record);
        report.workLeads = work;
        std::string workLine;
        // addWork records the work section's index before pushing it. Without countWork it does
        // nothing, and workLine stays empty.
        auto addWork = [&] {
            if (!plan->options.countWork) return;
            report.workComparison = static_cast<int>(report.sections.size());
            report.sections.push_back(rcBenchWorkComparisonSection(record));
            workLine = rcBenchWorkVerdictLine(&report.sections.back());
        };
        // When the work leads, its section comes before the time comparison; otherwise after.
        if (work) addWork();
        report.comparison = static_cast<int>(report.sections.size());
        report.sections.push_back(comparisonSection(record));
        // The time verdict line is read from back() at once, before addWork may push another
        // section after the comparison.
        const std::string timeLine = verdictLine(&report.sections.back().table, work);
        if (!work) addWork();
        // The answer follows the same order as the sections. An empty work line is left out only
        // when the time leads; a leading work line is pushed even if empty.
        if (work) verdicts.push_back(workLine);
        verdicts.push_back(timeLine);
        if (!work && !workLine.empty()) verdicts.push_back(workLine);
        for (const std::string& line : verdicts) report.answer.push_back(line);
    }
    if (tally.lost) report.answer.push_back("some figures were lost (see the rows)");
    for (const std::string& line : rcBenchExpectationAnswer(record)) report.answer.push_back(line);
    // The notes come after the comparison. The work note is appended to the notes section's own
    // lines.
    report.sections.push_back(notes(plan, &tally, validated, expectedPictures));
    if (plan->options.countWork) report.sections.back().before.push_back(rcBenchWorkNote());
    // The terminal ends with the verdicts.
    if (!verdicts.empty()) {
        // The index is taken before the push, so report.verdicts names this last section of the
        // rounds report.
        report.verdicts = static_cast<int>(report.sections.size());
        report.sections.push_back(BenchSection{verdicts, {}, {}});
    }
    return report;
}

// The paired table, what it means, and the work of both sides.
BenchReport pairedReport(const BenchPlan* plan, const BenchRecord* record) {
    BenchReport report;
    BenchSection section;
    // The baseline's name, as the record holds it, heads the section.
    section.before.push_back("paired with " + record->baseline + " in one session: this program against the baseline");
    // Side 0 of the paired results is this program and side 1 is the baseline, as the labels here
    // read.
    section.before.push_back("this program: " + rcBenchPairedSideText(&record->paired, 0) +
                             "; baseline: " + rcBenchPairedSideText(&record->paired, 1));
    // The level counts every configuration in the plan, not just those that kept pairs.
    const int decided = static_cast<int>(plan->configs.size());
    const std::string level = rcBenchLevelText(rcBenchIntervalLevel(decided));
    section.before.push_back(format(
        "each pair is two fresh processes, one a side, that warm up for %d frames and then draw %d segments of %d "
        "frames (fewer where frames are slow: as many as fit in about %d ms, at least 2) in turn, in balanced "
        "order; a pair's figure is the median of its segments' log-ratios, the change the median over the pairs "
        "with its distribution-free interval (the sign test's) at %s or more: %s for each of %d configurations "
        "keeps the run as a whole 95%% sure; slower or faster when the interval lies beyond zero and the change "
        "beyond %.0f%%, same when it lies within %.0f%%, otherwise inconclusive (more pairs could decide); the "
        "measure is the CPU time per frame where the renderer is software (its whole cost), wall-clock time "
        "otherwise; pictures: whether the two sides' last pictures agree",
        RC_BENCH_PAIR_WARMUP_FRAMES, RC_BENCH_PAIR_ROUNDS, RC_BENCH_PAIR_SEGMENT_FRAMES, RC_BENCH_PAIR_SEGMENT_MS,
        level.c_str(), level.c_str(), decided, 100.0 * RC_BENCH_THRESHOLD, 100.0 * RC_BENCH_THRESHOLD));
    BenchTable& table = section.table;
    table.columns = {name(),           right("measure", 7), right("change", 8), right("interval", 17),
                     right("pairs", 5), right("dropped", 7), BenchColumn{"verdict", 0, true, 2},
                     BenchColumn{"pictures", 0, true, 2}, BenchColumn{"remark", 0, true, 2, true}};
    int validated = 0, invalid = 0;
    for (const BenchPairedResult& r : record->paired) {
        const BenchEstimate& e = r.estimate;
        // The remark gathers the interruption, then each validation failure's reason, then the
        // dropped pairs, with "dropped: " only before the first. Dropped {"a", "b"} gives
        // "dropped: a; b".
        std::string remark = interruptedRemark(&r.failures);
        for (const BenchFailure& failure : r.failures)
            if (failure.kind == RC_BENCH_FAILED_VALIDATION) remark += (remark.empty() ? "" : "; ") + failure.why;
        for (size_t d = 0; d < r.dropped.size(); ++d)
            remark += std::string(remark.empty() ? "" : "; ") + (d == 0 ? "dropped: " : "") + r.dropped[d];
        if (r.validation != RC_BENCH_NOT_VALIDATED) ++validated;
        if (rcBenchFailed(&r.failures, RC_BENCH_FAILED_VALIDATION)) ++invalid;
        std::string verdict = rcBenchVerdictWord(r.verdict);
        // When the two sides draw different pictures, the verdict becomes "not compared" and that
        // reason goes first in the remark.
        if (r.pictureDiffers) {
            verdict = "not compared";
            remark = "the two sides draw different pictures" + (remark.empty() ? "" : "; " + remark);
        }
        const std::string expected = rcBenchExpectedRemark(&r.failures, record->expectFile);
        if (!expected.empty()) remark += (remark.empty() ? "" : "; ") + expected;
        // With no pairs kept, the measure and change cells show "-" and the pairs cell shows 0.
        table.rows.push_back({r.name, e.units == 0 ? "-" : rcBenchPairedMeasure(&r),
                              e.units > 0 ? format("%+.1f%%", 100.0 * e.change) : "-",
                              e.interval ? format("%+.1f%% %+.1f%%", 100.0 * e.low, 100.0 * e.high) : "-",
                              std::to_string(e.units), std::to_string(r.dropped.size()), verdict,
                              rcBenchPicturesWord(&r), remark});
    }
    // The page leads with the paired table, as with the comparison.
    report.comparison = static_cast<int>(report.sections.size());
    // This section's index was recorded just before as report.comparison, so the paired table is
    // the first section.
    report.sections.push_back(section);
    report.answer.push_back("this program paired against " + record->baseline);
    // The verdict lines are built once and used twice: in the answer and in the closing section.
    const std::vector<std::string> verdicts = pairedVerdictLines(record);
    report.workLeads = workLeads(record);
    for (const std::string& line : verdicts) report.answer.push_back(line);
    if (plan->validatePictures) {
        const std::string line = format("validation of both sides' pictures: %d configurations passed, %d failed",
                                        validated - invalid, invalid);
        // The validation line goes after the paired table, in its section's after lines, reached
        // through the recorded index.
        report.sections[static_cast<size_t>(report.comparison)].after.push_back(line);
        report.answer.push_back(line);
    }
    bool tooFewPairs = false;
    // A single configuration with fewer than two pairs is enough for the note; the rows say which
    // ones.
    for (const BenchPairedResult& r : record->paired) tooFewPairs = tooFewPairs || r.estimate.units < 2;
    if (tooFewPairs) report.answer.push_back("some configurations kept fewer than two pairs (see the rows)");
    for (const std::string& line : rcBenchExpectationAnswer(record)) report.answer.push_back(line);
    if (plan->options.countWork) {
        report.workComparison = static_cast<int>(report.sections.size());
        report.sections.push_back(rcBenchPairedWorkSection(record));
    }
    // The terminal ends with the verdicts.
    report.verdicts = static_cast<int>(report.sections.size());
    // The verdicts section is pushed after any work section, so report.verdicts is the last index
    // here.
    report.sections.push_back(BenchSection{verdicts, {}, {}});
    return report;
}

}  // namespace

BenchReport rcBenchMakeReport(const BenchPlan* plan, const BenchRecord* record) {
    // A paired run gets the paired report; every other kind gets the rounds report.
    BenchReport report = record->kind == RC_BENCH_RUN_PAIRED ? pairedReport(plan, record) : roundsReport(plan, record);
    // An interrupted run says so first on the page and last on the terminal.
    const std::string interrupted = rcBenchInterruptedLine(record);
    if (!interrupted.empty()) {
        // The interruption line goes to the front of the answer. Its section is appended after all
        // the others, so the indices already recorded stay valid.
        report.answer.insert(report.answer.begin(), interrupted);
        report.sections.push_back(BenchSection{{interrupted}, {}, {}});
    }
    return report;
}
