#!/usr/bin/env python3
"""Measures paros against two C yardsticks and prints one table.

Start-up: the instructions (valgrind's callgrind) of one whole run on ten numbers, against a C++
program that does nothing but set up the standard streams, linked as paros is (the floor), and
against the same job done with scanf and printf. Size: paros
and the scanf program, stripped. Large input: the median wall time and the peak memory of paros
and of the scanf program on inputs of a few troublesome shapes, and of paros on a quarter of
each, to show that its time grows linearly; the runs are interleaved, so that the machine's slow
spells fall on all of them alike. Each target is shown as met or missed; only the start-up's,
which is counted rather than timed, fails the run when it is missed.
"""

import argparse
import os
import platform
import re
import statistics
import subprocess
import sys
import tempfile
import time

TEN_NUMBERS = b"".join(b"%d\n" % number for number in range(1, 11))
MIB = 1 << 20

# Targets for paros.
MAX_INSTRUCTIONS_RATIO = 1.35  # to the floor, the do-nothing program on the standard streams
MAX_TIME_RATIO = 10  # to the scanf program: a guard against pathologies, not a race
MAX_GROWTH = 5  # time on a large input to time on a quarter of it, where linear is 4
MAX_PEAK_MIB = 4


def parse_arguments():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--paros", required=True, help="the paros executable")
    parser.add_argument("--floor", required=True, help="the do-nothing C++ program on the standard streams")
    parser.add_argument("--scanf", required=True, help="the same job in C with scanf")
    parser.add_argument("--valgrind", default="valgrind")
    parser.add_argument("--strip", default="strip", help="strip, for the sizes of the stripped programs")
    parser.add_argument("--readelf", default="readelf", help="readelf, to see that the programs are linked alike")
    parser.add_argument("--time", default="/usr/bin/time", help="GNU time, for peak memory")
    parser.add_argument("--runs", type=int, default=5, help="runs of each program on each input (5)")
    parser.add_argument("--size-mib", type=int, default=256, help="size of each large input (256)")
    parser.add_argument("--unread-mib", type=int, default=1024,
                        help="input after the tenth number that is never read (1024)")
    parser.add_argument("--quick", action="store_true",
                        help="small inputs and three runs: shows that the benchmark works, and judges the start-up "
                             "alone, which is counted rather than timed")
    args = parser.parse_args()
    if args.quick:
        args.runs, args.size_mib, args.unread_mib = 3, 4, 16
    return args


def instructions(valgrind, program):
    """Instructions that one run of `program` on ten numbers executes, start-up included."""
    result = subprocess.run(
        [valgrind, "--tool=callgrind", "--callgrind-out-file=/dev/null", program],
        input=TEN_NUMBERS, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, check=True)
    collected = re.search(rb"Collected : (\d+)", result.stderr)
    if collected is None:
        sys.exit(f"bench: no instruction count from callgrind for {program}")
    return int(collected.group(1))


def linkage(readelf, program):
    """How `program` is linked: its type, its dynamic flags, its libraries and whether its
    relocations are made read-only, as readelf tells them in the C locale."""
    words = subprocess.run([readelf, "-W", "--file-header", "--program-headers", "--dynamic", program],
                           capture_output=True, text=True, check=True, env=dict(os.environ, LC_ALL="C.UTF-8")).stdout
    return sorted(set(re.findall(r"Type: +\S+|\((?:FLAGS|FLAGS_1|NEEDED)\)[^\n]*|GNU_RELRO", words)))


def stripped_size(strip, program):
    """Size in bytes of `program` without its symbol table, as it is installed."""
    with tempfile.TemporaryDirectory(prefix="paros-bench-") as folder:
        stripped = os.path.join(folder, "stripped")
        subprocess.run([strip, "-o", stripped, program], check=True)
        return os.path.getsize(stripped)


