// Draws the results page's plots with uPlot from the figures the benchmark
// wrote into the page (the element #bench-data). Every plot goes into an
// element with a data-plot attribute; body.dataset.ready is set when all are
// drawn.
(function () {
    "use strict";
    var data = JSON.parse(document.getElementById("bench-data").textContent);
    var colours = ["#1f77b4", "#d62728", "#2ca02c", "#ff7f0e", "#9467bd",
                   "#8c564b", "#e377c2", "#7f7f7f", "#bcbd22", "#17becf"];

    // Lines over many frames need no points; the few recorded runs get
    // filled ones, which also show a history of a single run.
    function series(label, colour, dash, points) {
        return { label: label, stroke: colour, width: 1.5, dash: dash, spanGaps: true,
                 points: points ? { show: true, size: 9, fill: colour } : { show: false } };
    }

    // Whole steps on an axis that counts frames or runs.
    var wholeSteps = [1, 2, 5, 10, 20, 50, 100, 200, 500, 1000, 2000, 5000, 10000, 20000, 50000, 100000];

    function chart(element, title, xLabel, yLabel, columns, seriesList, xValue) {
        var width = Math.max(320, Math.min(560, element.parentElement.clientWidth - 20));
        var xSeries = { label: xLabel };
        if (xValue) xSeries.value = xValue;
        var options = {
            title: title, width: width, height: 260,
            scales: { x: { time: false } },
            axes: [{ label: xLabel, incrs: xLabel === "percentile" ? undefined : wholeSteps }, { label: yLabel }],
            series: [xSeries].concat(seriesList)
        };
        return new uPlot(options, columns, element);
    }

    // A column as long as the frame times holding one value.
    function level(run, value) { return run.frameMs.map(function () { return value; }); }

    // The frame times of a run, and its CPU and GPU time where measured:
    // per frame, or else their median as a level line.
    function measured(run) {
        var out = [{ name: "frame", values: run.frameMs }];
        if (run.cpuMs.length) out.push({ name: "CPU", values: run.cpuMs, dash: [6, 3] });
        else if (run.cpuMedianMs != null) out.push({ name: "CPU median", values: level(run, run.cpuMedianMs), dash: [6, 3] });
        if (run.gpuMs.length) out.push({ name: "GPU", values: run.gpuMs, dash: [2, 2] });
        else if (run.gpuMedianMs != null) out.push({ name: "GPU median", values: level(run, run.gpuMedianMs), dash: [2, 2] });
        return out;
    }

    // With one driver each figure has a colour of its own; with several each
    // driver has one, and the figures differ in their dashes.
    function colour(driver, figure, several) {
        return colours[(several ? driver : figure) % colours.length];
    }

    function label(run, figure, several) {
        return several ? run.driver + " " + figure.name + " ms" : figure.name + " ms";
    }

    function framePlot(element, config) {
        var several = config.drivers.length > 1;
        var count = 0;
        config.drivers.forEach(function (run) { count = Math.max(count, run.frameMs.length); });
        var x = [];
        for (var i = 0; i < count; i++) x.push(i + 1);
        var columns = [x], list = [];
        config.drivers.forEach(function (run, d) {
            measured(run).forEach(function (figure, f) {
                columns.push(figure.values);
                list.push(series(label(run, figure, several), colour(d, f, several), figure.dash));
            });
        });
        chart(element, config.name + ": time per frame", "frame", "ms", columns, list);
    }

    function sorted(values) { return values.slice().sort(function (a, b) { return a - b; }); }

    // Percentile plot: the share of frames at or below each time.
    function distributionPlot(element, config) {
        var several = config.drivers.length > 1;
        var steps = 200, x = [];
        for (var i = 0; i <= steps; i++) x.push(100 * i / steps);
        var columns = [x], list = [];
        config.drivers.forEach(function (run, d) {
            measured(run).forEach(function (figure, f) {
                var values = sorted(figure.values);
                var column = x.map(function (p) {
                    if (!values.length) return null;
                    return values[Math.min(values.length - 1, Math.round(p / 100 * (values.length - 1)))];
                });
                columns.push(column);
                list.push(series(label(run, figure, several), colour(d, f, several), figure.dash));
            });
        });
        chart(element, config.name + ": distribution of the times", "percentile", "ms", columns, list);
    }

    // The recorded runs over their dates. A run that pooled another number
    // of frame times than the latest one (a short validation run beside long
    // ones, another --frames or --repeat) is not comparable with it: its
    // points are drawn hollow in a series of their own, named for it, and
    // the hover text gives every run's frame count and command line.
    // A run's name on an axis of labels: its --label, or "run 12".
    function runName(run) { return run.label || "run " + run.id; }

    // The history's x axis: the runs' dates, or the runs in order named by
    // their labels (where some run carries one, a switch above the plots
    // chooses; runs that all carry labels start with them).
    // The names an axis of labels shows are kept in the plot's element
    // (data-ticks), for the page's own check.
    function historyAxis(element, runs, byLabel) {
        // Dates: the runs' span with a little room on either side, an hour
        // at least, so that runs minutes apart are not drawn at one edge of
        // a span of years.
        if (!byLabel)
            return { x: runs.map(function (run) { return Date.parse(run.time) / 1000; }),
                     scale: { time: true, range: function (u, min, max) {
                         var room = Math.max((max - min) * 0.05, 3600);
                         return [min - room, max + room];
                     } },
                     axis: { label: "date of the run (UTC)" } };
        return {
            x: runs.map(function (run, i) { return i; }),
            scale: { time: false, range: function (u, min, max) { return [min - 0.5, max + 0.5]; } },
            axis: {
                label: "run (its label)", incrs: wholeSteps,
                // Only whole places are runs; a tick's text is that run's name.
                values: function (u, ticks) {
                    var names = ticks.map(function (t) { return t === Math.round(t) && runs[t] ? runName(runs[t]) : ""; });
                    element.dataset.ticks = JSON.stringify(names.filter(function (name) { return name; }));
                    return names;
                }
            }
        };
    }

    function historyPlot(element, which, byLabel) {
        var runs = data.history.runs;
        var usual = runs.length ? runs[runs.length - 1].frames : 0;
        delete element.dataset.ticks;
        var along = historyAxis(element, runs, byLabel);
        var x = along.x;
        // One colour per figure (a configuration, or the score, on a driver)
        // and one dash per machine, so a machine's lines read as one family;
        // runs of another frame count than the latest drawn hollow.
        var columns = [x], list = [], figures = [], machines = [];
        var dashes = [undefined, [6, 3], [2, 3], [10, 3, 2, 3]];
        data.history[which].forEach(function (line) {
            // The line's runs come as [place, value] pairs.
            line.values = runs.map(function () { return null; });
            line.points.forEach(function (p) { line.values[p[0]] = p[1]; });
            if (figures.indexOf(line.figure) < 0) figures.push(line.figure);
            if (machines.indexOf(line.machine) < 0) machines.push(line.machine);
            var colour = colours[figures.indexOf(line.figure) % colours.length];
            var dash = dashes[machines.indexOf(line.machine) % dashes.length];
            var other = line.values.map(function (v, i) { return runs[i].frames === usual ? null : v; });
            columns.push(line.values.map(function (v, i) { return runs[i].frames === usual ? v : null; }));
            list.push(series(line.label, colour, dash, true));
            if (other.some(function (v) { return v != null; })) {
                columns.push(other);
                var hollow = series(line.label + " (other frame counts)", colour, [2, 4], true);
                hollow.points.fill = "#fff";
                list.push(hollow);
            }
        });
        var width = Math.max(320, Math.min(560, element.parentElement.clientWidth - 20));
        var xSeries = {
            label: "run",
            value: function (u, v, s, i) {
                if (i == null || !runs[i]) return "-";
                var run = runs[i];
                return "run " + run.id + (run.label ? " (" + run.label + ")" : "") + ", " + run.time + ", " +
                       run.frames + " frames" +
                       (run.frames === usual ? "" : " (not as the latest run)") + ": " + run.command;
            }
        };
        // A score's axis starts at zero, so that noise between runs looks as
        // small as it is; the medians, of configurations some ten times
        // apart, share a log axis, on which the same change is the same
        // step whatever the configuration's time.
        var scores = which === "scores";
        var y = scores
            ? { range: function (u, min, max) { return [0, max > 0 ? max * 1.05 : 1]; } }
            : { distr: 3, log: 10 };
        var plot = new uPlot({
            title: scores ? "score over the recorded runs" : "median frame time over the recorded runs (log scale)",
            width: width, height: 260,
            scales: { x: along.scale, y: y },
            axes: [along.axis, { label: scores ? "score" : "median ms (log scale)" }],
            series: [xSeries].concat(list),
            tzDate: function (ts) { return uPlot.tzDate(new Date(ts * 1000), "Etc/UTC"); },
            // uPlot sets its scales when it first draws, after this call has
            // returned: the marks take their places then, and again at every
            // later drawing (a zoom moves them).
            hooks: scores ? {} : { draw: [function (u) { placeChangeMarks(u, x); }] }
        }, columns, element);
        if (!scores) {
            markChanges(plot);
            placeChangeMarks(plot, x);
        }
        // What the x axis names, for the page's own check.
        element.dataset.axis = byLabel ? "labels" : "dates";
        return plot;
    }

    // Each change found in the history, as a dashed mark at its first run
    // after, its text beside it and in its hover title; placeChangeMarks
    // puts it there.
    function markChanges(plot) {
        (data.history.changes || []).forEach(function (change, i) {
            var mark = document.createElement("div");
            mark.className = "change-mark " + (change.slower ? "slower" : "faster") +
                             (change.suspected ? " suspected" : "");
            mark.dataset.run = change.run;
            mark.title = change.text;
            var text = document.createElement("span");
            text.textContent = change.text;
            text.style.top = (2 + 13 * (i % 6)) + "px";
            mark.appendChild(text);
            plot.over.appendChild(mark);
        });
    }

    // Each mark at its run's place on the x axis, hidden while that run lies
    // outside the plotted range.
    function placeChangeMarks(plot, x) {
        plot.over.querySelectorAll(".change-mark").forEach(function (mark) {
            var left = plot.valToPos(x[+mark.dataset.run], "x");
            var shown = isFinite(left) && left >= 0 && left <= plot.over.clientWidth;
            mark.style.display = shown ? "" : "none";
            if (!shown) return;
            mark.style.left = left + "px";
            // A mark in the plot's right half has its text to its left, so
            // that the text stays on the plot.
            var text = mark.querySelector("span");
            var leftward = left > plot.over.clientWidth / 2;
            text.style.left = leftward ? "auto" : "3px";
            text.style.right = leftward ? "3px" : "auto";
        });
    }

    // The leading number of a cell ("2.809", "32.3%", "320x200"), or NaN
    // for a word or a dash, which sort after every number.
    function cellNumber(cell) { return parseFloat(cell.textContent); }

    // A click on a heading sorts the table by that column; a second click
    // turns the order round. Figures sort by value, names by text.
    function sortBy(table, column, heading) {
        var body = table.tBodies[0];
        var rows = Array.prototype.slice.call(body.rows);
        var ascending = heading.dataset.order !== "ascending";
        table.querySelectorAll("th").forEach(function (th) { delete th.dataset.order; });
        heading.dataset.order = ascending ? "ascending" : "descending";
        var text = heading.classList.contains("text");
        rows.sort(function (a, b) {
            var x = a.cells[column], y = b.cells[column];
            var order;
            if (text) {
                order = x.textContent.localeCompare(y.textContent);
            } else {
                var p = cellNumber(x), q = cellNumber(y);
                order = isNaN(p) ? (isNaN(q) ? 0 : 1) : isNaN(q) ? -1 : p - q;
                if (isNaN(p) || isNaN(q)) return order;
            }
            return ascending ? order : -order;
        });
        rows.forEach(function (row) { body.appendChild(row); });
    }

    document.querySelectorAll("table.sortable").forEach(function (table) {
        table.querySelectorAll("th").forEach(function (heading, column) {
            heading.title = "sort by " + heading.textContent;
            heading.addEventListener("click", function () { sortBy(table, column, heading); });
        });
    });

    // The history's plots, drawn again when the switch of their x axis moves.
    var historyPlots = [];
    function drawHistory(byLabel) {
        historyPlots.forEach(function (plot) { plot.destroy(); });
        historyPlots = [];
        document.querySelectorAll("[data-plot^=history-]").forEach(function (element) {
            var which = element.dataset.plot === "history-score" ? "scores" : "medians";
            historyPlots.push(historyPlot(element, which, byLabel));
        });
    }

    // The switch between dates and labels, where some run carries a label.
    function historySwitch() {
        var runs = data.history ? data.history.runs : [];
        var labelled = runs.filter(function (run) { return run.label; }).length;
        var place = document.querySelector(".history-axis");
        if (!place || labelled === 0) return false;
        var byLabel = labelled === runs.length;
        place.hidden = false;
        place.querySelectorAll("input").forEach(function (input) {
            input.checked = (input.value === "labels") === byLabel;
            input.addEventListener("change", function () { if (input.checked) drawHistory(input.value === "labels"); });
        });
        return byLabel;
    }

    document.querySelectorAll("[data-plot]").forEach(function (element) {
        var kind = element.dataset.plot;
        if (kind === "frames") framePlot(element, data.configs[+element.dataset.config]);
        else if (kind === "distribution") distributionPlot(element, data.configs[+element.dataset.config]);
    });
    drawHistory(historySwitch());
    document.body.dataset.ready = "yes";
})();
