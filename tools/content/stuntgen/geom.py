"""Track geometry: boxes, ramps and camera placement (metres; y up, z forward)."""

import math

from .core import Obj

# The wedge collider is centred on its object: its floor lies at y = -height/2 and its top rises
# along +z from the floor at the back (z = -length/2) to +height/2 at the front.
RAMP_DEG = 20.0


def look_euler(frm, to):
    """Euler angles (degrees) that turn +z from `frm` towards `to` (no roll)."""
    dx, dy, dz = (to[0] - frm[0], to[1] - frm[1], to[2] - frm[2])
    yaw = math.degrees(math.atan2(dx, dz))
    flat = math.hypot(dx, dz)
    pitch = -math.degrees(math.atan2(dy, flat))
    return (round(pitch, 2), round(yaw, 2), 0.0)


def visual(name, primitive, size, material, pos=(0, 0, 0), euler=None, color=None):
    """A drawn shape of full extents `size` (a child object scaled to the size)."""
    o = Obj(name, pos=pos, euler=euler, scale=size)
    f = {"primitive": primitive, "material": material}
    if color is not None:
        f["color"] = color
        f["override_color"] = True
    o.c("MeshRenderer", **f)
    return o


def solid_box(name, center, size, material, tag=None, euler=None, friction=None):
    """A static box: collider of `size` at `center`, drawn with `material`."""
    o = Obj(name, tag=tag, pos=center, euler=euler)
    f = {"size": size, "is_trigger": False}
    if friction is not None:
        f["friction"] = friction
    o.c("BoxCollider", **f)
    o.add(visual("Mesh", "box", size, material))
    return o


def ramp(name, floor_center, length, height, width, material, down=False, tag=None):
    """A ramp whose floor is centred at floor_center. Rising along +z, or (down=True) falling
    along +z from `height` to 0."""
    x, y, z = floor_center
    o = Obj(name, tag=tag, pos=(x, y + height / 2.0, z), euler=(0, 180, 0) if down else None)
    o.c("WedgeCollider", size=(width, height, length), is_trigger=False, friction=0.8)
    o.add(visual("Mesh", "wedge", (width, height, length), material,
                 pos=(0, 0, 0)))
    return o


def ramp_height(length, deg=RAMP_DEG):
    return length * math.tan(math.radians(deg))


def trigger(name, center, size, tag=None, active=True):
    """A trigger zone (no drawing)."""
    o = Obj(name, tag=tag, pos=center, active=active)
    o.c("BoxCollider", size=size, is_trigger=True)
    return o


def marker(name, pos, euler=None, tag=None, active=True):
    return Obj(name, tag=tag, pos=pos, euler=euler, active=active)


def camera(name, pos, look_at, depth, fov=60.0, active=True, enabled=True):
    o = Obj(name, pos=pos, euler=look_euler(pos, look_at), active=active)
    o.c("Camera", enabled, field_of_view=fov, depth=float(depth), near_clip=0.3,
        far_clip=2000.0)
    return o
