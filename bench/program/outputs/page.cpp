/*
 * Builds the whole results page as one self-contained HTML file: the style sheets and scripts are
 * embedded byte arrays, every piece of run text passes through rcBenchHtmlEscape, and all plot
 * data travels as a single JSON blob in a script element. rcBenchResultsPageHtml sets the order of
 * the page: answer, header, changes, result sections, pairs, configurations, then history.
 * rcBenchHistoryTrends turns the recorded points into one column per run and one line per figure.
 * Those trends feed both the JSON and the table of runs. A plot element names its configuration
 * only by index, so configSection's index and the order of pageData's configs must stay the same.
 */
#include "bench/program/outputs/page.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <nlohmann/json.hpp>

#include "bench/program/figures/verdict.h"
#include "bench/program/outputs/changes_report.h"

namespace {

using nlohmann::json;

// The arrays are appended with += on a const char*, which reads up to a zero byte, so each
// embedded array must end in one.
const char* text(const unsigned char* bytes) { return reinterpret_cast<const char*>(bytes); }

// Inside <script> only "</" can end the element early; JSON may write it
// as "<\/" instead. (The embedded files never contain it; a test sees to that.)
std::string scriptSafe(std::string text) {
    // The search resumes at at + 3 because the replacement "<\/" is three characters long: "</</"
    // becomes "<\/</" after the first pass, and the next search from 3 finds the second "</"
    // there.
    for (size_t at = text.find("</"); at != std::string::npos; at = text.find("</", at + 3)) text.replace(at, 2, "<\\/");
    return text;
}

// A column of numbers for the plots; JSON has no NaN, uPlot takes null as a gap.
json numbers(const std::vector<double>& values) {
    json out = json::array();
    // std::isfinite also turns infinities into null, not only NaN; a lost frame time is then a gap
    // in the plot rather than text that JSON cannot carry.
    for (double v : values) out.push_back(std::isfinite(v) ? json(v) : json(nullptr));
    return out;
}

// Each line's measured runs as [run's place, value] pairs: a fleet's lines
// each cover the runs of one machine, and a full column per line would be
// mostly gaps.
json lines(const std::vector<HistoryLine>& list) {
    // A point's first element is the run's index in trends.runIds, because lineOf gives every line
    // one slot per run. Slots still NaN are runs that line has no value for, and they are left
    // out.
    json out = json::array();
    for (const HistoryLine& line : list) {
        json points = json::array();
        for (size_t i = 0; i < line.values.size(); ++i)
            if (std::isfinite(line.values[i])) points.push_back({i, line.values[i]});
        out.push_back({{"label", line.label}, {"figure", line.figure}, {"machine", line.machine}, {"points", points}});
    }
    return out;
}

// A change as its mark on the plot names it: "default on rig-a, time +12.1%
// slower: build-14 to build-15".
std::string markText(const HistoryChange* change) {
    char size[32];
    // The change is a fraction with its sign always printed: 0.121 becomes "+12.1%" and -0.05
    // becomes "-5.0%".
    std::snprintf(size, sizeof size, "%+.1f%%", 100.0 * change->point.size.change);
    // A run without a label falls back to its id, e.g. "run 15".
    auto name = [](const HistoryChangeRun& run) { return run.label.empty() ? "run " + std::to_string(run.runId) : run.label; };
    return std::string(change->suspected ? "suspected: " : "") + change->configuration + " on " +
           rcBenchMachineLabel(change->machine) + ", " + (change->work ? "work " : "time ") + size + " " +
           rcBenchChangeDirection(change) + ": " +
           name(change->before) + " to " + name(change->after) +
           (change->driverVersionChanged ? " (the driver's version changed)" : "");
}

// The changes whose first run after is among the plotted runs, by its place:
// the confirmed ones, then the suspected ones, which the plot marks apart.
json changeMarks(const ResultsPage* page, const HistoryTrends* trends) {
    // Confirmed changes come before suspected ones. A change whose after-run is not among the
    // plotted runs gets no mark. runIds holds each id once, so each change yields at most one
    // mark. "slower" depends only on the sign of the size change.
    json out = json::array();
    for (const std::vector<HistoryChange>* list : {&page->changes, &page->suspected})
        for (const HistoryChange& change : *list)
            for (size_t i = 0; i < trends->runIds.size(); ++i)
                if (trends->runIds[i] == change.after.runId)
                    out.push_back({{"run", i},
                                   {"text", markText(&change)},
                                   {"slower", change.point.size.change > 0},
                                   {"suspected", change.suspected}});
    return out;
}

// Configs keep page order, since configSection's data-config index points into this array. Each
// single median is wrapped in numbers() so that a NaN median becomes null like the series do. The
// history block reads the trends' parallel vectors by the same index; they are always pushed
// together, so they have equal lengths.
json pageData(const ResultsPage* page, const HistoryTrends* trends) {
    json configs = json::array();
    for (const PageConfig& config : page->configs) {
        json runs = json::array();
        for (const PageRun& run : config.runs)
            runs.push_back({{"driver", run.driver},
                            {"frameMs", numbers(run.frameMs)},
                            {"cpuMs", numbers(run.cpuMs)},
                            {"gpuMs", numbers(run.gpuMs)},
                            {"cpuMedianMs", numbers({run.cpuMedianMs})[0]},
                            {"gpuMedianMs", numbers({run.gpuMedianMs})[0]}});
        configs.push_back({{"name", config.name}, {"drivers", runs}});
    }
    json data = {{"configs", configs}};
    if (page->withHistory) {
        json runs = json::array();
        for (size_t i = 0; i < trends->runIds.size(); ++i)
            runs.push_back({{"id", trends->runIds[i]},
                            {"time", trends->times[i]},
                            {"frames", trends->frames[i]},
                            {"command", trends->commandLines[i]},
                            {"label", trends->labels[i]}});
        data["history"] = {{"runs", runs},
                           {"scores", lines(trends->scores)},
                           {"medians", lines(trends->medians)},
                           {"changes", changeMarks(page, trends)}};
    }
    return data;
}

std::string figure(const std::string& file, const std::string& caption) {
    // An empty path means the run made no such picture, so the figure is left out entirely. The
    // caption serves as both alt text and visible caption.
    if (file.empty()) return "";
    return "<figure><img src=\"" + rcBenchHtmlEscape(file) + "\" alt=\"" + rcBenchHtmlEscape(caption) + "\"><figcaption>" +
           rcBenchHtmlEscape(caption) + "</figcaption></figure>\n";
}

// Lines of the terminal's text as paragraphs: a line break inside one only
// wrapped it for the terminal.
std::string paragraphs(const std::vector<std::string>& lines) {
    std::string out;
    // The line is taken by value, so newlines are replaced in a copy and the caller's lines stay
    // as the terminal printed them.
    for (std::string line : lines) {
        for (char& c : line)
            if (c == '\n') c = ' ';
        out += "<p>" + rcBenchHtmlEscape(line) + "</p>\n";
    }
    return out;
}

// A table the reader can sort by any column (the page's script does that);
// the rows marked (when given) get the class "other".
std::string tableHtml(const BenchTable& table, const std::vector<bool>* marked = nullptr) {
    // A table without columns produces nothing at all, even if it has rows.
    if (table.columns.empty()) return "";
    std::string out = "<div class=\"table\"><table class=\"results sortable\">\n<thead><tr>";
    for (const BenchColumn& column : table.columns)
        out += std::string("<th") + (column.left ? " class=\"text\"" : "") + ">" +
               rcBenchHtmlEscape(column.heading) + "</th>";
    out += "</tr></thead>\n<tbody>\n";
    for (size_t r = 0; r < table.rows.size(); ++r) {
        const std::vector<std::string>& row = table.rows[r];
        // A marks vector shorter than the rows leaves the remaining rows unmarked.
        out += marked != nullptr && r < marked->size() && (*marked)[r] ? "<tr class=\"other\">" : "<tr>";
        for (size_t i = 0; i < table.columns.size(); ++i) {
            // Rows are cut or padded to the column count: a 2-cell row in a 5-column table gets 3
            // empty cells, and extra cells are dropped.
            const std::string cell = i < row.size() ? row[i] : "";
            out += std::string("<td") + (table.columns[i].left ? " class=\"text\"" : "") + ">" +
                   rcBenchHtmlEscape(cell) + "</td>";
        }
        out += "</tr>\n";
    }
    return out + "</tbody>\n</table></div>\n";
}

std::string sectionsHtml(const std::vector<BenchSection>& sections) {
    // With no sections, not even the heading is written.
    if (sections.empty()) return "";
    std::string out = "<h2>Results</h2>\n";
    for (const BenchSection& section : sections)
        out += "<section class=\"results\">\n" + paragraphs(section.before) + tableHtml(section.table) +
               paragraphs(section.after) + "</section>\n";
    return out;
}

// "the history: 2 changes found in this machine's series, the newest default
// on rig-a, time +12.1% slower: build-14 to build-15; its newest runs suggest
// 1 more, too few to confirm: ...": what the history says, for the answer.
std::vector<std::string> historyAnswer(const ResultsPage* page) {
    // Only a page with history and at least one recorded point adds to the answer.
    if (!page->withHistory || page->history.empty()) return {};
    std::vector<std::string> lines;
    const size_t found = page->changes.size();
    if (found == 0)
        lines.push_back("the history: no change confirmed in this machine's series");
    else
        lines.push_back("the history: " + std::to_string(found) + (found == 1 ? " change" : " changes") +
                        " confirmed in this machine's series, the newest " + markText(&page->changes.front()));
    for (const HistoryChange& change : page->suspected)
        lines.push_back("the history's newest runs, too few to confirm a change, suggest one: " + markText(&change));
    return lines;
}

// The answer first: the scores and beside them the run's answer (the
// validation, the verdicts against a saved run or a baseline, the losses,
// what the history says), then the verdicts' tables.
std::string answerHtml(const ResultsPage* page) {
    // The answer is copied so that the history's lines can be appended without touching the page.
    std::vector<std::string> answer = page->answer;
    for (const std::string& line : historyAnswer(page)) answer.push_back(line);
    // The fallback sentence keeps the verdict box from being empty when the run had nothing to
    // compare against.
    if (answer.empty())
        answer.push_back("no verdict: the run was compared with nothing (--compare, --against or --history give "
                         "one)");
    std::string out = "<section class=\"answer\">\n<div class=\"lead\">\n";
    if (!page->scores.empty()) {
        out += "<div class=\"scores\">\n";
        for (const std::string& line : page->scores) out += "<p class=\"score\">" + rcBenchHtmlEscape(line) + "</p>\n";
        out += "</div>\n";
    }
    out += "<div class=\"verdict\">\n" + paragraphs(answer) + "</div>\n</div>\n";
    for (const BenchSection& section : page->verdicts)
        out += paragraphs(section.before) + tableHtml(section.table) + paragraphs(section.after);
    return out + "</section>\n";
}

// The driver prefix in "who" appears only when some configuration ran several drivers; otherwise
// captions and notes carry no name. All notes come before all pictures, whichever run they belong
// to.
std::string configSection(const PageConfig& config, size_t index, bool severalDrivers) {
    std::string out = "<section class=\"config\" id=\"config-" + rcBenchHtmlEscape(config.name) + "\">\n<h3>" +
                      rcBenchHtmlEscape(config.name) + " <small>" + rcBenchHtmlEscape(config.size) + "</small></h3>\n";
    std::string notes, pictures;
    for (const PageRun& run : config.runs) {
        std::string who = severalDrivers ? run.driver + ": " : "";
        pictures += figure(run.picture, who + "last frame");
        pictures += figure(run.reference, who + "reference");
        pictures += figure(run.difference, who + "pixels over the tolerance (red, ringed in yellow)" +
                                               (run.differing.empty() ? "" : ": " + run.differing));
        // Only a failed picture check gets the "fail" class; any other validation text shows as a
        // plain note.
        if (!run.validation.empty())
            notes += std::string("<div class=\"note") + (run.failed ? " fail" : "") + "\">" +
                     rcBenchHtmlEscape(who + "picture: " + run.validation) + "</div>\n";
        if (!run.comparison.empty())
            notes += "<div class=\"note\">" + rcBenchHtmlEscape(who + "against the saved run: " + run.comparison) +
                     "</div>\n";
        if (!run.accumulation.empty())
            notes += "<div class=\"note\">" + rcBenchHtmlEscape(who + run.accumulation) + "</div>\n";
        if (!run.lost.empty())
            notes += "<div class=\"note fail\">" + rcBenchHtmlEscape(who + run.lost) + "</div>\n";
        if (!run.expected.empty())
            notes += "<div class=\"note expected\">" + rcBenchHtmlEscape(who + run.expected) + "</div>\n";
        for (const std::string& line : run.nowPasses)
            notes += "<div class=\"note\">" + rcBenchHtmlEscape(who + line) + "</div>\n";
    }
    out += notes;
    if (!pictures.empty()) out += "<div class=\"pictures\">\n" + pictures + "</div>\n";
    bool timed = false;
    // A configuration counts as timed if any one of its runs has frame times.
    for (const PageRun& run : config.runs) timed = timed || !run.frameMs.empty();
    // With no frame times there is nothing to plot, so the section closes early with a failing
    // note instead of the two plot holders.
    if (!timed) return out + "<div class=\"note fail\">no frame times arrived</div>\n</section>\n";
    // The index ties the two plot holders to configs[index] in the JSON data.
    std::string at = std::to_string(index);
    out += "<div class=\"plots\">\n<div data-plot=\"frames\" data-config=\"" + at +
           "\"></div>\n<div data-plot=\"distribution\" data-config=\"" + at + "\"></div>\n</div>\n</section>\n";
    return out;
}

// "figure", "figure, driver", "figure, driver, machine" as the history needs.
std::string lineLabel(const std::string& figure, const std::string& driver, bool severalDrivers) {
    // Only the driver is added here, and only when several drivers ran; lineOf adds the machine
    // when the history spans several.
    return severalDrivers ? figure + ", " + driver : figure;
}

std::string number(double value, const char* pattern) {
    // Non-finite values print as "-", matching the gaps in the plots.
    if (!std::isfinite(value)) return "-";
    char text[48];
    std::snprintf(text, sizeof text, pattern, value);
    return text;
}

// The latest run of every machine, one row each, as a table the reader sorts.
std::string latestHtml(const std::vector<HistoryPoint>& points) {
    const HistoryLatest latest = rcBenchLatestByMachine(&points);
    // Several drivers means any column's driver differs from the first column's; only then do the
    // headings name the driver.
    bool severalDrivers = false;
    for (const LatestColumn& column : latest.columns)
        severalDrivers = severalDrivers || column.driver != latest.columns[0].driver;
    std::string out = "<h3>The latest run of every machine</h3>\n"
                      "<div class=\"table\"><table class=\"results sortable machines\">\n<thead><tr>"
                      "<th class=\"text\">machine</th><th>run</th><th class=\"text\">date (UTC)</th><th>score</th>";
    for (const LatestColumn& column : latest.columns)
        out += "<th>" + rcBenchHtmlEscape(lineLabel(column.configuration, column.driver, severalDrivers)) + " ms</th>";
    out += "</tr></thead>\n<tbody>\n";
    for (const LatestMachine& m : latest.machines) {
        out += "<tr><td class=\"text\">" + rcBenchHtmlEscape(rcBenchMachineLabel(m.machine)) + "</td><td>" +
               std::to_string(m.runId) + "</td><td class=\"text\">" + rcBenchHtmlEscape(m.time) + "</td><td>" +
               (m.score > 0 ? std::to_string(m.score) : std::string("-")) + "</td>";
        for (double ms : m.medianMs) out += "<td>" + number(ms, "%.3f") + "</td>";
        out += "</tr>\n";
    }
    return out + "</tbody>\n</table></div>\n";
}

// A list of changes as the terminal words them, one item each.
std::string changeItems(const std::vector<HistoryChange>& changes, const char* kind) {
    std::string out = "<ol>\n";
    for (const HistoryChange& change : changes) {
        // The text is escaped before "<br>" is inserted, so the inserted tags are not escaped
        // themselves. Trailing newlines are dropped first so an item does not end in an empty
        // break.
        std::string text = rcBenchHtmlEscape(rcBenchChangeText(&change));
        while (!text.empty() && text.back() == '\n') text.pop_back();
        for (size_t at = text.find('\n'); at != std::string::npos; at = text.find('\n', at)) text.replace(at, 1, "<br>");
        // The kind and the change's direction become the item's classes for the page's style.
        out += std::string("<li class=\"") + kind + " " + rcBenchChangeDirection(&change) + "\">" + text + "</li>\n";
    }
    return out + "</ol>\n";
}

// The changes found in the history, newest first, at the page's top; then
// what the newest runs of each series suggest, which are too few to confirm
// a change: a step they show is listed as suspected, and marked apart.
std::string changesHtml(const std::vector<HistoryChange>& changes, const std::vector<HistoryChange>& suspected) {
    // minSegment is how many runs must lie on each side of a change. If it were 5, the text says a
    // change needs 5 runs on either side, and the newest 4 runs are too few to confirm one.
    const BenchChangeSettings finder = rcBenchTimeChangeSettings();
    const std::string needs = std::to_string(finder.minSegment);
    std::string out = "<section class=\"changes\">\n<h2>Changes in the history</h2>\n";
    if (changes.empty())
        out += "<p>No change confirmed in this machine's series (a change needs " + needs +
               " runs on either side).</p>\n";
    else
        out += "<p>Found by E-Divisive means with a permutation test in each of this machine's series' newest " +
               std::to_string(RC_BENCH_CHANGE_WINDOW) +
               " runs; marked on the plot of the medians below. (--changes looks at every machine's.)</p>\n" +
               changeItems(changes, "change");
    // This paragraph is written even with no suspected change, so the reader learns why the newest
    // runs cannot confirm anything.
    out += "<p class=\"newest\">The newest " + std::to_string(finder.minSegment - 1) +
           " runs of a series are too few to confirm a change (" + needs + " must follow it): " +
           (suspected.empty() ? std::string("they suggest none.")
                              : std::to_string(suspected.size()) +
                                    " suspected, newest first, marked dotted on the plot of the medians until "
                                    "enough runs confirm or withdraw them:") +
           "</p>\n";
    if (!suspected.empty()) out += changeItems(suspected, "suspected");
    return out + "</section>\n";
}

// The recorded runs, newest first, in a table folded away under the plots:
// a run that pooled another number of frame times than the latest one is
// marked, as its hollow points in the plots are.
std::string historyRunsHtml(const HistoryTrends& trends) {
    const size_t runs = trends.runIds.size();
    // With no recorded runs there is no table and no summary.
    if (runs == 0) return "";
    // The last column of the trends is treated as the latest run, so its frame count sets the norm
    // the other runs are measured against.
    const int usual = trends.frames.back();
    BenchTable table;
    table.columns = {BenchColumn{"run", 0}, BenchColumn{"date (UTC)", 0, true}, BenchColumn{"frames", 0},
                     BenchColumn{"", 0, true}, BenchColumn{"command line", 0, true}};
    std::vector<bool> other;
    // Counting down from runs lists newest first. The marks are pushed in the same order as the
    // rows, so tableHtml's index r matches each row to its mark.
    for (size_t i = runs; i-- > 0;) {
        other.push_back(trends.frames[i] != usual);
        table.rows.push_back({std::to_string(trends.runIds[i]), trends.times[i], std::to_string(trends.frames[i]),
                              other.back() ? "not the latest run's frame count" : "", trends.commandLines[i]});
    }
    size_t others = 0;
    for (bool o : other) others += o ? 1 : 0;
    const std::string rows = tableHtml(table, &other);
    return "<details class=\"runs\"><summary>The recorded runs: " + std::to_string(runs) + " (" +
           std::to_string(others) + " with another frame count than the latest, " + std::to_string(usual) +
           " frame times a configuration, drawn hollow)</summary>\n" + rows + "</details>\n";
}

// The plot of a paired run's pairs, with what it shows.
std::string pairedHtml(const std::vector<PairedPlotRow>& rows) {
    char threshold[32];
    // RC_BENCH_THRESHOLD is a fraction printed as a whole percent: 0.05 would print "5%".
    std::snprintf(threshold, sizeof threshold, "%.0f%%", 100.0 * RC_BENCH_THRESHOLD);
    return "<h2>Pairs</h2>\n<section class=\"results\">\n<p>Each dot is one pair of processes: its change of this "
           "program against the baseline, in the time the verdict rests on. The bar is the mean with its "
           "confidence interval, as in the table; the shaded band is ±" + std::string(threshold) +
           ", within which a change is no change worth calling.</p>\n<div class=\"paired-plot\">\n" +
           rcBenchPairedPlotSvg(&rows, RC_BENCH_THRESHOLD) + "</div>\n</section>\n";
}

std::string optionalPercent(const std::optional<double>& share) {
    // A missing share shows "-", and a non-finite one also shows "-" through number(). 0.034
    // prints "+3.4%".
    return share ? number(100.0 * *share, "%+.1f%%") : "-";
}

// The latest paired verdicts of every machine, as a table the reader sorts.
std::string latestPairedHtml(const std::vector<HistoryPairedPoint>& points) {
    BenchTable table;
    table.columns = {BenchColumn{"machine", 0, true},  BenchColumn{"run", 0},        BenchColumn{"date (UTC)", 0, true},
                     BenchColumn{"configuration", 0, true}, BenchColumn{"against", 0, true},
                     BenchColumn{"measure", 0, true}, BenchColumn{"change", 0},     BenchColumn{"interval", 0, true},
                     BenchColumn{"pairs", 0},         BenchColumn{"dropped", 0},     BenchColumn{"verdict", 0, true}};
    // Only each machine's latest paired run is shown, newest first.
    for (const HistoryPairedPoint& p : rcBenchLatestPairedByMachine(&points)) {
        const HistoryPairedRow& r = p.row;
        table.rows.push_back({rcBenchMachineLabel(p.machine), std::to_string(p.runId), p.time, r.configuration,
                              r.baseline, r.measure, optionalPercent(r.change),
                              r.low && r.high ? optionalPercent(r.low) + " " + optionalPercent(r.high) : "-",
                              std::to_string(r.pairs), std::to_string(r.dropped),
                              r.pictureDiffers ? "not compared" : r.verdict});
    }
    return "<h3>The latest paired run of every machine</h3>\n" + tableHtml(table);
}

}  // namespace