def write_input(path, body_byte, body_size, tail, after=b"", after_size=0):
    """`body_size` bytes of `body_byte`, then `tail`, then `after_size` bytes of `after`."""
    chunk = MIB
    with open(path, "wb") as file:
        for written in range(0, body_size, chunk):
            file.write(body_byte * min(chunk, body_size - written))
        file.write(tail)
        for written in range(0, after_size, chunk):
            file.write(after * min(chunk, after_size - written))
    return path


def timed_run(gnu_time, program, input_path):
    """Wall time in seconds and peak resident memory in MiB of one run.

    GNU time measures the memory: a child of this script would count the interpreter's own
    memory in its peak, while one of time's counts time's megabyte or so at most.
    """
    with open(input_path, "rb") as stdin, tempfile.NamedTemporaryFile("r") as report:
        start = time.perf_counter()
        result = subprocess.run([gnu_time, "--format=%M", f"--output={report.name}", program],
                                stdin=stdin, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        elapsed = time.perf_counter() - start
        peak_kib = report.read().split()[-1]
    if result.returncode > 1:  # 0 or 1 from the program; time reports a crash as 128 + signal
        sys.exit(f"bench: {program} failed on {input_path} with status {result.returncode}")
    return elapsed, int(peak_kib) / 1024


def interleaved_runs(gnu_time, runs, *pairs):
    """Runs each (program, input) pair `runs` times, one round after another, each round
    starting with the next pair, so that a slow spell of the machine falls on all of them."""
    results = {pair: [] for pair in pairs}
    for run in range(runs):
        for pair in pairs[run % len(pairs):] + pairs[:run % len(pairs)]:
            results[pair].append(timed_run(gnu_time, *pair))
    return results


def median_time(results):
    return statistics.median(elapsed for elapsed, _ in results)


def peak_mib(results):
    return max(peak for _, peak in results)


def seconds(value):
    return f"{value * 1000:.1f} ms" if value < 1 else f"{value:.2f} s"


def verdict(met):
    return "met" if met else "MISSED"


def main():
    args = parse_arguments()
    rows = []

    # A yardstick measures paros only where it is linked as paros is: the floor with the same
    # libraries, the C program with its own; both hardened alike.
    ours = linkage(args.readelf, args.paros)
    for yardstick, libraries in ((args.floor, True), (args.scanf, False)):
        theirs = linkage(args.readelf, yardstick)
        if [line for line in ours if libraries or "NEEDED" not in line] != \
                [line for line in theirs if libraries or "NEEDED" not in line]:
            sys.exit(f"bench: {yardstick} is not linked as paros is: {theirs}, where paros is {ours}")

    floor = instructions(args.valgrind, args.floor)
    c_job = instructions(args.valgrind, args.scanf)
    paros = instructions(args.valgrind, args.paros)
    # Counted, not timed, so the same on any run of these programs: the one target that fails the run.
    start_up_met = paros / floor <= MAX_INSTRUCTIONS_RATIO
    rows.append(("instructions, ten numbers", f"{paros:,}", f"{floor:,} do-nothing C++",
                 f"{paros / floor:.2f}", f"<= {MAX_INSTRUCTIONS_RATIO}", verdict(start_up_met)))
    rows.append(("instructions, ten numbers", f"{paros:,}", f"{c_job:,} C scanf",
                 f"{paros / c_job:.2f}", "", ""))

    ours, theirs = stripped_size(args.strip, args.paros), stripped_size(args.strip, args.scanf)
    rows.append(("stripped size", f"{ours / 1000:,.1f} kB", f"{theirs / 1000:,.1f} kB C scanf",
                 f"{ours / theirs:.2f}", "", ""))

    size = args.size_mib * MIB
    numbers = b"7 2 3 4 5 6 7 8 9 10\n"
    with tempfile.TemporaryDirectory(prefix="paros-bench-") as folder:
        # White space costs paros a few C stdio calls a byte, where scanf skips it in a loop of
        # its own: about ten times the time, the accepted price of the synchronised streams. Its
        # ratio is shown, and only its linear growth judged.
        shapes = [
            (f"{args.size_mib} MiB of leading zeros", b"0", numbers, True),
            (f"{args.size_mib} MiB of white space", b" ", b"\t\r\n" + numbers, False),
            (f"{args.size_mib} MiB digit run", b"9", b" " + numbers, True),
        ]
        for index, (name, body, tail, judged_against_scanf) in enumerate(shapes):
            path = write_input(os.path.join(folder, f"shape{index}"), body, size, tail)
            quarter = write_input(os.path.join(folder, f"quarter{index}"), body, size // 4, tail)
            pairs = (args.paros, path), (args.scanf, path), (args.paros, quarter)
            results = interleaved_runs(args.time, args.runs, *pairs)
            ours, theirs, smaller = (median_time(results[pair]) for pair in pairs)
            ratio = ours / theirs
            rows.append((f"time, {name}", seconds(ours), f"{seconds(theirs)} C scanf", f"{ratio:.2f}",
                         *((f"<= {MAX_TIME_RATIO}", verdict(ratio <= MAX_TIME_RATIO)) if judged_against_scanf else
                           ("", ""))))
            rows.append((f"time, {name}", seconds(ours), f"{seconds(smaller)} on a quarter of it",
                         f"{ours / smaller:.2f}", f"<= {MAX_GROWTH}", verdict(ours / smaller <= MAX_GROWTH)))
            ours, theirs = (peak_mib(results[pair]) for pair in pairs[:2])
            rows.append((f"peak memory, {name}", f"{ours:.1f} MiB", f"{theirs:.1f} MiB C scanf",
                         f"{ours / theirs:.2f}", f"<= {MAX_PEAK_MIB} MiB", verdict(ours <= MAX_PEAK_MIB)))
            os.remove(path)
            os.remove(quarter)

        # White space after the tenth number: a program that read on would skip all of it.
        alone = write_input(os.path.join(folder, "alone"), b"", 0, TEN_NUMBERS)
        followed = write_input(os.path.join(folder, "followed"), b"", 0, TEN_NUMBERS, b" ",
                               args.unread_mib * MIB)
        alone, followed = (args.paros, alone), (args.paros, followed)
        runs = max(args.runs, 21)  # runs of a few milliseconds: enough of them to show the noise
        results = interleaved_runs(args.time, runs, alone, followed)
        with_rest, without = median_time(results[followed]), median_time(results[alone])
        noise = max(elapsed for elapsed, _ in results[alone]) - min(elapsed for elapsed, _ in results[alone])
        rows.append((f"time, ten numbers + {args.unread_mib} MiB unread", seconds(with_rest),
                     f"{seconds(without)} without it", f"{with_rest / without:.2f}",
                     f"within noise ({seconds(noise)})", verdict(abs(with_rest - without) <= noise)))

    if args.quick:  # inputs this small are mostly start-up and noise: no timed verdict would hold
        rows = rows[:1] + [row[:-1] + ("",) for row in rows[1:]]
    print(f"paros benchmark{' (quick mode: start-up judged alone)' if args.quick else ''}, {args.runs} interleaved "
          f"runs per input, median wall time")
    print(f"machine: {cpu_model()}, {os.cpu_count()} CPUs, {platform.system()} {platform.release()}")
    print()
    header = ("measure", "paros", "yardstick", "ratio", "target", "")
    widths = [max(len(row[column]) for row in [header] + rows) for column in range(len(header))]
    for row in [header] + rows:
        print("  ".join(cell.ljust(width) for cell, width in zip(row, widths)).rstrip())
    if not start_up_met:
        sys.exit(f"bench: the instructions of paros's start-up exceed {MAX_INSTRUCTIONS_RATIO} times the floor's")


def cpu_model():
    try:
        with open("/proc/cpuinfo") as cpuinfo:
            for line in cpuinfo:
                if line.startswith("model name"):
                    return line.split(":", 1)[1].strip()
    except OSError:
        pass
    return platform.processor() or "unknown CPU"


if __name__ == "__main__":
    main()
