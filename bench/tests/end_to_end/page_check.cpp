// bench-page-check: opens the benchmark's results page in headless Chromium
// and checks it as a reader would see it: the page loads with no console
// error, no uncaught exception and no failed load; every picture is there
// with a size; every plot has drawn its first line; every results table
// fits the window and sorts at a click; every change mark stands at the run
// it names. Leaves a screenshot of the whole page.
//
// It drives the browser over the DevTools protocol on a pipe
// (--remote-debugging-pipe): the browser reads commands from its file
// descriptor 3 and writes answers and events to 4, each a JSON text ended by
// a zero byte. No port, no network.
//
// bench-page-check --browser PATH --page FILE --profile DIR --screenshot FILE.png
//                  --pictures N --plots N [--pair-dots N] [--changes N] [--suspected N]
//                  [--axis dates|labels] [--width W]
// --changes: the changes the page must list at its top and mark on its plot;
// each mark must stand at the run it names as the first after its change
// (the plot's legend names that run when the pointer stands on the mark);
// the list must say when the newest runs are too few to confirm a change.
// --suspected: the suspected changes (too few runs yet) listed and marked apart.
// --axis: what the history's x axis names first, dates or labels; the switch
// between them must give either, with the marks at their runs.
// Every page must lead with the run's answer beside its score.
// --pair-dots: the page is a paired run's, whose plot of the pairs (inline
// SVG) must have that many dots and fit the window.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench/program/run/process.h"