std::vector<HistoryPairedPoint> rcBenchLatestPairedByMachine(const std::vector<HistoryPairedPoint>* points) {
    std::map<std::string, int64_t> latest;  // machine -> its latest paired run
    // operator[] starts a machine at 0, and std::max keeps its highest run id.
    for (const HistoryPairedPoint& p : *points) latest[p.machine] = std::max(latest[p.machine], p.runId);
    std::vector<HistoryPairedPoint> out;
    // Every point of the latest run is kept, since one run gives a row per configuration.
    for (const HistoryPairedPoint& p : *points)
        if (p.runId == latest[p.machine]) out.push_back(p);
    // stable_sort orders by run id descending and keeps the input order among rows of the same
    // run.
    std::stable_sort(out.begin(), out.end(),
                     [](const HistoryPairedPoint& a, const HistoryPairedPoint& b) { return a.runId > b.runId; });
    return out;
}

// Escapes the five characters that matter in both text and quoted attribute values, so one
// function serves both uses. reserve sizes for the common case where nothing needs escaping.
std::string rcBenchHtmlEscape(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        switch (c) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '"': out += "&quot;"; break;
            case '\'': out += "&#39;"; break;
            default: out += c;
        }
    }
    return out;
}

// The first pass gives each distinct run id a column in first-seen order. It records the time,
// command line and label from that run's first point, and the largest frame count among the run's
// points. It also collects drivers in first-seen order. The second pass builds the lines, with one
// slot per run. Scores are combined as a geometric mean, and medians are written directly into
// their run's slot.
HistoryTrends rcBenchHistoryTrends(const std::vector<HistoryPoint>* points) {
    HistoryTrends trends;
    std::map<long long, size_t> column;  // run id -> position
    std::vector<std::string> drivers;
    std::map<std::string, bool> machines;
    for (const HistoryPoint& p : *points) {
        machines[p.machine] = true;
        if (column.count(p.runId) == 0) {
            column[p.runId] = trends.runIds.size();
            trends.runIds.push_back(p.runId);
            trends.times.push_back(p.time);
            trends.frames.push_back(0);
            trends.commandLines.push_back(p.commandLine);
            trends.labels.push_back(p.label);
        }
        int& frames = trends.frames[column[p.runId]];
        // A run's frame count is the largest any of its points pooled.
        if (p.frames > frames) frames = p.frames;
        bool known = false;
        for (const std::string& d : drivers) known = known || d == p.driver;
        if (!known) drivers.push_back(p.driver);
    }
    const bool severalDrivers = drivers.size() > 1;
    const bool severalMachines = machines.size() > 1;
    const size_t runs = trends.runIds.size();
    // NaN marks a run a line has no value for; lines() and numbers() turn it into a gap.
    const double none = std::nan("");
    // A line's place in its list, made on first sight.
    auto lineOf = [&](std::vector<HistoryLine>* list, std::map<std::string, size_t>* places, const std::string& figure,
                      const std::string& machine) -> HistoryLine& {
        // The machine appears in the label only when the history spans several machines. The label
        // is the line's key, so points from one machine and figure share a single line.
        std::string label = severalMachines ? figure + ", " + rcBenchMachineLabel(machine) : figure;
        if (places->count(label) == 0) {
            (*places)[label] = list->size();
            list->push_back(HistoryLine{label, figure, machine, std::vector<double>(runs, none)});
        }
        return (*list)[(*places)[label]];
    };

    // The score of a run, machine and driver: the geometric mean of its rows' scores.
    std::map<std::string, size_t> scoreLine, medianLine;
    std::vector<std::vector<double>> logSums;
    std::vector<std::vector<int>> counts;
    for (const HistoryPoint& p : *points) {
        // column already holds every run id from the first pass, so this lookup never adds an
        // entry.
        size_t at = column[p.runId];
        HistoryLine& score = lineOf(&trends.scores, &scoreLine, lineLabel("score", p.driver, severalDrivers), p.machine);
        // k is the score line's index. logSums and counts grow lazily to match trends.scores,
        // because lines are added one at a time in order.
        size_t k = scoreLine[score.label];
        if (logSums.size() <= k) {
            logSums.resize(k + 1, std::vector<double>(runs, 0.0));
            counts.resize(k + 1, std::vector<int>(runs, 0));
        }
        // Only positive scores count toward the mean; a run with none keeps NaN and shows as a
        // gap.
        if (p.score > 0) {
            logSums[k][at] += std::log(static_cast<double>(p.score));
            ++counts[k][at];
        }
        lineOf(&trends.medians, &medianLine, lineLabel(p.configuration, p.driver, severalDrivers), p.machine)
            .values[at] = p.medianMs;
    }
    for (size_t k = 0; k < trends.scores.size(); ++k)
        for (size_t i = 0; i < runs; ++i)
            if (counts[k][i] > 0) trends.scores[k].values[i] = std::round(std::exp(logSums[k][i] / counts[k][i]));
    return trends;
}

