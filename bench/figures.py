#!/usr/bin/env python3
"""Runs the benchmarks of the release build and prints one table: figure, measured, goal, verdict.

Usage: bench/figures.py BUILD_DIR [--quick]

Each figure is the median of several runs. Ratios (our search against the plain reference, a
cost at 16 times the size against the smaller) are taken within one run of one program, so a
busy machine slows both sides alike. CPU time is used where a program reports it.
"""
import json
import os
import re
import resource
import statistics
import subprocess
import sys
import tempfile

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
LEVEL30 = ["data/resources/ep/ep_0002.txt", "--level", "30"]
BUSY_LEVEL = "data/levels/demo/specials_lines.json"


def run_bench(build, name, reps, extra=()):
    """Google Benchmark JSON of one program: {benchmark name: [runs]}."""
    exe = os.path.join(build, name)
    if not os.path.exists(exe):
        return None
    sys.stderr.write(f"== {name}\n")
    out = subprocess.run([exe, "--benchmark_format=json", f"--benchmark_repetitions={reps}", *extra],
                         capture_output=True, text=True, cwd=ROOT)
    if out.returncode != 0:
        sys.stderr.write(out.stderr)
        return None
    runs = {}
    for b in json.loads(out.stdout)["benchmarks"]:
        if b.get("run_type") != "iteration":
            continue
        if b.get("error_occurred"):
            sys.stderr.write(f"{name}: {b['name']}: {b.get('error_message')}\n")
            continue
        runs.setdefault(b["run_name"], []).append(b)
    return runs


def med(values):
    return statistics.median(values) if values else None


def cpu_ns(runs, name):
    rs = runs.get(name) if runs else None
    if not rs:
        return None
    scale = {"ns": 1, "us": 1e3, "ms": 1e6, "s": 1e9}
    return [r["cpu_time"] * scale[r.get("time_unit", "ns")] for r in rs]


def counter(runs, name, key):
    rs = runs.get(name) if runs else None
    return [r[key] for r in rs if key in r] if rs else None


def ratio(runs, a, b):
    """Per-run ratio a / b (same repetition of the same program), then the median."""
    xa, xb = cpu_ns(runs, a), cpu_ns(runs, b)
    if not xa or not xb:
        return None
    return med([p / q for p, q in zip(xa, xb)])


def child_cpu(cmd, cwd=ROOT):
    """Runs cmd; returns (stdout, CPU seconds of the child, wall seconds)."""
    import time
    before = resource.getrusage(resource.RUSAGE_CHILDREN)
    t0 = time.monotonic()
    out = subprocess.run(cmd, capture_output=True, text=True, cwd=cwd)
    wall = time.monotonic() - t0
    after = resource.getrusage(resource.RUSAGE_CHILDREN)
    cpu = (after.ru_utime - before.ru_utime) + (after.ru_stime - before.ru_stime)
    return out, cpu, wall