namespace {

using nlohmann::json;
using Clock = std::chrono::steady_clock;

// Where the browser reads the protocol's commands and writes its answers
// with --remote-debugging-pipe.
const int kBrowserCommandsFd = 3;
const int kBrowserAnswersFd = 4;

// Waits for the page's script to finish, then reports the pictures and the
// plots. A plot counts as drawn when its canvas holds pixels of the first
// line's colour (#1f77b4): axes and grid alone do not.
const char* const kCheckScript = R"(
new Promise(function (resolve) {
    var start = Date.now();
    function plotReport(element) {
        var canvas = element.querySelector("canvas"), line = 0;
        if (canvas && canvas.width > 0 && canvas.height > 0) {
            var d = canvas.getContext("2d").getImageData(0, 0, canvas.width, canvas.height).data;
            for (var i = 0; i < d.length; i += 4)
                if (d[i + 3] > 200 && Math.abs(d[i] - 31) < 40 && Math.abs(d[i + 1] - 119) < 40 &&
                    Math.abs(d[i + 2] - 180) < 40) line++;
        }
        return { name: element.dataset.plot + (element.dataset.config ? " " + element.dataset.config : ""),
                 linePixels: line };
    }
    // Each results table: its rows, where it ends on the right, and whether
    // a click on the heading of its first column of figures sorts it up and a
    // second click down (the rows are put back in their order afterwards).
    function tableReport(table) {
        var body = table.tBodies[0], original = Array.from(body.rows);
        var right = table.getBoundingClientRect().right;
        var heads = table.tHead.rows[0].cells, sorted = null;
        for (var c = 0; c < heads.length && sorted === null; c++) {
            if (heads[c].classList.contains("text")) continue;
            var column = function () {
                return Array.from(body.rows).map(function (r) { return parseFloat(r.cells[c].textContent); })
                    .filter(function (v) { return !isNaN(v); });
            };
            // A column of words (or of one figure) shows nothing of the order.
            if (column().length < 2) continue;
            heads[c].click();
            var up = column();
            heads[c].click();
            var down = column();
            sorted = up.every(function (v, i) { return i === 0 || up[i - 1] <= v; }) &&
                     down.every(function (v, i) { return i === 0 || down[i - 1] >= v; }) && up.length === down.length;
        }
        original.forEach(function (row) { body.appendChild(row); });
        Array.from(heads).forEach(function (th) { delete th.dataset.order; });
        return { rows: body.rows.length, right: right, sorted: sorted };
    }
    // A paired run's plot of its pairs: its dots and where it ends on the right.
    function pairedReport() {
        var svg = document.querySelector("svg.paired");
        if (!svg) return null;
        return { dots: svg.querySelectorAll("circle.pair").length, right: svg.getBoundingClientRect().right,
                 width: svg.getBoundingClientRect().width };
    }
    // Each change mark on a plot: its text, whether it is shown, and the run
    // the plot's legend names when the pointer stands on the mark (uPlot
    // moves its cursor to the nearest run), as a reader hovering there sees.
    function markReport(mark) {
        var over = mark.parentElement, root = mark.closest(".uplot");
        var box = mark.getBoundingClientRect(), area = over.getBoundingClientRect();
        var at = { clientX: box.left + 1, clientY: area.top + area.height / 2, bubbles: true };
        over.dispatchEvent(new MouseEvent("mouseenter", at));
        over.dispatchEvent(new MouseEvent("mousemove", at));
        var value = root && root.querySelector(".u-legend .u-series:first-child .u-value");
        var legend = value ? value.textContent : "";
        over.dispatchEvent(new MouseEvent("mouseleave", at));
        return { text: mark.title, shown: getComputedStyle(mark).display !== "none" && box.width > 0,
                 left: box.left - area.left, width: area.width, legend: legend };
    }
    // The history's plots: what their x axis names, and the run names an
    // axis of labels shows.
    function axisReport() {
        return Array.from(document.querySelectorAll("[data-plot^=history-]")).map(function (element) {
            return { axis: element.dataset.axis || "", ticks: JSON.parse(element.dataset.ticks || "[]") };
        });
    }
    // Each way the switch of the history's x axis offers, chosen in turn:
    // what the plots' axes then name, and whether the change marks stand at
    // their runs then too; the switch is put back as the page started. The
    // plots draw after the switch's event has been handled, hence the wait.
    function switchReport(done) {
        var inputs = Array.from(document.querySelectorAll(".history-axis input"));
        var place = document.querySelector(".history-axis");
        if (!inputs.length || !place || place.hidden) { done(null); return; }
        var first = inputs.filter(function (input) { return input.checked; })[0];
        var order = first ? inputs.concat([first]) : inputs, out = {};
        (function next(i) {
            if (i === order.length) { done(out); return; }
            order[i].checked = true;
            order[i].dispatchEvent(new Event("change"));
            setTimeout(function () {
                if (i < inputs.length)
                    out[order[i].value] = { axes: axisReport(),
                        marks: Array.from(document.querySelectorAll(".change-mark")).map(markReport) };
                next(i + 1);
            }, 100);
        })(0);
    }
    // Where the run's answer stands: the first paragraph of the verdicts
    // beside the scores, and the top of the first score.
    function answerReport() {
        var verdict = document.querySelector("section.answer div.verdict p");
        var score = document.querySelector("section.answer p.score");
        var box = verdict ? verdict.getBoundingClientRect() : null;
        return { text: verdict ? verdict.textContent : "", top: box ? box.top + window.scrollY : -1,
                 scoreTop: score ? score.getBoundingClientRect().top + window.scrollY : -1,
                 firstSection: (document.querySelector("body > section, body > table") || {}).className || "" };
    }
    function report() {
        var found = {
            answer: answerReport(),
            axes: axisReport(),
            suspectedMarks: document.querySelectorAll(".change-mark.suspected").length,
            suspectedItems: document.querySelectorAll("section.changes li.suspected").length,
            newestNote: (document.querySelector("section.changes p.newest") || {}).textContent || "",
            paired: pairedReport(),
            windowWidth: window.innerWidth,
            tables: Array.from(document.querySelectorAll("table.sortable")).map(tableReport),
            ready: document.body.dataset.ready === "yes",
            height: document.documentElement.scrollHeight,
            pictures: Array.from(document.images).map(function (img) {
                return { src: img.getAttribute("src"), width: img.naturalWidth, height: img.naturalHeight,
                         complete: img.complete };
            }),
            plots: Array.from(document.querySelectorAll("[data-plot]")).map(plotReport),
            changeMarks: document.querySelectorAll(".change-mark").length -
                         document.querySelectorAll(".change-mark.suspected").length,
            marks: Array.from(document.querySelectorAll(".change-mark")).map(markReport),
            changeItems: document.querySelectorAll("section.changes li.change").length
        };
        switchReport(function (offered) {
            found.axisSwitch = offered;
            resolve(found);
        });
    }
    (function wait() {
        if (document.body && document.body.dataset.ready === "yes" || Date.now() - start > 20000)
            setTimeout(report, 0);
        else
            setTimeout(wait, 50);
    })();
})
)";