// An empty machine name shows as "unnamed" on every page and table.
std::string rcBenchMachineLabel(const std::string& machine) { return machine.empty() ? "unnamed" : machine; }

HistoryLatest rcBenchLatestByMachine(const std::vector<HistoryPoint>* points) {
    HistoryLatest latest;
    std::map<std::string, LatestMachine> byName;
    // The first pass picks each machine's highest run id and that run's time.
    for (const HistoryPoint& p : *points) {
        LatestMachine& m = byName[p.machine];
        m.machine = p.machine;
        if (p.runId >= m.runId) {
            m.runId = p.runId;
            m.time = p.time;
        }
    }
    std::map<std::pair<std::string, std::string>, size_t> columnOf;
    // There is one column per distinct (configuration, driver) pair across all machines, in
    // first-seen order. A machine whose latest run lacks a pair keeps NaN there, which prints as
    // "-".
    for (const HistoryPoint& p : *points) {
        const auto key = std::make_pair(p.configuration, p.driver);
        if (columnOf.count(key) != 0) continue;
        columnOf[key] = latest.columns.size();
        latest.columns.push_back(LatestColumn{p.configuration, p.driver});
    }
    // Each machine's latest run: its medians in their columns, and its score.
    std::map<std::string, std::pair<double, int>> logScores;  // machine -> sum of logs, count
    for (auto& entry : byName) entry.second.medianMs.assign(latest.columns.size(), std::nan(""));
    for (const HistoryPoint& p : *points) {
        LatestMachine& m = byName[p.machine];
        // Only points from the machine's latest run fill its row and its score.
        if (p.runId != m.runId) continue;
        m.medianMs[columnOf[std::make_pair(p.configuration, p.driver)]] = p.medianMs;
        if (p.score > 0) {
            logScores[p.machine].first += std::log(static_cast<double>(p.score));
            ++logScores[p.machine].second;
        }
    }
    // byName is a std::map, so machines come out sorted by name in byte order. A machine with no
    // positive score keeps its default score.
    for (auto& entry : byName) {
        const auto sums = logScores.find(entry.first);
        if (sums != logScores.end())
            entry.second.score = static_cast<int>(std::lround(std::exp(sums->second.first / sums->second.second)));
        latest.machines.push_back(entry.second);
    }
    return latest;
}

