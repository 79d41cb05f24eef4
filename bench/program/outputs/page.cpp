#include "bench/program/outputs/page.h"

#include <cmath>
#include <map>
#include <nlohmann/json.hpp>

namespace {

using nlohmann::json;

const char* text(const unsigned char* bytes) { return reinterpret_cast<const char*>(bytes); }

// Inside <script> only "</" can end the element early; JSON may write it
// as "<\/" instead. (The embedded files never contain it; a test sees to that.)
std::string scriptSafe(std::string text) {
    for (size_t at = text.find("</"); at != std::string::npos; at = text.find("</", at + 3)) text.replace(at, 2, "<\\/");
    return text;
}

// A column of numbers for the plots; JSON has no NaN, uPlot takes null as a gap.
json numbers(const std::vector<double>& values) {
    json out = json::array();
    for (double v : values) out.push_back(std::isfinite(v) ? json(v) : json(nullptr));
    return out;
}

json lines(const std::vector<HistoryLine>& list) {
    json out = json::array();
    for (const HistoryLine& line : list) out.push_back({{"label", line.label}, {"values", numbers(line.values)}});
    return out;
}

json pageData(const ResultsPage* page) {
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
        HistoryTrends trends = rcBenchHistoryTrends(&page->history);
        json runs = json::array();
        for (size_t i = 0; i < trends.runIds.size(); ++i)
            runs.push_back({{"id", trends.runIds[i]}, {"time", trends.times[i]}});
        data["history"] = {{"runs", runs}, {"scores", lines(trends.scores)}, {"medians", lines(trends.medians)}};
    }
    return data;
}

std::string figure(const std::string& file, const std::string& caption) {
    if (file.empty()) return "";
    return "<figure><img src=\"" + rcBenchHtmlEscape(file) + "\" alt=\"" + rcBenchHtmlEscape(caption) + "\"><figcaption>" +
           rcBenchHtmlEscape(caption) + "</figcaption></figure>\n";
}

// Lines of the terminal's text as paragraphs: a line break inside one only
// wrapped it for the terminal.
std::string paragraphs(const std::vector<std::string>& lines) {
    std::string out;
    for (std::string line : lines) {
        for (char& c : line)
            if (c == '\n') c = ' ';
        out += "<p>" + rcBenchHtmlEscape(line) + "</p>\n";
    }
    return out;
}

// A table the reader can sort by any column (the page's script does that).
std::string tableHtml(const BenchTable& table) {
    if (table.columns.empty()) return "";
    std::string out = "<div class=\"table\"><table class=\"results sortable\">\n<thead><tr>";
    for (const BenchColumn& column : table.columns)
        out += std::string("<th") + (column.left ? " class=\"text\"" : "") + ">" +
               rcBenchHtmlEscape(column.heading) + "</th>";
    out += "</tr></thead>\n<tbody>\n";
    for (const std::vector<std::string>& row : table.rows) {
        out += "<tr>";
        for (size_t i = 0; i < table.columns.size(); ++i) {
            const std::string cell = i < row.size() ? row[i] : "";
            out += std::string("<td") + (table.columns[i].left ? " class=\"text\"" : "") + ">" +
                   rcBenchHtmlEscape(cell) + "</td>";
        }
        out += "</tr>\n";
    }
    return out + "</tbody>\n</table></div>\n";
}

std::string sectionsHtml(const std::vector<BenchSection>& sections) {
    if (sections.empty()) return "";
    std::string out = "<h2>Results</h2>\n";
    for (const BenchSection& section : sections)
        out += "<section class=\"results\">\n" + paragraphs(section.before) + tableHtml(section.table) +
               paragraphs(section.after) + "</section>\n";
    return out;
}

std::string configSection(const PageConfig& config, size_t index, bool severalDrivers) {
    std::string out = "<section class=\"config\" id=\"config-" + rcBenchHtmlEscape(config.name) + "\">\n<h3>" +
                      rcBenchHtmlEscape(config.name) + " <small>" + rcBenchHtmlEscape(config.size) + "</small></h3>\n";
    std::string notes, pictures;
    for (const PageRun& run : config.runs) {
        std::string who = severalDrivers ? run.driver + ": " : "";
        pictures += figure(run.picture, who + "last frame");
        pictures += figure(run.reference, who + "reference");
        pictures += figure(run.difference, who + "pixels over the tolerance (red)");
        if (!run.validation.empty())
            notes += std::string("<div class=\"note") + (run.failed ? " fail" : "") + "\">" +
                     rcBenchHtmlEscape(who + "picture: " + run.validation) + "</div>\n";
        if (!run.comparison.empty())
            notes += "<div class=\"note\">" + rcBenchHtmlEscape(who + "against the saved run: " + run.comparison) +
                     "</div>\n";
        if (!run.accumulation.empty())
            notes += "<div class=\"note\">" + rcBenchHtmlEscape(who + run.accumulation) + "</div>\n";
        if (!run.lost.empty())
            notes += "<div class=\"note fail\">" + rcBenchHtmlEscape(who + "lost: " + run.lost) + "</div>\n";
    }
    out += notes;
    if (!pictures.empty()) out += "<div class=\"pictures\">\n" + pictures + "</div>\n";
    bool timed = false;
    for (const PageRun& run : config.runs) timed = timed || !run.frameMs.empty();
    if (!timed) return out + "<div class=\"note fail\">no frame times arrived</div>\n</section>\n";
    std::string at = std::to_string(index);
    out += "<div class=\"plots\">\n<div data-plot=\"frames\" data-config=\"" + at +
           "\"></div>\n<div data-plot=\"distribution\" data-config=\"" + at + "\"></div>\n</div>\n</section>\n";
    return out;
}

