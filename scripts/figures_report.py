#!/usr/bin/env python3
"""Prints the README's figures from the JSON output of the benchmark programs (scripts/figures).

Usage: figures_report.py DIR   (DIR holds <program>.json, one file per benchmark program)

Each figure is a ratio of two benchmarks from the same run, so that the machine's speed and load
cancel out as far as they can. Where a benchmark was repeated, its median is used. Exits 1 when a
needed benchmark is missing or reported an error.
"""
import json
import os
import sys

TO_NS = {"ns": 1.0, "us": 1e3, "ms": 1e6, "s": 1e9}


def load(directory):
    """All benchmark entries by run name: the median aggregate if present, else the single run."""
    runs = {}
    for file_name in sorted(os.listdir(directory)):
        if not file_name.endswith(".json"):
            continue
        try:
            with open(os.path.join(directory, file_name), encoding="utf-8") as f:
                entries = json.load(f).get("benchmarks", [])
        except (OSError, ValueError):
            continue  # a program that crashed leaves no usable output; its figures show as missing
        for entry in entries:
            name = entry.get("run_name", entry["name"])
            if entry.get("run_type") == "aggregate":
                if entry.get("aggregate_name") == "median":
                    runs[name] = entry
            else:
                runs.setdefault(name, entry)
    return runs


class Figures:
    def __init__(self, runs):
        self.runs = runs
        self.problems = []

    def entry(self, name):
        entry = self.runs.get(name)
        if entry is None:
            self.problems.append(f"{name}: not run")
            return None
        if entry.get("error_occurred"):
            self.problems.append(f"{name}: {entry.get('error_message', 'error')}")
            return None
        return entry

    def time_ns(self, name, clock="real_time"):
        entry = self.entry(name)
        return None if entry is None else entry[clock] * TO_NS[entry.get("time_unit", "ns")]

    def time_ms(self, name):
        value = self.time_ns(name)
        return None if value is None else value / 1e6

    def counter(self, name, counter):
        entry = self.entry(name)
        if entry is None or counter not in entry:
            if entry is not None:
                self.problems.append(f"{name}: no counter {counter}")
            return None
        return float(entry[counter])

    def ratio(self, name, baseline, clock="real_time"):
        value, base = self.time_ns(name, clock), self.time_ns(baseline, clock)
        return None if value is None or not base else value / base


def times(value):
    if value is None:
        return "n/a"
    if value < 0.1:
        return f"{value:.3f}x (1/{1 / value:.0f})"
    return f"{value:.2f}x"


def number(value, unit, digits=0):
    return "n/a" if value is None else f"{value:.{digits}f} {unit}"


def rows(f):
    lv, qt = "BM_ListView_FillAndPaint", "BM_QTableWidget_FillAndPaint"
    bytes_per_row = f.counter(f"{lv}/100000", "bytes_per_row")
    limit_per_row = f.counter(f"{lv}/100000", "limit_per_row")
    return [
        ("category load, 10,000 rows, click to painted list / six statements via C API",
         times(f.ratio("BM_CategoryLoadToPaintedList/10000", "BM_SixStatementsThroughCApi/10000")),
         "1.5x"),
        ("data store load / C API, 10,000 rows",
         times(f.ratio("BM_CategoryLoadThroughDataStore/10000", "BM_CategoryLoadThroughCApi/10000")), ""),
        ("data store load / C API, 100,000 rows",
         times(f.ratio("BM_CategoryLoadThroughDataStore/100000", "BM_CategoryLoadThroughCApi/100000")), ""),
        ("list fill + paint / QTableWidget, 10,000 rows", times(f.ratio(f"{lv}/10000", f"{qt}/10000")), ""),
        ("list fill + paint / QTableWidget, 100,000 rows", times(f.ratio(f"{lv}/100000", f"{qt}/100000")), ""),
        ("wheel step, 100,000 rows / 100 rows",
         times(f.ratio("BM_ListView_WheelStep/100000", "BM_ListView_WheelStep/100")), ""),
        ("hover change, 100,000 rows / 100 rows",
         times(f.ratio("BM_ListView_HoverChange/100000", "BM_ListView_HoverChange/100")), ""),
        ("list memory per row, 100,000 rows", number(bytes_per_row, "bytes"),
         "< " + number(limit_per_row, "bytes") + " (2 x text + 64)"),
        ("recompose one dirty row / whole 503 x 441 host, composed",
         times(f.ratio("BM_RecomposeDirtyRow/0", "BM_RecomposeWholeHost/0")), ""),
        ("recompose one dirty row / whole 503 x 441 host, composed and presented",
         times(f.ratio("BM_RecomposeDirtyRow/1", "BM_RecomposeWholeHost/1")), ""),
        # CPU time: the step does not wait for anything, so time off the CPU is other work's.
        ("ticker step, composed and presented (CPU): changed area / whole window, with a compositor",
         times(f.ratio("BM_TickerStep/0", "BM_TickerStepWholeWindow/0", "cpu_time")), ""),
        ("ticker step, composed and presented (CPU): changed area / whole window, without a compositor",
         times(f.ratio("BM_TickerStep/1", "BM_TickerStepWholeWindow/1", "cpu_time")), ""),
        ("start-up to first composed frame, demo data (absolute)",
         number(f.time_ms("BM_StartUpToFirstFrame/13/iterations:5"), "ms"), ""),
        ("resident memory, main window with 10,000 rows listed",
         number(f.counter("BM_StartUpToFirstFrame/10000/iterations:5", "resident_MB"), "MB"), ""),
        ("longest UI stall, click on a category of 100,000 rows (absolute)",
         number(f.counter("BM_LongestUiStallOnCategoryClick/100000/iterations:3", "longest_stall_ms"), "ms"),
         "100 ms"),
        ("longest UI stall, click while the database server does not answer (absolute)",
         number(f.counter("BM_LongestUiStallOnClickWithSilentServer/iterations:1", "longest_stall_ms"), "ms"),
         "100 ms"),
        ("ticker speed on the screen, read from its pixels over the real clock (absolute)",
         number(f.counter("BM_TickerSpeed/iterations:1", "px_per_s"), "px/s", 1), "50 px/s +- 5 %"),
    ]


def main(argv):
    if len(argv) != 2:
        print(__doc__.strip().splitlines()[2], file=sys.stderr)
        return 2
    figures = Figures(load(argv[1]))
    table = [("what", "figure", "limit")] + rows(figures)
    widths = [max(len(row[i]) for row in table) for i in range(3)]
    for i, row in enumerate(table):
        print("  ".join(cell.ljust(width) for cell, width in zip(row, widths)).rstrip())
        if i == 0:
            print("  ".join("-" * width for width in widths))
    for problem in dict.fromkeys(figures.problems):
        print(f"problem: {problem}", file=sys.stderr)
    return 1 if figures.problems else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
