"""Track pieces as prefabs: pickups, zones, obstacles and hazards.

Every piece is a prefab file under content/prefabs/; a level places it by path with its own
position (and, for zones, its own tag and size). The tags are the ones the car's handlers know:
"coin", "star", "lifeheart", "checkpoint", "reset", "grip", "gg", "lose", "sideon", "rigidon",
"rigidoff", "dancestart", "start_stunt", "End_stunt", "stunton", "stuntoff", "Finish",
"Hurdle", "Barrier"; failure zones carry the failure controller `GCFailScript` and react to
"Player" and "Spidy".
"""

from .core import Obj, Prefab
from .geom import visual

PIECES = {}  # prefab path -> root Obj


def _piece(path):
    def deco(fn):
        PIECES[path] = fn()
        return fn
    return deco


def _trigger(o, size):
    o.c("BoxCollider", size=size, is_trigger=True)
    return o


@_piece("prefabs/pieces/coin.json")
def _coin():
    o = _trigger(Obj("Coin", tag="coin"), (1.8, 1.8, 1.8))
    o.add(visual("Mesh", "cylinder", (1.1, 0.12, 1.1), "coin", euler=(90, 0, 0)))
    return o


@_piece("prefabs/pieces/star.json")
def _star():
    o = _trigger(Obj("Star", tag="star"), (2.2, 2.2, 2.2))
    o.add(visual("Mesh", "sphere", (1.3, 1.3, 0.4), "star"))
    o.add(visual("Glow", "sphere", (1.8, 1.8, 1.8), "star_glow"))
    return o


@_piece("prefabs/pieces/lifeheart.json")
def _heart():
    o = _trigger(Obj("Heart", tag="lifeheart"), (2.0, 2.0, 2.0))
    o.add(visual("Mesh", "sphere", (1.2, 1.1, 0.5), "heart"))
    return o


@_piece("prefabs/pieces/zone.json")
def _zone():
    """A plain trigger zone; the level gives it its tag and size."""
    return _trigger(Obj("Zone"), (16, 8, 2))


@_piece("prefabs/pieces/checkpoint.json")
def _checkpoint():
    o = _trigger(Obj("Checkpoint", tag="checkpoint"), (16, 8, 2))
    o.add(visual("Post L", "box", (0.4, 5, 0.4), "checkpoint", pos=(-7.5, 0, 0)))
    o.add(visual("Post R", "box", (0.4, 5, 0.4), "checkpoint", pos=(7.5, 0, 0)))
    o.add(visual("Banner", "box", (15.4, 0.8, 0.2), "checkpoint", pos=(0, 2.3, 0)))
    return o


@_piece("prefabs/pieces/finish.json")
def _finish():
    o = _trigger(Obj("Finish", tag="Finish"), (18, 8, 3))
    o.add(visual("Post L", "box", (0.6, 7, 0.6), "finish_post", pos=(-8.5, 0.5, 0)))
    o.add(visual("Post R", "box", (0.6, 7, 0.6), "finish_post", pos=(8.5, 0.5, 0)))
    o.add(visual("Banner", "box", (17.6, 1.4, 0.3), "finish_banner", pos=(0, 3.3, 0)))
    o.add(visual("Line", "box", (16, 0.02, 1.2), "finish_banner", pos=(-0.0, -3.98, 0)))
    return o


@_piece("prefabs/pieces/hurdle.json")
def _hurdle():
    o = Obj("Hurdle", tag="Hurdle")
    o.c("BoxCollider", size=(3.0, 1.4, 0.8), is_trigger=False)
    o.add(visual("Mesh", "box", (3.0, 1.4, 0.8), "hurdle"))
    o.add(visual("Stripe", "box", (3.02, 0.3, 0.82), "hurdle_stripe"))
    return o


@_piece("prefabs/pieces/barrier.json")
def _barrier():
    """A guard rail; the level stretches it with the collider's size."""
    o = Obj("Barrier", tag="Barrier")
    o.c("BoxCollider", size=(0.6, 1.2, 20.0), is_trigger=False)
    o.add(visual("Mesh", "box", (0.6, 1.2, 20.0), "barrier"))
    return o


@_piece("prefabs/pieces/failzone.json")
def _failzone():
    """A failure zone (a pit): the car entering it costs a life or opens the revive offer."""
    o = _trigger(Obj("Fail Zone"), (40, 6, 40))
    o.c("GCFailScript", FailPanel=None, rcpanel=None, vhcam=None, revivefill=None, Speed=0.035)
    return o


@_piece("prefabs/pieces/spidy.json")
def _spidy():
    """A loose crate tagged "Spidy": knocked into a failure zone it fails the level at once."""
    o = Obj("Spidy", tag="Spidy")
    o.c("RigidBody", mass=150.0, drag=0.1, angular_drag=0.5, use_gravity=True, kinematic=False)
    o.c("BoxCollider", size=(1.6, 1.6, 1.6), is_trigger=False)
    o.add(visual("Mesh", "box", (1.6, 1.6, 1.6), "spidy"))
    return o


@_piece("prefabs/pieces/cp_marker.json")
def _cp_marker():
    """A saved-point checkpoint (`cpgetter`): its flag shows until the car passes it."""
    o = _trigger(Obj("Saved Point"), (16, 8, 2))
    flag = o.child("Flag")
    flag.add(visual("Pole", "cylinder", (0.25, 6, 0.25), "cp_flag_pole", pos=(8.5, 0, 0)))
    flag.add(visual("Cloth", "box", (2.0, 1.2, 0.05), "cp_flag", pos=(9.5, 2.4, 0)))
    o.c("cpgetter", NExtcp=None, thiscp=flag, dummy=o, pointsavedtext=None, cpsound=None)
    return o


def piece(path, name=None, pos=None, euler=None, tag=None, size=None, active=None):
    """Place a piece: a prefab instance with its own position, tag and (zone) size."""
    p = Prefab(path, PIECES[path], name=name, pos=pos, euler=euler, tag=tag, active=active)
    if size is not None:
        p.patch("BoxCollider", size=size)
    return p


def materials():
    return {
        "coin": [1.0, 0.8, 0.1], "star": [1.0, 0.9, 0.2], "star_glow": [1.0, 1.0, 0.6, 0.3],
        "heart": [0.95, 0.1, 0.25], "checkpoint": [0.1, 0.7, 1.0],
        "finish_post": [0.9, 0.9, 0.9], "finish_banner": [0.1, 0.1, 0.1],
        "hurdle": [0.95, 0.4, 0.05], "hurdle_stripe": [1.0, 1.0, 1.0],
        "barrier": [0.75, 0.75, 0.8], "spidy": [0.55, 0.1, 0.1],
        "cp_flag_pole": [0.8, 0.8, 0.8], "cp_flag": [0.1, 0.9, 0.3],
    }