struct Options {
    std::string browser = "/usr/bin/chromium";
    std::string page;
    std::string profile;
    std::string screenshot;
    int pictures = -1;
    int plots = -1;
    int pairDots = -1;  // a paired run's page: the dots its plot of the pairs must have
    int changes = -1;   // the changes listed at the page's top and marked on its plot
    int suspected = -1;  // the suspected changes listed and marked apart
    std::string axis;   // what the history's x axis names first: "dates" or "labels"
    int width = 1280;
};

// The browser process and the two ends of its pipe.
struct Browser {
    BenchProcess process;
    int toBrowser = -1;
    int fromBrowser = -1;
    std::string pending;  // bytes read past the last whole message
    int nextId = 1;
    Clock::time_point deadline;
    std::vector<std::string> errors;  // console errors, exceptions, failed loads
};

std::string base64Decode(const std::string& text) {
    std::string out;
    int bits = 0, value = 0;
    for (char c : text) {
        int v = c >= 'A' && c <= 'Z'   ? c - 'A'
                : c >= 'a' && c <= 'z' ? c - 'a' + 26
                : c >= '0' && c <= '9' ? c - '0' + 52
                : c == '+'             ? 62
                : c == '/'             ? 63
                                       : -1;
        if (v < 0) continue;
        value = (value << 6) | v;
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            out += static_cast<char>((value >> bits) & 0xff);
        }
    }
    return out;
}