std::string rcBenchResultsPageHtml(const ResultsPage* page) {
    bool severalDrivers = false;
    // Several drivers means any configuration ran more than one; that choice then applies to every
    // configuration's captions and notes.
    for (const PageConfig& config : page->configs) severalDrivers = severalDrivers || config.runs.size() > 1;

    std::string html =
        "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
        "<title>Zarelloop benchmark results</title>\n"
        // No icon to fetch: a browser asks for one otherwise, and reports it missing.
        "<link rel=\"icon\" href=\"data:,\">\n<style>\n";
    // The library's style sheet comes first, so the page's own rules win when selectors are
    // equally specific.
    html += text(rcBenchPageUplotCss);
    html += "\n";
    html += text(rcBenchPageStyle);
    html += "</style>\n</head>\n<body>\n<h1>Zarelloop benchmark results</h1>\n";
    // A history that could not be read gets a bold notice above everything else.
    if (!page->historyMissed.empty())
        html += "<p class=\"history-missed\"><strong>" + rcBenchHtmlEscape(page->historyMissed) + "</strong></p>\n";
    html += answerHtml(page);
    html += "<table class=\"header\">\n";
    for (const PageField& field : page->header)
        html += "<tr><th>" + rcBenchHtmlEscape(field.label) + "</th><td>" + rcBenchHtmlEscape(field.value) + "</td></tr>\n";
    html += "</table>\n";
    if (page->withHistory && !page->history.empty()) html += changesHtml(page->changes, page->suspected);
    html += sectionsHtml(page->sections);
    if (!page->pairedPlot.empty()) html += pairedHtml(page->pairedPlot);
    // The plots' lines and the list of runs come from the same trends.
    const HistoryTrends trends = rcBenchHistoryTrends(&page->history);

    if (!page->configs.empty()) html += "<h2>Configurations</h2>\n";
    for (size_t i = 0; i < page->configs.size(); ++i) html += configSection(page->configs[i], i, severalDrivers);

    if (page->withHistory) {
        html += "<h2>History</h2>\n";
        // "No run" is claimed only when the history, the latest runs and the paired history are
        // all empty.
        if (page->history.empty() && page->latest.empty() && page->pairedHistory.empty())
            html += "<p>The history holds no run.</p>\n";
        // The switch of the x axis shows where some run carries a label.
        if (!page->history.empty())
            html += "<fieldset class=\"history-axis\" hidden><legend>x axis</legend>"
                    "<label><input type=\"radio\" name=\"history-axis\" value=\"dates\"> dates</label> "
                    "<label><input type=\"radio\" name=\"history-axis\" value=\"labels\"> run labels</label>"
                    "</fieldset>\n<div class=\"plots\">\n<div data-plot=\"history-score\"></div>\n"
                    "<div data-plot=\"history-median\"></div>\n</div>\n";
        if (!page->latest.empty()) html += latestHtml(page->latest);
        if (!page->history.empty()) html += historyRunsHtml(trends);
        if (!page->pairedHistory.empty()) html += latestPairedHtml(page->pairedHistory);
    }

    // scriptSafe keeps any "</" in the data from closing the script element early. The data
    // element comes before both scripts, so the parser has already read it when they run.
    html += "<script type=\"application/json\" id=\"bench-data\">" + scriptSafe(pageData(page, &trends).dump()) +
            "</script>\n<script>\n";
    // The library's script comes before the page's script, so its definitions exist when the
    // page's script runs.
    html += text(rcBenchPageUplotJs);
    html += "\n</script>\n<script>\n";
    html += text(rcBenchPageScript);
    html += "</script>\n</body>\n</html>\n";
    return html;
}
