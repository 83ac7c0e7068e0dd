#!/usr/bin/env python3
"""Throughput and memory of corvane-batch, against the calculation alone and
against a Python script with the same formulas.

    measure.py SAMPLES BATCH BENCH SCRIPT [ROWS] [--baseline OTHER]

SAMPLES writes seeded sample rows, BATCH is corvane-batch, BENCH the
calculation's benchmark (corvane_bench), SCRIPT the Python script. ROWS
(default 1,000,000) rows are generated into a temporary file. corvane-batch
reads it on one thread and on all of them, writing to a file through
standard output as the script writes its file, and once more with -o, which
also syncs the file to disk before renaming it; then on one thread and on
all of them with --standard-methods, whose rate is also given as a share of
the rate without it; then with --at-temperature 60 (its share too) and with
--dose NaOH --target SI=0, the last on a twentieth of the rows (a dose to a
target costs a few hundred times a row without one); on the same rows with
chloride and sulfate columns (SAMPLES --ions), whose rate is given as a
share of the rate of the rows without them; with --model pairs
--standard-methods, as a share of --standard-methods; and with --model
pairs --dose NaOH --target SI=0 on the twentieth: medians of five runs
each.
The script runs once. Rows per second are taken from the wall-clock time.
Peak memory is that of corvane-batch reading 1,000 and 10,000,000 rows
through a pipe. With --baseline, OTHER (another build of corvane-batch, an
earlier one say) is measured in the same way in the same run, on one thread
and on all, each run in turn with this build's, so that the two compare
under the same load.
"""

import csv
import json
import os
import statistics
import subprocess
import sys
import tempfile


def timed(command, stdin=None, stdout=subprocess.DEVNULL):
    """Wall-clock seconds, CPU seconds and peak resident KiB of one run.

    GNU time measures it: the peak that a child of this Python process
    reports would include the memory of the Python process it was forked
    from."""
    with tempfile.NamedTemporaryFile("r") as report:
        result = subprocess.run(["/usr/bin/time", "-f", "%e %U %S %M", "-o", report.name, *command],
                                stdin=stdin, stdout=stdout, stderr=subprocess.DEVNULL)
        if result.returncode not in (0, 1):  # 1: some sample rows lack their pH
            sys.exit(f"{command[0]} failed with status {result.returncode}")
        wall, user, system, peak = report.read().split()[-4:]
    return float(wall), float(user) + float(system), int(peak)


def peak_memory(samples, batch, rows):
    generator = subprocess.Popen([samples, str(rows)], stdout=subprocess.PIPE)
    _, _, peak = timed([batch, "-q"], stdin=generator.stdout)
    generator.stdout.close()
    generator.wait()
    return peak


def agreement(ours, theirs):
    """Rows the script computed, and how many of them have the same five texts."""
    with open(ours, newline="", encoding="utf-8") as a, open(theirs, newline="", encoding="utf-8") as b:
        computed = same = 0
        for mine, other in zip(csv.reader(a), csv.reader(b)):
            if other[-1] == "":
                computed += 1
                same += mine[-6:-1] == other[-6:-1]
    return computed, same


