#!/usr/bin/env python3
"""`make bench`: run every benchmark binary with interleaved repetitions and print one table of
the figures, each beside its floor, the ratio and its target.

    python3 tools/bench_table.py BUILD_DIR [--reps N] [--json OUT]

Each binary runs once with --benchmark_repetitions=N --benchmark_enable_random_interleaving,
so a figure and its floor are measured in the same run, turn about (bench_bot, whose runs drive
whole levels, runs once; programs that are not Google Benchmark binaries, such as the window's
bench_desktop, run once and their own report is printed after the table). Times are the fastest of
the N repetitions (on a shared machine noise only ever adds time); figures that a benchmark
computes inside one repetition (ratios measured frame by frame) are the median of the N.
A figure whose benchmark failed or did not run is shown as "no figure" and counts as a miss.
The exit status is 0 even with misses: the table is the report.
"""
import argparse
import glob
import json
import os
import statistics
import subprocess
import sys
import tempfile


# Benchmarks whose single run takes long (whole levels driven, a two-process report) run once.
ONCE = {"bench_bot"}


def is_google_benchmark(exe):
    # Linked with the library: the program names its symbols (namespace benchmark).
    with open(exe, "rb") as f:
        return b"_ZN9benchmark" in f.read()


def run(build, reps):
    """Return {benchmark run name: [repetition entries]}, {name: error} over every Google
    Benchmark binary, and the printed reports of the benchmark programs that are not one."""
    runs, errors, reports = {}, {}, []
    for exe in sorted(glob.glob(os.path.join(build, "bench", "*", "bench_*"))):
        if not os.access(exe, os.X_OK) or not os.path.isfile(exe):
            continue
        name = os.path.basename(exe)
        if not is_google_benchmark(exe):
            print(f"bench: {exe}", file=sys.stderr, flush=True)
            done = subprocess.run([exe], capture_output=True, text=True, check=False)
            reports.append((name, done.stdout.strip() or done.stderr.strip()))
            continue
        n = 1 if name in ONCE else reps
        with tempfile.NamedTemporaryFile(suffix=".json") as out:
            cmd = [exe, f"--benchmark_repetitions={n}", "--benchmark_enable_random_interleaving=true",
                   f"--benchmark_out={out.name}", "--benchmark_out_format=json"]
            print("bench: " + " ".join(cmd[:3]), file=sys.stderr, flush=True)
            subprocess.run(cmd, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=False)
            try:
                data = json.load(open(out.name))
            except (OSError, ValueError):
                print(f"bench: {exe} wrote no results", file=sys.stderr)
                continue
        for b in data.get("benchmarks", []):
            bname = b.get("run_name", b.get("name"))
            if b.get("error_occurred"):
                errors[bname] = b.get("error_message", "failed")
                continue
            if b.get("run_type") == "iteration":
                runs.setdefault(bname, []).append(b)
    return runs, errors, reports


UNIT_TO_US = {"ns": 1e-3, "us": 1.0, "ms": 1e3, "s": 1e6}


class Figures:
    def __init__(self, runs, errors):
        self.runs, self.errors = runs, errors

    def times_us(self, name):
        reps = self.runs.get(name)
        if not reps:
            return None
        return [r["real_time"] * UNIT_TO_US[r.get("time_unit", "ns")] for r in reps]

    def fastest_us(self, name):
        t = self.times_us(name)
        return min(t) if t else None

    def counter(self, name, key, how="median"):
        reps = self.runs.get(name)
        vals = [r[key] for r in (reps or []) if key in r]
        if not vals:
            return None
        return {"median": statistics.median, "min": min, "max": max}[how](vals)

    def why_missing(self, *names):
        for n in names:
            if n in self.errors:
                return f"no figure ({n}: {self.errors[n]})"
        return "no figure"


def fmt_us(us):
    if us is None:
        return "-"
    if us >= 1000:
        return f"{us / 1000:.2f} ms"
    if us >= 10:
        return f"{us:.1f} µs"
    return f"{us:.2f} µs"


