"""What every level file holds, read as the game loads it: three stars, coins, a finish, a
fly-over, the start camera and a drive path the bot can follow; and, over all levels, every tag
that the level code reacts to. (Whether the bot can finish a level is the `levels` test's.)"""

import glob
import json
import os
import unittest

REPO = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", "..", ".."))
CONTENT = os.path.join(REPO, "content")

# The tags the car's handlers, the failure zones and the checkpoints react to.
TAGS = {"coin", "star", "lifeheart", "checkpoint", "reset", "grip", "gg", "lose", "sideon",
        "rigidon", "rigidoff", "dancestart", "start_stunt", "End_stunt", "stunton", "stuntoff",
        "Finish", "Hurdle", "Barrier", "Spidy", "spwan", "321"}
# Components the level code reacts to by class rather than by tag.
CLASSES = {"GCFailScript", "cpgetter", "endpartiii", "chk_triggers", "DrivePath"}


def load(path):
    with open(path) as f:
        return json.load(f)


_prefab_tags = {}


def tag_of(o):
    if "tag" in o:
        return o["tag"]
    if "prefab" in o:
        p = o["prefab"]
        if p not in _prefab_tags:
            _prefab_tags[p] = load(os.path.join(CONTENT, p)).get("tag")
        return _prefab_tags[p]
    return None


def classes_of(o):
    out = {c["class"] for c in o.get("components", [])}
    if "prefab" in o:
        out |= {c["class"] for c in load(os.path.join(CONTENT, o["prefab"])).get("components", [])}
    return out


def walk(o):
    yield o
    for c in o.get("children", []):
        yield from walk(c)


def levels():
    return sorted(glob.glob(os.path.join(CONTENT, "levels", "*.json")))


class Levels(unittest.TestCase):
    def test_the_modes_hold_their_levels(self):
        names = [os.path.basename(p) for p in levels()]
        self.assertEqual(sum(n.startswith("stunts_") for n in names), 20)
        self.assertEqual(sum(n.startswith("deadly_") for n in names), 20)
        self.assertEqual(sum(n.startswith("megaramp_") for n in names), 15)

    def test_every_level_holds_what_a_run_needs(self):
        for path in levels():
            with self.subTest(level=os.path.basename(path)):
                root = load(path)
                objs = list(walk(root))
                tags = [tag_of(o) for o in objs]
                self.assertEqual(tags.count("star"), 3)
                self.assertGreater(tags.count("coin"), 0)
                self.assertEqual(tags.count("Finish"), 1)
                names = {o.get("name") for o in objs}
                self.assertTrue({"ani cams", "new_qv_camera ani track"} & names)
                self.assertIn("Start Camera", names)
                self.assertIn("Car Pos", names)
                path_ = [c for c in root.get("components", []) if c["class"] == "DrivePath"]
                self.assertEqual(len(path_), 1)
                f = path_[0]["fields"]
                n = len(f["points"])
                self.assertGreater(n, 10)
                self.assertEqual([len(f[k]) for k in ("speeds", "nitro", "air")], [n, n, n])
                zs = [p[2] for p in f["points"]]
                self.assertEqual(zs, sorted(zs), "the path runs forward")

    def test_the_first_stunts_and_deadly_levels_fly_waypoints(self):
        # Only the waypoint fly-over offers the skip button, and only on these two levels.
        for name in ("stunts_01.json", "deadly_01.json"):
            objs = walk(load(os.path.join(CONTENT, "levels", name)))
            self.assertIn("new_qv_camera ani track", {o.get("name") for o in objs}, name)

    def test_every_tag_and_zone_the_level_code_knows_is_used(self):
        tags, classes = set(), set()
        for path in levels():
            for o in walk(load(path)):
                tags.add(tag_of(o))
                classes |= classes_of(o)
        self.assertEqual(TAGS - tags, set())
        self.assertEqual(CLASSES - classes, set())


if __name__ == "__main__":
    unittest.main()