def main():
    arguments = sys.argv[1:]
    baseline = None
    if "--baseline" in arguments:
        at = arguments.index("--baseline")
        baseline = arguments[at + 1]
        del arguments[at:at + 2]
    samples, batch, bench, script = arguments[:4]
    rows = int(arguments[4]) if len(arguments) > 4 else 1_000_000
    threads = os.cpu_count() or 1
    print(f"{threads} processors, load average {os.getloadavg()[0]:.2f} at the start")

    with tempfile.TemporaryDirectory() as folder:
        table = os.path.join(folder, "samples.csv")
        with open(table, "wb") as out:
            subprocess.run([samples, str(rows)], stdout=out, check=True)
        ion_table = os.path.join(folder, "ions.csv")
        with open(ion_table, "wb") as out:
            subprocess.run([samples, str(rows), "--ions"], stdout=out, check=True)
        ours = os.path.join(folder, "corvane.csv")
        theirs = os.path.join(folder, "python.csv")
        print(f"{rows:,} rows, {os.path.getsize(table) / 2**20:.1f} MiB")

        results = []
        synced = os.path.join(folder, "synced.csv")
        runs_of = [(batch, "corvane-batch, 1 thread", ["-j", "1"]),
                   (batch, f"corvane-batch, {threads} threads", ["-j", str(threads)]),
                   (batch, "the same, with -o", ["-j", str(threads), "-o", synced])]
        standard = ["--standard-methods"]
        runs_of += [(batch, "--standard-methods, 1 thread", [*standard, "-j", "1"]),
                    (batch, f"--standard-methods, {threads} thr.", [*standard, "-j", str(threads)])]
        at_temperature = ["--at-temperature", "60"]
        runs_of += [(batch, "--at-temperature 60, 1 thread", [*at_temperature, "-j", "1"]),
                    (batch, f"--at-temperature 60, {threads} thr.",
                     [*at_temperature, "-j", str(threads)])]
        # The dose to a target on its own smaller table.
        dosed_rows = max(rows // 20, 1)
        dosed_table = os.path.join(folder, "dosed.csv")
        with open(dosed_table, "wb") as out:
            subprocess.run([samples, str(dosed_rows)], stdout=out, check=True)
        target = ["--dose", "NaOH", "--target", "SI=0"]
        runs_of += [(batch, "NaOH to SI 0, 1 thread", [*target, "-j", "1"]),
                    (batch, f"NaOH to SI 0, {threads} threads", [*target, "-j", str(threads)])]
        # Chloride and sulfate, and the ion-pair model.
        with_ions = ["--with-ions"]
        runs_of += [(batch, "with Cl and SO4, 1 thread", [*with_ions, "-j", "1"]),
                    (batch, f"with Cl and SO4, {threads} threads", [*with_ions, "-j", str(threads)])]
        pairs = ["--model", "pairs"]
        runs_of += [(batch, "pairs --standard-methods, 1 thr.", [*pairs, *standard, "-j", "1"]),
                    (batch, f"pairs --standard-methods, {threads} thr.",
                     [*pairs, *standard, "-j", str(threads)]),
                    (batch, "pairs NaOH to SI 0, 1 thread", [*pairs, *target, "-j", "1"]),
                    (batch, f"pairs NaOH to SI 0, {threads} thr.",
                     [*pairs, *target, "-j", str(threads)])]
        for program, name, options in runs_of:
            dosed = "--dose" in options
            ions = options[0] == "--with-ions"
            if ions:
                options = options[1:]
            # The baseline runs the plain rows in turn with this build, so
            # that both see the same load.
            compared = [(program, name)]
            if baseline and program == batch and options[0] == "-j" and len(options) == 2 \
                    and not ions:
                compared.append((baseline, "baseline, " + name.split(", ")[1]))
            runs = {label: [] for _, label in compared}
            for _ in range(6):  # the first warms the file cache
                for each, label in compared:
                    command = [each, "-q", *options,
                               dosed_table if dosed else ion_table if ions else table]
                    # The script's results are compared with the classic columns.
                    written = ours if each == batch and options[0] == "-j" and not ions \
                        else os.path.join(folder, "other.csv")
                    with open(written if "-o" not in options else os.devnull, "wb") as out:
                        runs[label].append(timed(command, stdout=out))
            counted = dosed_rows if dosed else rows
            for label, measured in runs.items():
                measured = measured[1:]
                wall = statistics.median(r[0] for r in measured)
                cpu = statistics.median(r[1] for r in measured)
                peak = max(r[2] for r in measured)
                results.append((label, counted / wall, cpu / counted * 1e9, peak))

        report = subprocess.run([bench, "--benchmark_filter=^wholeCalculation$",
                                 "--benchmark_repetitions=5", "--benchmark_format=json"],
                                check=True, capture_output=True, text=True).stdout
        times = [b["real_time"] for b in json.loads(report)["benchmarks"]
                 if b.get("run_type") == "iteration"]
        calculation_ns = statistics.median(times)

        wall, cpu, peak = timed([sys.executable, script, table, theirs])
        python_rate = rows / wall
        results.append(("Python 3, csv and math", python_rate, cpu / rows * 1e9, peak))
        computed, same = agreement(ours, theirs)

    print(f"{'':<28}{'rows/s':>12}{'CPU ns/row':>12}{'peak MiB':>10}{'x Python':>10}")
    for name, rate, cpu_ns, peak in results:
        print(f"{name:<28}{rate:>12,.0f}{cpu_ns:>12,.0f}{peak / 1024:>10.1f}{rate / python_rate:>10.1f}")
    bound = 1e9 / calculation_ns
    print(f"{'the calculation alone':<28}{bound:>12,.0f}{calculation_ns:>12,.0f}"
          f"{'':>10}{bound / python_rate:>10.1f}")
    named = {name: rate for name, rate, _, _ in results}
    cpu_of = {name: cpu_ns for name, _, cpu_ns, _ in results}
    plain = ["corvane-batch, 1 thread", f"corvane-batch, {threads} threads"]
    for name in plain:
        print(f"{name}: {named[name] / bound:.2f} of the calculation-alone bound")
    for which, other in ((0, "--standard-methods, 1 thread"),
                         (1, f"--standard-methods, {threads} thr."),
                         (0, "--at-temperature 60, 1 thread"),
                         (1, f"--at-temperature 60, {threads} thr."),
                         (0, "NaOH to SI 0, 1 thread"),
                         (1, f"NaOH to SI 0, {threads} threads"),
                         (0, "with Cl and SO4, 1 thread"),
                         (1, f"with Cl and SO4, {threads} threads")):
        print(f"{other}: {named[other] / named[plain[which]]:.3f} of the rate without it")
    for pair, base in (("pairs --standard-methods, 1 thr.", "--standard-methods, 1 thread"),
                       (f"pairs --standard-methods, {threads} thr.",
                        f"--standard-methods, {threads} thr."),
                       ("pairs NaOH to SI 0, 1 thread", "NaOH to SI 0, 1 thread"),
                       (f"pairs NaOH to SI 0, {threads} thr.", f"NaOH to SI 0, {threads} threads")):
        print(f"{pair}: {named[pair] / named[base]:.3f} of the rate of {base}")
    if baseline:
        for name in plain:
            base = "baseline, " + name.split(", ")[1]
            print(f"{name}: {named[name] / named[base]:.3f} of the baseline's rate, "
                  f"{cpu_of[name] / cpu_of[base]:.3f} of its CPU per row")
    print(f"results the same as the script's in {same:,} of the {computed:,} rows it computed")

    small = peak_memory(samples, batch, 1_000)
    large = peak_memory(samples, batch, 10_000_000)
    print(f"peak memory through a pipe: 1,000 rows {small / 1024:.1f} MiB, "
          f"10,000,000 rows {large / 1024:.1f} MiB, ratio {large / small:.2f}")


if __name__ == "__main__":
    main()
