"""The customization items on the cars: paint, rims and spoilers of cars 0 to 9.

`fit(car, i)` is called by the car prefab builder (cars.build_car) on every car. It lets the
body take its colour from its shared material (so a paint set in the garage shows on the same
car in the level), and on cars 0 to 9 adds the rim and spoiler items and the three components
that show the saved items: `paint_on`, `rims_on`, `spolier_on`. The garage builds its models
from the same prefab trees, so both scenes show the same items.

Paint item 0 is the car's own colour; the others come from PALETTE. Rim item 0 is the plain
hub, spoiler item 0 the car's own look (its stock wing when it has one, else none).
"""

from .core import Obj, Prefab
from .geom import visual

LAST_CUSTOMIZABLE = 9

# Paint items 1.. (item 0 is the car's own colour; its entry here is a stand-in).
PALETTE = [
    (1.0, 1.0, 1.0), (0.85, 0.08, 0.08), (0.1, 0.35, 0.95), (0.98, 0.82, 0.1),
    (0.1, 0.75, 0.3), (0.96, 0.96, 0.96), (0.06, 0.06, 0.07), (1.0, 0.5, 0.05),
    (0.5, 0.15, 0.75), (0.95, 0.35, 0.65),
]
PAINT_NAMES = ["FACTORY", "RED", "BLUE", "YELLOW", "GREEN", "WHITE", "BLACK", "ORANGE",
               "PURPLE", "PINK"]

# Rim items: (name, colour, diameter in metres).
RIMS = [
    ("PLAIN", (0.35, 0.35, 0.38), 0.40), ("SILVER", (0.78, 0.8, 0.84), 0.46),
    ("GOLD", (0.9, 0.72, 0.2), 0.46), ("BLACK", (0.08, 0.08, 0.09), 0.50),
    ("RED", (0.85, 0.1, 0.1), 0.48), ("BLUE", (0.15, 0.4, 0.95), 0.48),
    ("BRONZE", (0.65, 0.42, 0.2), 0.52), ("CHROME", (0.93, 0.95, 1.0), 0.55),
]

# Spoiler items 1.. : (name, wing width factor, height above the deck, wing depth, colour).
SPOILERS = [
    ("STOCK", None, None, None, None),
    ("LIP", 0.95, 0.02, 0.25, (0.08, 0.08, 0.08)),
    ("DUCKTAIL", 0.9, 0.10, 0.45, (0.12, 0.12, 0.14)),
    ("WING", 1.0, 0.35, 0.40, (0.05, 0.05, 0.05)),
    ("RACE", 1.08, 0.50, 0.50, (0.85, 0.1, 0.1)),
    ("GT", 1.12, 0.60, 0.60, (0.9, 0.9, 0.92)),
]


# The item shapes are small prefabs (one drawn object each), placed on every car by instances:
# a car then carries a line per shape in place of the whole shape.
PREFABS = {}  # prefab path -> root Obj


def _shape_file(kind, k, primitive, material, euler=None, scale=None):
    path = "prefabs/items/%s_%d.json" % (kind, k)
    if path not in PREFABS:
        root = Obj("%s %d" % (kind.title(), k), euler=euler, scale=scale)
        root.c("MeshRenderer", primitive=primitive, material=material)
        PREFABS[path] = root
    return path


def _shape(name, path, pos, scale=None):
    """An instance of an item shape at a place (at a size of its own when given)."""
    return Prefab(path, PREFABS[path], name=name, pos=pos, scale=scale)


def _color_of(obj):
    f = obj.comp("MeshRenderer")
    c = f.get("color")
    return tuple(c[:3]) if c else (1.0, 1.0, 1.0)


def fit(car, i):
    """Fit car i's customization items (see the module's note)."""
    body = car.find("Body")
    own = _color_of(body)
    # The body draws with its shared material's colour (declared with the car's own colour).
    body.set_fields("MeshRenderer", override_color=False)
    if i > LAST_CUSTOMIZABLE:
        return
    w, bh, l = body.scale
    deck = body.pos[1] + bh / 2.0

    car.c("paint_on", carnumber=i, material=body.comp("MeshRenderer")["material"],
          colorofcars=[c + (1.0,) for c in PALETTE], factory=own + (1.0,))

    wheels = [wh for wh in car.find("Wheels").children]
    rims = car.child("Rims")
    tires = []
    for k, (name, colour, dia) in enumerate(RIMS):
        r = rims.child("Rim %d" % k, active=(k == 0))
        hub = _shape_file("rim", k, "cylinder", "rim_%d" % k, euler=(0, 0, 90),
                          scale=(dia, 0.30, dia))
        for wh in wheels:
            r.add(_shape(wh.name.replace("Wheel", "Hub"), hub, wh.pos))
        tires.append(r)
    car.c("rims_on", tires=tires, carnumber=i)

    spoilers = car.child("Spoilers")
    items = []
    for k, (name, wf, rise, depth, colour) in enumerate(SPOILERS):
        s = spoilers.child("Spoiler %d" % k, active=(k == 0))
        if k == 0:
            # The car's own look: its stock wing moves into the set as item 0.
            stock = [ch for ch in car.children if ch.name == "Spoiler"]
            if stock:
                car.children.remove(stock[0])
                stock[0].parent = None
                s.add(stock[0])
        else:
            z = -l / 2.0 + depth / 2.0 + 0.05
            part = _shape_file("spoiler", k, "box", "spoiler_%d" % k)
            s.add(_shape("Wing", part, (0, deck + rise, z), (w * wf, 0.07, depth)))
            if rise > 0.15:
                for side in (-1, 1):
                    s.add(_shape("Strut %s" % ("L" if side < 0 else "R"), part,
                                 (side * w * 0.3, deck + rise / 2.0, z), (0.06, rise, 0.12)))
        items.append(s)
    car.c("spolier_on", spolier=items, carnumber=i)


def materials():
    """The shared materials of the rim and spoiler items."""
    out = {"rim_%d" % k: list(colour) for k, (_, colour, _) in enumerate(RIMS)}
    for k, (_, _, _, _, colour) in enumerate(SPOILERS):
        if colour is not None:
            out["spoiler_%d" % k] = list(colour)
    return out


def materials_of(shape):
    """The shared material an item shape draws with."""
    name = shape.comp("MeshRenderer")["material"]
    return {name: materials()[name]}