void launch(Browser* browser, const Options* options) {
    // Close-on-exec here: the browser gets its ends handed over.
    int commands[2], answers[2];
    if (pipe2(commands, O_CLOEXEC) != 0 || pipe2(answers, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
    std::string log = options->profile + "/browser.log";
    BenchProcessStart start;
    start.argv = {options->browser, "--headless", "--no-sandbox", "--disable-gpu", "--disable-quic", "--no-first-run",
                  "--disable-background-networking", "--disable-component-update", "--disable-sync",
                  "--hide-scrollbars", "--remote-debugging-pipe", "--user-data-dir=" + options->profile + "/profile",
                  "about:blank"};
    start.tellExecFailure = true;
    start.handOver = {{commands[0], kBrowserCommandsFd}, {answers[1], kBrowserAnswersFd}};
    int logFd = open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (logFd >= 0) {
        start.handOver.push_back({logFd, STDOUT_FILENO});
        start.handOver.push_back({logFd, STDERR_FILENO});
    }
    std::string why;
    const bool started = rcBenchStartProcess(&start, &browser->process, &why);
    if (logFd >= 0) close(logFd);
    close(commands[0]);
    close(answers[1]);
    browser->toBrowser = commands[1];
    browser->fromBrowser = answers[0];
    if (!started) throw std::runtime_error("fork failed");
}

void send(Browser* browser, const json& message) {
    std::string bytes = message.dump();
    bytes += '\0';
    size_t done = 0;
    while (done < bytes.size()) {
        ssize_t n = write(browser->toBrowser, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) throw std::runtime_error("the browser stopped reading (see browser.log)");
        done += static_cast<size_t>(n);
    }
}

std::string remoteText(const json& value) {
    if (value.contains("value")) return value["value"].is_string() ? value["value"].get<std::string>() : value["value"].dump();
    if (value.contains("description")) return value["description"].get<std::string>();
    return value.value("type", std::string("?"));
}

// Notes what an event says went wrong on the page.
void noteEvent(Browser* browser, const json& message) {
    const std::string method = message.value("method", "");
    const json& params = message.contains("params") ? message["params"] : json::object();
    if (method == "Runtime.consoleAPICalled") {
        std::string type = params.value("type", "");
        if (type != "error" && type != "assert") return;
        std::string text = "console " + type + ":";
        for (const json& arg : params["args"]) text += " " + remoteText(arg);
        browser->errors.push_back(text);
    } else if (method == "Runtime.exceptionThrown") {
        const json& details = params["exceptionDetails"];
        std::string text = details.contains("exception") ? remoteText(details["exception"]) : details.value("text", "");
        browser->errors.push_back("uncaught exception: " + text);
    } else if (method == "Log.entryAdded") {
        const json& entry = params["entry"];
        if (entry.value("level", "") == "error")
            browser->errors.push_back("log error: " + entry.value("text", "") + " " + entry.value("url", ""));
    }
}

json receive(Browser* browser) {
    for (;;) {
        size_t end = browser->pending.find('\0');
        if (end != std::string::npos) {
            json message = json::parse(browser->pending.substr(0, end));
            browser->pending.erase(0, end + 1);
            return message;
        }
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(browser->deadline - Clock::now()).count();
        if (left <= 0) throw std::runtime_error("the browser did not answer in time");
        pollfd wait{browser->fromBrowser, POLLIN, 0};
        int ready = poll(&wait, 1, static_cast<int>(left));
        if (ready < 0 && errno == EINTR) continue;
        if (ready <= 0) continue;
        char chunk[65536];
        ssize_t n = read(browser->fromBrowser, chunk, sizeof chunk);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) throw std::runtime_error("the browser closed its pipe (see browser.log)");
        browser->pending.append(chunk, static_cast<size_t>(n));
    }
}

// Sends a command and waits for its answer, noting the events on the way.
json call(Browser* browser, const std::string& method, const json& params, const std::string& session = "") {
    int id = browser->nextId++;
    json message = {{"id", id}, {"method", method}, {"params", params}};
    if (!session.empty()) message["sessionId"] = session;
    send(browser, message);
    for (;;) {
        json answer = receive(browser);
        if (answer.value("id", 0) != id) {
            noteEvent(browser, answer);
            continue;
        }
        if (answer.contains("error")) throw std::runtime_error(method + " failed: " + answer["error"].dump());
        return answer["result"];
    }
}

void waitForEvent(Browser* browser, const std::string& method) {
    for (;;) {
        json message = receive(browser);
        noteEvent(browser, message);
        if (message.value("method", "") == method) return;
    }
}

void stop(Browser* browser) {
    if (browser->process.pid <= 0) return;
    try {
        send(browser, {{"id", browser->nextId++}, {"method", "Browser.close"}, {"params", json::object()}});
    } catch (const std::exception&) {
    }
    close(browser->toBrowser);
    close(browser->fromBrowser);
    // A browser that does not go within a few seconds is stopped.
    BenchProcessEnd end;
    rcBenchWaitProcess(&browser->process, 5000, &end);
}

// The run a change mark's text names as the first after the change: "default
// on rig-a, time +12.1% slower: build-14 to build-15 (the driver's version
// changed)" names build-15; a run with no label is named "run 15".
std::string markedRun(const std::string& text) {
    const size_t runs = text.rfind(": ");
    const size_t to = runs == std::string::npos ? std::string::npos : text.find(" to ", runs);
    if (to == std::string::npos) return "";
    std::string name = text.substr(to + 4);
    const size_t note = name.find(" (");
    return note == std::string::npos ? name : name.substr(0, note);
}

// Each change mark must be on its plot, at the run it names (the legend
// names that run with the pointer on the mark).
void checkMarks(const json& marks, const std::string& where, std::vector<std::string>* problems) {
    for (const json& mark : marks) {
        const std::string text = mark.value("text", ""), legend = mark.value("legend", "");
        const std::string name = markedRun(text);
        if (!mark.value("shown", false) || mark.value("left", -1.0) < 0.0 ||
            mark.value("left", 0.0) > mark.value("width", 0.0))
            problems->push_back("the change mark \"" + text + "\" is not on its plot" + where);
        else if (name.empty() || (legend.find("(" + name + ")") == std::string::npos && legend.rfind(name + ",", 0) != 0))
            problems->push_back("the change mark \"" + text + "\" stands at \"" + legend + "\", not at " + name + where);
    }
}

// The page leads with the run's answer: a line of it beside the first score,
// in the answer, the first section of the page.
void checkAnswer(const json& answer, std::vector<std::string>* problems) {
    const double top = answer.value("top", -1.0), scoreTop = answer.value("scoreTop", -1.0);
    if (answer.value("text", "").empty() || top < 0.0)
        problems->push_back("the page does not lead with the run's answer");
    else if (scoreTop >= 0.0 && std::abs(top - scoreTop) > 40.0)
        problems->push_back("the run's answer does not stand beside the score (" + std::to_string(top) + " against " +
                            std::to_string(scoreTop) + " pixels from the top)");
    if (answer.value("firstSection", "") != "answer")
        problems->push_back("the page's first section is \"" + answer.value("firstSection", "") + "\", not its answer");
}

// The history's x axis names what was asked first; an axis of labels shows
// run names only; the switch offers both, and the marks stand at their runs
// with either.
void checkAxes(const json& found, const std::string& first, std::vector<std::string>* problems) {
    std::vector<std::string> names;
    for (const json& mark : found["marks"]) names.push_back(markedRun(mark.value("text", "")));
    auto check = [&](const json& axes, const std::string& axis, const std::string& where) {
        if (axes.empty()) problems->push_back("the page has no history plot" + where);
        for (const json& plot : axes) {
            if (plot.value("axis", "") != axis)
                problems->push_back("a history plot's x axis names " + plot.value("axis", std::string("nothing")) +
                                    ", not " + axis + where);
            const json& ticks = plot["ticks"];
            if (axis == "labels" && ticks.size() < 2)
                problems->push_back("a history plot's axis of labels shows " + std::to_string(ticks.size()) +
                                    " run names" + where);
            if (axis == "dates" && !ticks.empty())
                problems->push_back("a history plot's axis of dates shows run names" + where);
        }
    };
    check(found["axes"], first, "");
    const json& offered = found["axisSwitch"];
    if (!offered.is_object() || !offered.contains("dates") || !offered.contains("labels")) {
        problems->push_back("the history's plots have no switch between dates and labels");
        return;
    }
    for (const char* axis : {"dates", "labels"}) {
        const std::string where = std::string(" (x axis switched to ") + axis + ")";
        check(offered[axis]["axes"], axis, where);
        checkMarks(offered[axis]["marks"], where, problems);
    }
}

// Checks the page; returns the problems found.
std::vector<std::string> checkPage(Browser* browser, const Options* options) {
    json target = call(browser, "Target.createTarget", {{"url", "about:blank"}});
    json attached = call(browser, "Target.attachToTarget", {{"targetId", target["targetId"]}, {"flatten", true}});
    const std::string session = attached["sessionId"];
    for (const char* domain : {"Page.enable", "Runtime.enable", "Log.enable"}) call(browser, domain, json::object(), session);
    json metrics = {{"width", options->width}, {"height", 900}, {"deviceScaleFactor", 1}, {"mobile", false}};
    call(browser, "Emulation.setDeviceMetricsOverride", metrics, session);

    std::string url = "file://" + std::filesystem::absolute(options->page).lexically_normal().string();
    json navigated = call(browser, "Page.navigate", {{"url", url}}, session);
    if (navigated.contains("errorText")) return {"cannot open " + url + ": " + navigated["errorText"].get<std::string>()};
    waitForEvent(browser, "Page.loadEventFired");

    json evaluated = call(browser, "Runtime.evaluate",
                          {{"expression", kCheckScript}, {"awaitPromise", true}, {"returnByValue", true}}, session);
    if (evaluated.contains("exceptionDetails")) return {"the check itself failed: " + evaluated["exceptionDetails"].dump()};
    const json& found = evaluated["result"]["value"];

    std::vector<std::string> problems;
    if (!found.value("ready", false)) problems.push_back("the page's script did not finish drawing its plots");
    for (const json& picture : found["pictures"]) {
        std::string src = picture.value("src", "");
        if (!picture.value("complete", false) || picture.value("width", 0) <= 0 || picture.value("height", 0) <= 0)
            problems.push_back("picture " + src + " did not load or is empty");
    }
    for (const json& plot : found["plots"])
        if (plot.value("linePixels", 0) < 20)
            problems.push_back("plot " + plot.value("name", std::string("?")) + " drew no line");
    if (found["tables"].empty()) problems.push_back("the page has no results table");
    for (const json& table : found["tables"]) {
        if (table.value("rows", 0) == 0) problems.push_back("a results table has no rows");
        if (table.value("right", 0.0) > found.value("windowWidth", 0) + 1.0)
            problems.push_back("a results table runs past the right edge of the window (" +
                               std::to_string(table.value("right", 0.0)) + " of " +
                               std::to_string(found.value("windowWidth", 0)) + " pixels)");
        if (table["sorted"].is_boolean() && !table["sorted"].get<bool>())
            problems.push_back("a click on a heading does not sort its table");
    }
    const json& paired = found["paired"];
    if (options->pairDots >= 0 && paired.is_null()) problems.push_back("the page has no plot of the pairs");
    if (options->pairDots >= 0 && !paired.is_null()) {
        if (paired.value("dots", 0) != options->pairDots)
            problems.push_back("the plot of the pairs has " + std::to_string(paired.value("dots", 0)) + " dots, not " +
                               std::to_string(options->pairDots));
        if (paired.value("width", 0.0) < 100.0) problems.push_back("the plot of the pairs has no width");
        bool sortedOne = false;
        for (const json& table : found["tables"]) sortedOne = sortedOne || table["sorted"] == true;
        if (!sortedOne) problems.push_back("no table of the paired run was sorted by a column of figures");
        if (paired.value("right", 0.0) > found.value("windowWidth", 0) + 1.0)
            problems.push_back("the plot of the pairs runs past the right edge of the window");
    }
        int pictures = static_cast<int>(found["pictures"].size()), plots = static_cast<int>(found["plots"].size());
    if (options->pictures >= 0 && pictures != options->pictures)
        problems.push_back("the page shows " + std::to_string(pictures) + " pictures, not " +
                           std::to_string(options->pictures));
    if (options->changes >= 0 && (found.value("changeMarks", -1) != options->changes ||
                                  found.value("changeItems", -1) != options->changes))
        problems.push_back("the page lists " + std::to_string(found.value("changeItems", -1)) + " changes and marks " +
                           std::to_string(found.value("changeMarks", -1)) + ", not " +
                           std::to_string(options->changes));
    checkMarks(found["marks"], "", &problems);
    if (options->suspected >= 0 && (found.value("suspectedMarks", -1) != options->suspected ||
                                    found.value("suspectedItems", -1) != options->suspected))
        problems.push_back("the page lists " + std::to_string(found.value("suspectedItems", -1)) +
                           " suspected changes and marks " + std::to_string(found.value("suspectedMarks", -1)) +
                           ", not " + std::to_string(options->suspected));
    // With a history, its list says when the newest runs are too few to
    // confirm a change, whether they suggest one or not.
    if (options->changes >= 0 && found.value("newestNote", "").find("too few to confirm a change") == std::string::npos)
        problems.push_back("the changes' list does not say that the newest runs are too few to confirm a change");
    checkAnswer(found["answer"], &problems);
    if (!options->axis.empty()) checkAxes(found, options->axis, &problems);
    if (options->plots >= 0 && plots != options->plots)
        problems.push_back("the page has " + std::to_string(plots) + " plots, not " + std::to_string(options->plots));

    // The whole page in one picture: the view as tall as the page.
    metrics["height"] = std::max(900, found.value("height", 900));
    call(browser, "Emulation.setDeviceMetricsOverride", metrics, session);
    json shot = call(browser, "Page.captureScreenshot", {{"format", "png"}}, session);
    std::ofstream out(options->screenshot, std::ios::binary | std::ios::trunc);
    out << base64Decode(shot["data"].get<std::string>());
    if (!out) problems.push_back("cannot write " + options->screenshot);

    // Events that arrived while the page was checked.
    for (const std::string& error : browser->errors) problems.push_back(error);
    std::printf("%d pictures, %d plots, %d tables; screenshot %s\n", pictures, plots,
                static_cast<int>(found["tables"].size()), options->screenshot.c_str());
    return problems;
}

bool parse(int argc, char** argv, Options* options) {
    for (int i = 1; i + 1 < argc; i += 2) {
        std::string name = argv[i], value = argv[i + 1];
        if (name == "--browser") options->browser = value;
        else if (name == "--page") options->page = value;
        else if (name == "--profile") options->profile = value;
        else if (name == "--screenshot") options->screenshot = value;
        else if (name == "--pictures") options->pictures = std::atoi(value.c_str());
        else if (name == "--plots") options->plots = std::atoi(value.c_str());
        else if (name == "--width") options->width = std::atoi(value.c_str());
        else if (name == "--pair-dots") options->pairDots = std::atoi(value.c_str());
        else if (name == "--changes") options->changes = std::atoi(value.c_str());
        else if (name == "--suspected") options->suspected = std::atoi(value.c_str());
        else if (name == "--axis") options->axis = value;
        else return false;
    }
    return argc % 2 == 1 && !options->page.empty() && !options->profile.empty() && !options->screenshot.empty();
}

}  // namespace

int main(int argc, char** argv) {
    Options options;
    if (!parse(argc, argv, &options)) {
        std::fprintf(stderr,
                     "usage: bench-page-check --page FILE --profile DIR --screenshot FILE.png [--browser PATH]\n"
                     "                        [--pictures N] [--plots N] [--pair-dots N] [--changes N] [--suspected N]\n"
                     "                        [--axis dates|labels] [--width W]\n");
        return 2;
    }
    // A new, empty profile every time: nothing from an earlier run is reused.
    std::error_code ignored;
    std::filesystem::remove_all(options.profile, ignored);
    std::filesystem::create_directories(options.profile, ignored);
    signal(SIGPIPE, SIG_IGN);

    Browser browser;
    browser.deadline = Clock::now() + std::chrono::seconds(120);
    std::vector<std::string> problems;
    try {
        launch(&browser, &options);
        problems = checkPage(&browser, &options);
    } catch (const std::exception& e) {
        problems.push_back(e.what());
    }
    stop(&browser);
    for (const std::string& problem : problems) std::fprintf(stderr, "bench-page-check: %s\n", problem.c_str());
    if (!problems.empty()) return 1;
    std::printf("the page loaded with no error; every picture and plot is there\n");
    return 0;
}
