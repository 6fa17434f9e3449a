#!/usr/bin/env python3
"""The "way on" check: no screen of the game leaves the player with nothing to do.

Every scene under content/scenes (found when the check runs, so new scenes are checked as soon
as they exist) is loaded in the headless runner and walked: from each screen reached, every
button a finger could press (the console's `print pressable`, the same hit-testing as a tap)
is pressed, and the game is also left to run on for a while, since timers lead on too. A
screen is a dead end when it has no button a finger could press (the on-screen driving controls do
not count: they lead off no screen) and waiting does not change that: the
check then fails and prints how to get there.

Besides a plain load of each scene, a few starts bring the gameplay scene to its endings,
which no button reaches (the finish, a failure zone with no lives left, a "Spidy" crate in a
failure zone, a time trial out of time): the pause, failure and completion panels get walked
like every other screen.

Each step replays its whole way from the start in a fresh runner with a fresh data folder, so
nothing one walk saved or set leaks into another.

    way_on.py RUNNER [--content DIR] [--jobs N] [--verbose]
"""

import argparse
import concurrent.futures
import os
import subprocess
import sys
import tempfile

# How long a screen without anything to press may wait for a timer to lead on (real seconds,
# one probe a second), how long a button press is given to take effect, and how long the walk
# lets the game run on as a way of its own while buttons are up.
WAIT_LIMIT = 90
AFTER_CLICK = 0.5
RUN_ON = 8
# Bounds of one walk: steps from the start, and runs of the game.
MAX_STEPS = 8
MAX_RUNS = 400
# Rows longer than this are sampled (see `sample`).
ROW_SAMPLE = 6

# Starts that bring the gameplay scene to its endings. The car's way along the track is
# scripted (as in the scenarios); everything after it is pressing and waiting.
EXTRA_STARTS = {
    "GameMode": [
        ("deadly level 2, which starts on foot",
         ["pref set int modeset 1", "pref set int level_number 1", "scene GameMode"]),
        ("mega ramp level 1", ["pref set int modeset 2", "scene GameMode"]),
        ("the finish", ["scene GameMode", "seconds 15", "enter #Finish"]),
        ("a failure zone with no lives left",
         ["pref set int modeset 1", "scene GameMode", "seconds 15", "set GLPlayUI.lifes_int 0",
          'enter "@Off World"']),
        ("a Spidy crate in a failure zone",
         ["pref set int modeset 1", "scene GameMode", "seconds 15",
          "set #Spidy.position 0 -40 0"]),
        ("a time trial out of time",
         ["pref set int modeset 1", "pref set int timetrail 1", "scene GameMode", "seconds 15",
          "set GCParkingbarScrip.timer1 0.5"]),
    ],
}

PROBE = ["print scene", "print pressable"]


class RunError(Exception):
    pass


def quote(ref):
    return '"' + ref.replace("\\", "\\\\").replace('"', '\\"') + '"'


def raw_run(runner, content, lines):
    """Run a script in a fresh data folder; return (exit status, standard output)."""
    with tempfile.TemporaryDirectory(prefix="stuntdrive-wayon-") as data:
        cmd = [runner, "--headless", "--script", "-", "--data-dir", data]
        if content:
            cmd += ["--content", content]
        p = subprocess.run(cmd, input="\n".join(lines) + "\n", capture_output=True, text=True,
                           timeout=300)
    return p.returncode, p.stdout


def run(runner, content, lines):
    """Run a script; return the list of probes (scene, [(path, classes)]) it printed."""
    status, stdout = raw_run(runner, content, lines)
    out = stdout.splitlines()
    if status == 2:
        errors = [l for l in out if ": error: " in l] or out[-5:]
        raise RunError("\n".join(errors))
    probes = []
    i = 0
    while i < len(out):
        line = out[i]
        if line.startswith("scene = "):
            scene = line[len("scene = "):].strip('"')
            i += 1
            if i >= len(out) or not out[i].startswith("pressable: "):
                raise RunError("unexpected runner output after %r: %r" % (line, out[i:i + 1]))
            n = int(out[i].split(": ", 1)[1])
            items = []
            for k in range(n):
                entry = out[i + 1 + k].strip()
                path, _, classes = entry.rpartition("  (")
                items.append((path, classes.rstrip(")")))
            probes.append((scene, tuple(items)))
            i += 1 + n
        else:
            i += 1
    return probes


def describe(path):
    return "\n".join("    " + step for step in path) if path else "    (nothing: at the start)"


