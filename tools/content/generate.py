#!/usr/bin/env python3
"""Write the game's scene and prefab files from the definitions in stuntgen/.

    python3 tools/content/generate.py            # write content/ and check it
    python3 tools/content/generate.py --check    # only check that content/ is up to date

Writes content/scenes/{StartUp,GameMode,MM,ZvMainMenu}.json, content/prefabs/** (cars and track
pieces) and content/levels/** (one prefab per level). Every component class, field and bound
operation used is then compared with the registration blocks in engine/ and game/, and what
the code does not register is listed (the scene loader would refuse it).
"""

import argparse
import json
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

from stuntgen import menu_extras  # noqa: E402
from stuntgen import core, cars, pieces, levels, gamemode, menus, registry, startup  # noqa: E402
from stuntgen import garage_items, garage_ui  # noqa: E402

REPO = os.path.abspath(os.path.join(HERE, "..", ".."))
CONTENT = os.path.join(REPO, "content")
# Folders this generator owns: everything in them is rewritten.
OWNED = ["prefabs", "levels"]
SCENES = ["GameMode.json", "MM.json", "ZvMainMenu.json", "StartUp.json"]
# Bindings with this component name act on the target object itself (the scene loader's rule).
OBJECT_BINDING = "GameObject"


def build():
    """Return {relative path: JSON data} for every file."""
    files = {}

    def write_prefab(path, root, mats=None):
        files[path] = core.prefab_json(root, mats)

    for path, root in pieces.PIECES.items():
        write_prefab(path, root, pieces.materials())
    for path, root in menus.prefabs().items():
        write_prefab(path, root)
    gm_roots = gamemode.build(write_prefab)
    mats = {}
    for m in (levels.materials(), gamemode.materials()):
        mats.update(m)
    sky = menu_extras.sky_materials()
    mats.update(sky)
    for path in list(files):
        if path.startswith("levels/"):
            files[path] = dict(files[path])
            files[path]["materials"] = levels.materials()
    files["scenes/GameMode.json"] = core.scene_json("GameMode", gm_roots, sky="sky_day",
                                                    materials=mats)
    files["scenes/MM.json"] = core.scene_json("MM", menus.mm_scene(), sky="sky_day",
                                              materials=sky)
    files["scenes/StartUp.json"] = core.scene_json("StartUp", startup.startup_scene(),
                                                   sky="sky_day", materials=sky)
    mroots, _, _ = menus.main_menu_scene()
    # The car items' shapes, made while the cars above were built.
    for path, root in garage_items.PREFABS.items():
        write_prefab(path, root, garage_items.materials_of(root))
    menu_mats = dict(sky)
    menu_mats.update(garage_ui.materials())
    files["scenes/ZvMainMenu.json"] = core.scene_json("ZvMainMenu", mroots, sky="sky_day",
                                                      materials=menu_mats)
    return files


def text_of(data):
    return core.json_text(data)


def check_registry(files):
    """List classes, fields and bound operations the code does not register."""
    classes = registry.scan([os.path.join(REPO, "engine"), os.path.join(REPO, "game")])
    problems = []

    def comps(obj, where):
        for c in obj.get("components", []):
            cls = c["class"]
            info = classes.get(cls)
            if info is None:
                problems.append("%s: %s: unknown component class '%s'" % (where, obj.get(
                    "name", obj.get("prefab")), cls))
                continue
            for f, v in c.get("fields", {}).items():
                if f not in info.fields:
                    problems.append("%s: %s: field '%s' of %s: not registered" % (
                        where, obj.get("name", obj.get("prefab")), f, cls))
                vals = v if isinstance(v, list) else [v]
                for b in vals:
                    if isinstance(b, dict) and "op" in b:
                        if b.get("component") == OBJECT_BINDING:
                            # Acts on the target object itself: show or hide it.
                            if b["op"] != "SetActive" or not isinstance(b.get("arg"), bool):
                                problems.append("%s: %s: object binding '%s' takes SetActive "
                                                "with true or false" % (where, obj.get("name"),
                                                                        b["op"]))
                            continue
                        bc = classes.get(b.get("component", ""))
                        if b.get("component") and bc is None:
                            problems.append("%s: binding class '%s' unknown" % (where,
                                                                                b["component"]))
                        elif bc is not None and b["op"] not in bc.ops:
                            problems.append("%s: %s: binding op '%s' not registered on %s" % (
                                where, obj.get("name"), b["op"], b["component"]))
        for ch in obj.get("children", []):
            comps(ch, where)
        for path, patch in obj.get("overrides", {}).items():
            comps(dict(patch, name=path), where)

    for path, data in sorted(files.items()):
        if path.startswith("scenes/"):
            for o in data["objects"]:
                comps(o, path)
        else:
            comps(data, path)
    return problems


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--check", action="store_true", help="fail when content/ is out of date")
    ap.add_argument("--quiet", action="store_true")
    args = ap.parse_args()
    files = build()
    stale = []
    for rel, data in files.items():
        p = os.path.join(CONTENT, rel)
        old = open(p, encoding="utf-8").read() if os.path.exists(p) else None
        if old != text_of(data):
            stale.append(rel)
    extra = []
    for d in OWNED:
        base = os.path.join(CONTENT, d)
        for dirpath, _, names in os.walk(base):
            for n in names:
                rel = os.path.relpath(os.path.join(dirpath, n), CONTENT)
                if n.endswith(".json") and rel not in files:
                    extra.append(rel)
    if args.check:
        for rel in stale:
            print("out of date: content/" + rel)
        for rel in extra:
            print("not generated: content/" + rel)
        return 1 if stale or extra else 0
    for rel in extra:
        os.remove(os.path.join(CONTENT, rel))
    written = []
    for rel, data in sorted(files.items()):
        core.write_json(os.path.join(CONTENT, rel), data, written)
    problems = check_registry(files)
    if not args.quiet:
        print("wrote %d files (%d changed, %d removed)" % (len(written), len(stale), len(extra)))
        if problems:
            print("not (yet) registered by the code:")
            for p in problems:
                print("  " + p)
    return 0


if __name__ == "__main__":
    sys.exit(main())