std::string scoreLabel(const std::string& driver, bool severalDrivers) {
    return severalDrivers ? "score, " + driver : "score";
}

}  // namespace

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

HistoryTrends rcBenchHistoryTrends(const std::vector<HistoryPoint>* points) {
    HistoryTrends trends;
    std::map<long long, size_t> column;  // run id -> position
    std::vector<std::string> drivers;
    for (const HistoryPoint& p : *points) {
        if (column.count(p.runId) == 0) {
            column[p.runId] = trends.runIds.size();
            trends.runIds.push_back(p.runId);
            trends.times.push_back(p.time);
        }
        bool known = false;
        for (const std::string& d : drivers) known = known || d == p.driver;
        if (!known) drivers.push_back(p.driver);
    }
    const bool severalDrivers = drivers.size() > 1;
    const size_t runs = trends.runIds.size();
    const double none = std::nan("");

    // The score of a run and driver: the geometric mean of its rows' scores.
    std::map<std::string, std::pair<std::vector<double>, std::vector<int>>> logSums;  // driver -> sum, count per run
    std::map<std::string, size_t> medianLine;
    for (const HistoryPoint& p : *points) {
        size_t at = column[p.runId];
        auto& sums = logSums[p.driver];
        if (sums.first.empty()) {
            sums.first.assign(runs, 0.0);
            sums.second.assign(runs, 0);
        }
        if (p.score > 0) {
            sums.first[at] += std::log(static_cast<double>(p.score));
            ++sums.second[at];
        }
        std::string label = severalDrivers ? p.configuration + ", " + p.driver : p.configuration;
        if (medianLine.count(label) == 0) {
            medianLine[label] = trends.medians.size();
            trends.medians.push_back(HistoryLine{label, std::vector<double>(runs, none)});
        }
        trends.medians[medianLine[label]].values[at] = p.medianMs;
    }
    for (const std::string& driver : drivers) {
        const auto& sums = logSums[driver];
        HistoryLine line{scoreLabel(driver, severalDrivers), std::vector<double>(runs, none)};
        for (size_t i = 0; i < runs; ++i)
            if (sums.second[i] > 0) line.values[i] = std::round(std::exp(sums.first[i] / sums.second[i]));
        trends.scores.push_back(line);
    }
    return trends;
}

std::string rcBenchResultsPageHtml(const ResultsPage* page) {
    bool severalDrivers = false;
    for (const PageConfig& config : page->configs) severalDrivers = severalDrivers || config.runs.size() > 1;

    std::string html =
        "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
        "<title>Zarelloop benchmark results</title>\n"
        // No icon to fetch: a browser asks for one otherwise, and reports it missing.
        "<link rel=\"icon\" href=\"data:,\">\n<style>\n";
    html += text(rcBenchPageUplotCss);
    html += "\n";
    html += text(rcBenchPageStyle);
    html += "</style>\n</head>\n<body>\n<h1>Zarelloop benchmark results</h1>\n<table class=\"header\">\n";
    for (const PageField& field : page->header)
        html += "<tr><th>" + rcBenchHtmlEscape(field.label) + "</th><td>" + rcBenchHtmlEscape(field.value) + "</td></tr>\n";
    html += "</table>\n";
    html += sectionsHtml(page->sections);

    html += "<h2>Configurations</h2>\n";
    for (size_t i = 0; i < page->configs.size(); ++i) html += configSection(page->configs[i], i, severalDrivers);

    if (page->withHistory) {
        html += "<h2>History</h2>\n";
        if (page->history.empty()) {
            html += "<p>The history holds no run.</p>\n";
        } else {
            html += "<div class=\"plots\">\n<div data-plot=\"history-score\"></div>\n"
                    "<div data-plot=\"history-median\"></div>\n</div>\n";
        }
    }

    html += "<script type=\"application/json\" id=\"bench-data\">" + scriptSafe(pageData(page).dump()) +
            "</script>\n<script>\n";
    html += text(rcBenchPageUplotJs);
    html += "\n</script>\n<script>\n";
    html += text(rcBenchPageScript);
    html += "</script>\n</body>\n</html>\n";
    return html;
}