def sample(buttons):
    """The buttons to press on a screen. A long row of sibling buttons (a mode's level buttons)
    is pressed at both ends and in the middle: its buttons differ by their number, not by where
    they lead."""
    rows = {}
    for b in buttons:
        rows.setdefault(b.rpartition("/")[0], []).append(b)
    out = []
    for row in rows.values():
        if len(row) > ROW_SAMPLE:
            picks = sorted({0, 1, len(row) // 2, len(row) - 2, len(row) - 1})
            row = [row[i] for i in picks]
        out += row
    return out


def has_button(items):
    return any("Button" in classes.split(", ") for _, classes in items)


def shown_ui(runner, content, lines):
    """The UI objects that are up at the end of a script, as `tree` prints them."""
    _, tree = raw_run(runner, content, lines + ["tree"])
    shown = [l.strip() for l in tree.splitlines()
             if "  active  [" in l and ("Canvas" in l or "RectTransform" in l)]
    return "\n".join("    " + l for l in shown[:60])


def walk(runner, content, start_scene, start, verbose):
    """Walk one start. Return (number of screens, number of runs, list of dead-end reports).

    A screen is the set of elements a finger could press. Two faults are reported: a screen
    with no button and no timer that leads on (stuck), and a screen from which no button and no
    waiting ever leads to another scene (a trap: its buttons only lead to each other, like a
    camera toggle over a hidden failure panel). A trap can only be judged on screens whose
    every way was followed; the walk's bounds leave the rest unjudged.
    """
    EXIT = "another scene"
    queue = [([], 0, None)]  # (steps as console lines, ways followed, key of the screen before)
    screens = {}  # key -> {"path": lines, "to": set of keys, "open": ways not followed}
    dead = []
    runs = 0
    while queue and runs < MAX_RUNS:
        path, ways, parent = queue.pop(0)
        probes = run(runner, content, start + path + PROBE)
        runs += 1
        if parent is not None:
            screens[parent]["open"] -= 1
        if not probes:
            raise RunError("no probe in the output of:\n" + describe(start + path))
        scene, items = probes[-1]
        # Screens without a button are told apart by their way here: a logo and the loading
        # screen after it look alike, and each needs its own timer.
        key = EXIT if scene != start_scene else (
            (scene, tuple(p for p, _ in items)) if has_button(items) else (scene, (), tuple(path)))
        if parent is not None:
            screens[parent]["to"].add(key)
        if key == EXIT or key in screens:
            continue  # another scene is checked on its own
        node = screens[key] = {"path": path, "to": set(), "open": 0}
        if verbose:
            print("  %s: screen %d, %d pressable after %d ways" % (start_scene, len(screens),
                                                                  len(items), ways))
        children = []
        if not has_button(items):
            # No button to press (driving controls lead off no screen): a timer has to lead on.
            waits = []
            for _ in range(WAIT_LIMIT):
                waits += ["seconds 1"] + PROBE
            probes = run(runner, content, start + path + waits)
            runs += 1
            for k, (s, its) in enumerate(probes):
                if s != start_scene or has_button(its):
                    children.append(path + ["seconds %d" % (k + 1)])
                    break
            else:
                dead.append("a screen of %s with no button to press, and %d s of waiting "
                            "change nothing; reached by:\n%s\n  shown then:\n%s" % (
                                start_scene, WAIT_LIMIT, describe(start + path),
                                shown_ui(runner, content, start + path)))
                node["stuck"] = True
        elif ways < MAX_STEPS:
            for ref in sample([r for r, c in items if "Button" in c.split(", ")]):
                children.append(path + ["click " + quote(ref), "seconds %g" % AFTER_CLICK])
            children.append(path + ["seconds %g" % RUN_ON])
        else:
            node["open"] = 1  # at the bound: not judged
        for c in children:
            node["open"] += 1
            queue.append((c, ways + 1, key))

    # Traps: screens whose every way was followed and none leads, however far, to a scene load.
    can_leave = {k for k, n in screens.items() if n["open"] > 0 or EXIT in n["to"]}
    changed = True
    while changed:
        changed = False
        for k, n in screens.items():
            if k not in can_leave and n["to"] & can_leave:
                can_leave.add(k)
                changed = True
    traps = [k for k, n in screens.items() if k not in can_leave and not n.get("stuck")]
    if traps and not dead:  # the ways to a stuck screen are no news
        k = min(traps, key=lambda t: len(screens[t]["path"]))
        buttons = [p for p in k[1]]
        dead.append("a screen of %s whose buttons and timers never lead on to another scene "
                    "(%d such screens); its pressable elements: %s; reached by:\n%s\n  shown "
                    "then:\n%s" % (start_scene, len(traps), ", ".join(buttons) or "none",
                                    describe(start + screens[k]["path"]),
                                    shown_ui(runner, content, start + screens[k]["path"])))
    return len(screens), runs, dead


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("runner")
    ap.add_argument("--content", default=None)
    ap.add_argument("--jobs", type=int, default=3)
    ap.add_argument("--verbose", action="store_true")
    args = ap.parse_args()
    content = args.content or os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..",
                                           "content")
    scene_dir = os.path.join(content, "scenes")
    scenes = sorted(f[:-5] for f in os.listdir(scene_dir) if f.endswith(".json"))
    if not scenes:
        print("no scenes under %s" % scene_dir)
        return 1
    starts = []
    for s in scenes:
        starts.append((s, "a plain load of %s" % s, ["scene " + s]))
        for what, lines in EXTRA_STARTS.get(s, []):
            starts.append((s, what, lines))

    failed = 0
    with concurrent.futures.ThreadPoolExecutor(max_workers=max(1, args.jobs)) as pool:
        jobs = [(s, what, pool.submit(walk, args.runner, content, s, lines, args.verbose))
                for s, what, lines in starts]
        for s, what, job in jobs:
            try:
                screens, runs, dead = job.result()
            except (RunError, subprocess.TimeoutExpired, OSError) as e:
                failed += 1
                print("FAIL %s (%s): the walk could not run:\n  %s" % (s, what, e))
                continue
            status = "ok" if not dead else "FAIL"
            print("%s %s (%s): %d screens, %d runs" % (status, s, what, screens, runs))
            for d in dead:
                print("  dead end: " + d)
            failed += 1 if dead else 0
    print("%d of %d walks found a dead end or could not run" % (failed, len(starts)))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