def main():
    build = sys.argv[1] if len(sys.argv) > 1 else os.path.join(ROOT, "build/release")
    quick = "--quick" in sys.argv
    reps = 3 if quick else 5
    rows = []

    def row(figure, value, unit, goal_text, ok):
        if value is None:
            rows.append((figure, "not measured", goal_text, "—"))
        else:
            rows.append((figure, f"{value:.3g} {unit}".strip(), goal_text, "met" if ok(value) else "NOT met"))

    board = run_bench(build, "board_bench", reps)
    settled = med(cpu_ns(board, "BM_SettledBoard9x9"))
    row("settled 9 x 9 frame, whole scene", settled and settled / 1e3, "us", "<= 3 us", lambda v: v <= 3)
    refill = med(counter(board, "BM_RefillBoard12x12", "per_frame"))
    row("refilling 12 x 12 frame, whole scene", refill and refill * 1e6, "us", "<= 10 us", lambda v: v <= 10)

    session = run_bench(build, "session_bench", 3 if quick else 3)
    worst = med(counter(session, "BM_UltraChainOnSpecials12x12/iterations:5", "worst_frame_us"))
    row("worst frame, ultra chain on 12 x 12 specials", worst and worst / 1e3, "ms", "<= 0.25 ms",
        lambda v: v <= 0.25)

    hints = run_bench(build, "hints_bench", reps)
    r = ratio(hints, "BM_FindHints12x12", "BM_FindHintsReference12x12")
    fh = med(cpu_ns(hints, "BM_FindHints12x12"))
    row(f"FindHints 12 x 12 ({fh / 1e3:.3g} us) / plain reference" if fh else "FindHints 12 x 12 / reference",
        r, "x", "<= 2 x", lambda v: v <= 2)
    r = ratio(hints, "BM_MatchFinding12x12", "BM_MatchFindingReference12x12")
    mf = med(cpu_ns(hints, "BM_MatchFinding12x12"))
    row(f"match finding 12 x 12 ({mf / 1e3:.3g} us) / plain reference" if mf else "match finding / reference",
        r, "x", "<= 3 x", lambda v: v <= 3)

    engine = run_bench(build, "engine_bench", reps, ["--benchmark_filter=Destroy|TearDown|RectRead"])
    for label, small, large in [
        ("destroy a component, 16,000 vs 1,000 on the object", "BM_DestroyComponent/1000",
         "BM_DestroyComponent/16000"),
        ("tear a world down per object, 16,000 vs 1,000 objects", "BM_TearDown/1000", "BM_TearDown/16000"),
    ]:
        if "TearDown" in small:
            a = med(counter(engine, small, "per_object"))
            b = med(counter(engine, large, "per_object"))
            v = b / a if a and b else None
        else:
            v = ratio(engine, large, small)
        row(label, v, "x", "<= 2 x (flat)", lambda v: v <= 2)
    r4 = med(cpu_ns(engine, "BM_RectRead/4"))
    r64 = med(cpu_ns(engine, "BM_RectRead/64"))
    row(f"rectangle read, depth 4 ({r4:.3g} ns)" if r4 else "rectangle read, depth 4", r4 and r4,
        "ns", "<= 100 ns", lambda v: v <= 100)
    row("rectangle read, depth 64 vs depth 4", r64 / r4 if r4 and r64 else None, "x", "<= 2 x (flat)",
        lambda v: v <= 2)

    game = os.path.join(build, "zentrafoil")
    if os.path.exists(game):
        draws, starts = [], []
        for _ in range(3):
            with tempfile.TemporaryDirectory() as d:
                out, _, _ = child_cpu([game, "--data-dir", d, "--size", "1080x1920", "--level", BUSY_LEVEL,
                                       "--benchmark-frames", "120"])
                m = re.search(r"draw ([0-9.]+) ms", out.stdout)
                if m:
                    draws.append(float(m.group(1)))
            with tempfile.TemporaryDirectory() as d:
                shot = os.path.join(d, "first.png")
                out, cpu, wall = child_cpu([game, "--data-dir", d, "--level", BUSY_LEVEL, "--screenshot", shot,
                                            "--frames", "1"])
                if out.returncode == 0:
                    starts.append(wall)
        row("software render 1080 x 1920, busy level (CPU)", med(draws), "ms", "<= 4 ms", lambda v: v <= 4)
        row("launch to first frame (wall)", med(starts), "s", "<= 0.3 s", lambda v: v <= 0.3)
    else:
        row("software render 1080 x 1920 (window not built)", None, "", "<= 4 ms", None)
        row("launch to first frame (window not built)", None, "", "<= 0.3 s", None)

    sim = os.path.join(build, "zentrafoil-sim")
    runs = 8 if quick else 20
    rates = []
    for _ in range(3):
        out, cpu, _ = child_cpu([sim, "play", *LEVEL30, "--runs", str(runs), "--bot", "best"])
        if out.returncode == 0 and cpu > 0:
            rates.append(runs / cpu)
    rate = med(rates)
    row("simulator games per CPU second, level 30", rate, "", ">= 30", lambda v: v >= 30)

    # All cores: a share of the 9,604 runs, scaled up (the whole of it with BENCH_FULL=1).
    cores = os.cpu_count() or 1
    total = 9604
    part = total if os.environ.get("BENCH_FULL") else max(cores * (4 if quick else 12), 1)
    out, _, wall = child_cpu([sim, "play", *LEVEL30, "--runs", str(part), "--bot", "best", "--jobs", "0"])
    est = wall * total / part if out.returncode == 0 else None
    label = "9,604 runs of level 30, --jobs 0 (wall" + ("" if part == total else f", from {part} runs") + ")"
    row(label, est, "s", "<= 30 s", lambda v: v <= 30)

    widths = [max(len(str(r[i])) for r in rows + [("figure", "measured", "goal", "verdict")]) for i in range(4)]
    line = lambda r: "| " + " | ".join(str(c).ljust(w) for c, w in zip(r, widths)) + " |"
    print(line(("figure", "measured", "goal", "verdict")))
    print("|" + "|".join("-" * (w + 2) for w in widths) + "|")
    for r in rows:
        print(line(r))


if __name__ == "__main__":
    main()