def rows(f):
    out = []

    def add(what, figure, floor, ratio, target, met, how):
        out.append((what, figure, floor, ratio, target, met, how))

    def ratio_row(what, value, floor, target_max, how, unit=fmt_us, names=()):
        if value is None or floor is None:
            add(what, f.why_missing(*names), "-", "-", f"≤ {target_max}×", False, how)
            return
        r = value / floor
        add(what, unit(value), unit(floor), f"{r:.2f}×", f"≤ {target_max}×", r <= target_max, how)

    # The engine frame on a synthetic scene.
    ratio_row("Engine frame: 2,000 objects × 3 components, 500 delayed calls, 50 routines",
              f.fastest_us("BM_EngineFrame/2000"), f.fastest_us("BM_BareVirtualLoop/2000"), 2.5,
              "fastest", names=("BM_EngineFrame/2000",))
    sizes = [500, 2000, 8000]
    per = [f.fastest_us(f"BM_EngineFrame/{n}") for n in sizes]
    if all(p is not None for p in per):
        per_obj = [p / n * 1000 for p, n in zip(per, sizes)]
        spread = max(per_obj) / min(per_obj)
        add("Engine frame at 500 / 2,000 / 8,000 objects (per object)",
            " / ".join(fmt_us(p) for p in per) + " (" + " / ".join(f"{x:.1f}" for x in per_obj) + " ns)",
            "-", f"{spread:.2f}× spread", "linear (spread ≤ 1.5×)", spread <= 1.5, "fastest")

    # The gameplay scene.
    d = "BM_GameModeDrive/iterations:3"
    fr, bare = f.counter(d, "frame_us"), f.counter(d, "bare_us")
    r = f.counter(d, "frame_vs_bare")
    comps = f.counter("BM_GameModeLoad", "components")
    live = f.counter(d, "live_hooks")
    label = "GameMode frame, car driving"
    if comps is not None and live is not None:
        label += f" ({comps:,.0f} components, {live:.0f} in the hook lists)"
    if r is None:
        add(label + ", vs its live components called bare", f.why_missing(d), "-", "-", "≤ 1.5×", False, "median")
    else:
        add(label + ", vs its live components called bare (and the same physics steps)",
            fmt_us(fr), fmt_us(bare), f"{r:.2f}×", "≤ 1.5×", r <= 1.5, "median")
    lg, bl, r = f.counter(d, "logic_us_per_tick"), f.counter(d, "bullet_us_per_tick"), f.counter(d, "logic_vs_bullet")
    if r is None:
        add("Game logic per physics tick vs Bullet's step", f.why_missing(d), "-", "-", "≤ 1.0×", False, "median")
    else:
        add("Game logic per physics tick (all but Bullet's own step) vs Bullet's step, GameMode driving",
            fmt_us(lg), fmt_us(bl), f"{r:.2f}×", "≤ 1.0×", r <= 1.0, "median")
    r = f.counter(d, "layer_vs_bullet")
    if r is None:
        add("Our physics layer vs bare Bullet, GameMode world", f.why_missing(d), "-", "-", "≤ 1.2×", False, "median")
    else:
        ly = f.counter(d, "layer_us_per_tick")
        add("Our physics layer + Bullet vs Bullet alone, GameMode world, per tick",
            fmt_us(bl + ly), fmt_us(bl), f"{r:.2f}×", "≤ 1.2×", r <= 1.2, "median")

    # Physics on a synthetic level.
    # Each level step runs a second a repetition (the name carries it).
    def step(name, n):
        return f"{name}/{n}/min_time:1.000"
    e200, e800 = f.fastest_us(step("BM_EngineStep", 200)), f.fastest_us(step("BM_EngineStep", 800))
    b200, b800 = f.fastest_us(step("BM_BareStep", 200)), f.fastest_us(step("BM_BareStep", 800))
    ratio_row("Physics step, typical level (car, 200 static boxes, 60 triggers, 10 dynamic, asleep once settled in both worlds), ours vs bare Bullet",
              e200, b200, 1.25, "fastest", names=(step("BM_EngineStep", 200),))
    if e200 and e800:
        r = e800 / e200
        bare_growth = f"bare Bullet on the same world {b800 / b200:.2f}×" if b200 and b800 else ""
        s200, s800 = f.fastest_us(step("BM_StockBulletStep", 200)), f.fastest_us(step("BM_StockBulletStep", 800))
        if s200 and s800:
            bare_growth += (", " if bare_growth else "") + f"Bullet's own world class {s800 / s200:.2f}×"
        bare_growth = f" ({bare_growth})" if bare_growth else ""
        add("Our physics step, 800 static boxes vs 200" + bare_growth, fmt_us(e800), fmt_us(e200),
            f"{r:.2f}×", "≤ 1.1×", r <= 1.1, "fastest")

    # Scene loads: each with its first frame, which builds the played level from its template
    # (the templates that are not played are never built).
    for name, what in (("BM_GameModeLoad", "GameMode scene load again (a restart) with its first frame, which builds the played level"),
                       ("BM_GameModeFirstLoad", "GameMode scene load, first of the run, with its first frame")):
        t = f.fastest_us(name)
        if t is None:
            add(what, f.why_missing(name), "-", "-", "≤ 4 ms", False, "fastest")
            continue
        p, b, rs, lp, lb, lr = (f.counter(name, k) for k in (
            "parse_ms", "build_ms", "resolve_ms", "level_parse_ms", "level_build_ms", "level_resolve_ms"))
        parts = ""
        if p is not None and lp is not None:
            first = "check" if name == "BM_GameModeLoad" else "parse"
            parts = (f" (scene: {first} {p:.2f} + build {b:.2f} + references {rs:.2f} ms;"
                     f" level: {first} {lp:.2f} + build {lb:.2f} + references {lr:.2f} ms)")
        reg = f.counter(name, "register_ms")
        if reg is not None:
            parts += (f"; after start-up's registration of every scene file, which parses each"
                      f" once and keeps the parse for its first load: {reg:.2f} ms, not in the figure")
        add(what + parts, fmt_us(t), "-", "-", "≤ 4 ms", t <= 4000, "fastest")

    # The main menu: its load after "MM" with its first frame, and its frame against GameMode's.
    for name, what in (("BM_MenuSceneLoad", "Main menu load after \"MM\" with its first frame, again in the run"),
                       ("BM_MenuSceneFirstLoad", "Main menu load after \"MM\" with its first frame, first of the run")):
        t = f.fastest_us(name)
        reg = f.counter(name, "register_ms")
        if reg is not None:
            what += (f" (after start-up's registration of every scene file, which parses each once"
                     f" and keeps the parse for its first load: {reg:.2f} ms, not in the figure)")
        add(what, fmt_us(t) if t is not None else f.why_missing(name), "-", "-", "< 5 ms",
            t is not None and t < 5000, "fastest")
    # Each iteration of the frame benchmarks times 300 frames.
    menu_t, gm_t = f.fastest_us("BM_MenuFrame/iterations:10"), f.fastest_us("BM_GameModeFrame/iterations:10")
    if menu_t is None or gm_t is None:
        add("Main menu frame vs a GameMode frame while driving",
            f.why_missing("BM_MenuFrame/iterations:10", "BM_GameModeFrame/iterations:10"), "-", "-", "< 1×", False, "fastest")
    else:
        r = menu_t / gm_t
        add("Main menu frame vs a GameMode frame while driving", fmt_us(menu_t / 300), fmt_us(gm_t / 300),
            f"{r:.2f}×", "< 1×", r < 1, "fastest")

    # A minute of play.
    xs = [f.counter(f"BM_GameModeMinute/{i}/real_time", "x_realtime") for i in range(3)]
    if all(x is not None for x in xs):
        add("Headless GameMode, game seconds per real second: a minute of stunts 1 / deadly 2 / mega ramp 1 "
            "(load, intro, count-down, driving)", " / ".join(f"{x:,.0f}×" for x in xs), "-", "-",
            "≥ 4,000×", min(xs) >= 4000, "median")
    else:
        add("Headless GameMode, game seconds per real second", f.why_missing(*(f"BM_GameModeMinute/{i}/real_time" for i in range(3))),
            "-", "-", "≥ 4,000×", False, "median")

    # The garage.
    g = "BM_GarageCarSwitch"
    ms = f.counter(g, "ms", "min")
    add("Garage: switching the shown car, with its frame", f"{ms:.3f} ms" if ms is not None else f.why_missing(g),
        "-", "-", "< 0.5 ms", ms is not None and ms < 0.5, "fastest")

    # Rewards and the bot.
    opened = f.counter("BM_MenuFrameRewardsOpen/iterations:10", "us", "min")
    rest = f.counter("BM_MenuFrameAtRest/iterations:10", "us", "min")
    if opened is None or not rest:
        add("Main menu frame with the reward calendar, its count-down and the profile open, vs the menu at rest (each load: a warm-up pass, then the fastest of 5 passes of 600 frames)",
            f.why_missing("BM_MenuFrameRewardsOpen/iterations:10", "BM_MenuFrameAtRest/iterations:10"),
            "-", "-", "≤ 1.2×", False, "fastest")
    else:
        add("Main menu frame with the reward calendar, its count-down and the profile open, vs the menu at rest (each load: a warm-up pass, then the fastest of 5 passes of 600 frames)",
            fmt_us(opened), fmt_us(rest), f"{opened / rest:.2f}×", "≤ 1.2×", opened / rest <= 1.2, "fastest")
    for b, what in (("BM_BotStunts10", "stunts 10"), ("BM_BotDeadly10", "deadly 10"), ("BM_BotMegaRamp8", "mega ramp 8")):
        x = f.counter(f"{b}/iterations:3/real_time", "x_realtime")
        if x is not None:
            add(f"The bot driving {what} from the scene load to the finish (one run of 3)", f"{x:,.0f}× real time",
                "-", "-", "≥ 200×", x >= 200, "once")
    w = f.counter("BM_LevelReportTwoProcesses/iterations:1/real_time", "wall_s")
    if w is not None:
        add("The whole level report (every level and time trial, 3 cars) in two processes (one run)",
            f"{w:.1f} s", "-", "-", "< 60 s", w < 60, "once")

    # The preference store.
    w = "BM_StoreWriteOverBareUpsert"
    r = f.counter(w, "ratio")
    if r is None:
        add("Preference write vs a bare SQLite upsert in the same loop", f.why_missing(w), "-", "-", "≤ 1.3×", False, "median")
    else:
        add("Preference write of an int key vs a bare SQLite upsert, interleaved in one loop",
            fmt_us(f.counter(w, "store_us")), fmt_us(f.counter(w, "bare_us")), f"{r:.2f}×", "≤ 1.3×", r <= 1.3, "median")
    t = f.fastest_us("BM_StoreReadInt")
    add("Preference read", fmt_us(t) if t is not None else f.why_missing("BM_StoreReadInt"), "-", "-",
        "< 0.2 µs", t is not None and t < 0.2, "fastest")
    s = "BM_StoreWriteSlowestOf10000/iterations:1"
    lo, hi = f.counter(s, "max_us", "min"), f.counter(s, "max_us", "max")
    if lo is None:
        add("Slowest of 10,000 preference writes", f.why_missing(s), "-", "-", "< 1 ms", False, "range")
    else:
        add("Slowest of 10,000 preference writes (range over the repetitions)", f"{fmt_us(lo)} – {fmt_us(hi)}",
            "-", "-", "< 1 ms", hi < 1000, "range")

    # The window: draw lists on the CPU, and whole frames under Xvfb on llvmpipe (two threads).
    t = f.fastest_us("BM_ExtractFrame/2000")
    calls = f.counter("BM_ExtractFrame/2000", "draw_calls")
    add("Draw lists of a frame, 2,000 shapes and a 40-element HUD"
        + (f" ({calls:.0f} draw calls)" if calls else ""),
        fmt_us(t) if t is not None else f.why_missing("BM_ExtractFrame/2000"), "-", "-", "≤ 1 ms",
        t is not None and t <= 1000, "fastest")
    for q in range(3):
        n = f"BM_WindowFrame/{q}/iterations:1"
        med, p99 = f.counter(n, "median_ms", "min"), f.counter(n, "p99_ms", "min")
        calls = f.counter(n, "draw_calls")
        # CPU a frame: the main thread's and the renderer threads' (the least of the runs).
        cpu_main, cpu_ras = f.counter(n, "cpu_main_ms", "min"), f.counter(n, "cpu_renderer_ms", "min")
        cpu = (f"; CPU a frame: main thread {cpu_main:.1f} ms, renderer threads {cpu_ras:.1f} ms"
               if cpu_main is not None and cpu_ras is not None else "")
        if med is None:
            add(f"Window frame, GameMode driving, quality {q}", f.why_missing(n), "-", "-",
                "median ≤ 8 ms, p99 ≤ 16.7 ms", False, "best run")
            continue
        add(f"Window frame, GameMode driving, 1280×720, Xvfb + llvmpipe (2 threads), quality {q}, "
            f"{calls:.0f} draw calls", f"median {med:.1f} ms, p99 {p99:.1f} ms{cpu}", "-", "-",
            "median ≤ 8 ms, p99 ≤ 16.7 ms", med <= 8 and p99 <= 16.7, "best run")
    return out


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("build")
    ap.add_argument("--reps", type=int, default=5)
    ap.add_argument("--json", help="also write the raw repetitions here")
    a = ap.parse_args()
    runs, errors, reports = run(a.build, a.reps)
    if a.json:
        json.dump({"runs": runs, "errors": errors, "reports": reports}, open(a.json, "w"), indent=1)
    table = rows(Figures(runs, errors))
    print()
    print(f"Each figure from {a.reps} interleaved repetitions in one run: times are the fastest,")
    print("ratios measured inside one repetition are the median. A miss is marked MISS.")
    print()
    print("| What | Figure | Floor | Ratio | Target | |")
    print("|---|---|---|---|---|---|")
    for what, figure, floor, ratio, target, met, how in table:
        mark = "met" if met else "**MISS**"
        print(f"| {what} | {figure} | {floor} | {ratio} | {target} | {mark} ({how}) |")
    for name, text in reports:
        print()
        print(f"{name} (its own report):")
        print()
        print(text)
    return 0


if __name__ == "__main__":
    sys.exit(main())
