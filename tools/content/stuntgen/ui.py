"""Screen-space UI pieces: canvases, panels, labels, images and buttons.

Layout is given as an anchor point of the parent (0..1 each way, origin bottom-left), a centre
offset from it in pixels and a size; `fill` stretches over the parent.
"""

from .core import Obj, Bind

# Colours of the game's UI.
WHITE = (1, 1, 1, 1)
BLACK = (0, 0, 0, 1)
DIM = (0, 0, 0, 0.6)
YELLOW = (1, 0.85, 0.1, 1)
RED = (0.9, 0.15, 0.1, 1)
GREEN = (0.2, 0.8, 0.3, 1)
BLUE = (0.15, 0.45, 0.95, 1)
ORANGE = (1, 0.55, 0.1, 1)
GREY = (0.3, 0.3, 0.35, 1)
GREY_TEXT = (0.75, 0.8, 0.9, 1)  # captions beside the numbers they name


def _rect(anchor, pos, size):
    ax, ay = anchor
    x, y = pos
    w, h = size
    return {
        "anchor_min": (float(ax), float(ay)),
        "anchor_max": (float(ax), float(ay)),
        "offset_min": (float(x - w / 2.0), float(y - h / 2.0)),
        "offset_max": (float(x + w / 2.0), float(y + h / 2.0)),
    }


def _fill(margin=0):
    return {
        "anchor_min": (0.0, 0.0),
        "anchor_max": (1.0, 1.0),
        "offset_min": (float(margin), float(margin)),
        "offset_max": (float(-margin), float(-margin)),
    }


def place(o, anchor=(0.5, 0.5), pos=(0, 0), size=(100, 100)):
    return o.c("RectTransform", **_rect(anchor, pos, size))


def canvas(name, sort=0, active=True):
    return Obj(name, active=active).c("Canvas", sort_order=sort)


def group(name, anchor=(0.5, 0.5), pos=(0, 0), size=(100, 100), fill=False, active=True):
    """A layout rectangle without a picture (a container of other elements)."""
    o = Obj(name, active=active)
    o.c("RectTransform", **(_fill() if fill else _rect(anchor, pos, size)))
    return o


def panel(name, color=DIM, anchor=(0.5, 0.5), pos=(0, 0), size=(600, 400), fill=False,
          active=True, sprite="panel"):
    o = Obj(name, active=active)
    o.c("RectTransform", **(_fill() if fill else _rect(anchor, pos, size)))
    o.c("Image", sprite=sprite, color=color, raycast_target=True)
    return o


def image(name, sprite, anchor=(0.5, 0.5), pos=(0, 0), size=(64, 64), color=WHITE, fill=None,
          active=True, hit=False):
    o = Obj(name, active=active)
    o.c("RectTransform", **_rect(anchor, pos, size))
    f = {"sprite": sprite, "color": color, "raycast_target": hit}
    if fill is not None:
        f["fill_amount"] = float(fill)
    o.c("Image", **f)
    return o


def label(name, text, anchor=(0.5, 0.5), pos=(0, 0), size=(300, 50), font=28, color=WHITE,
          align="center", active=True):
    o = Obj(name, active=active)
    o.c("RectTransform", **_rect(anchor, pos, size))
    o.c("Text", text=text, font_size=font, color=color, alignment=align, raycast_target=False)
    return o


def button(name, text, clicks, anchor=(0.5, 0.5), pos=(0, 0), size=(220, 70), color=BLUE,
           active=True, font=26, sprite="button"):
    """A button with its label as child "Label"; clicks is a list of Bind."""
    o = Obj(name, active=active)
    o.c("RectTransform", **_rect(anchor, pos, size))
    o.c("Image", sprite=sprite, color=color, raycast_target=True)
    o.c("Button", interactable=True, on_click=list(clicks))
    lab = Obj("Label")
    lab.c("RectTransform", **_fill())
    lab.c("Text", text=text, font_size=font, color=WHITE, alignment="center",
          raycast_target=False)
    o.add(lab)
    return o


def slider(name, anchor=(0.5, 0.5), pos=(0, 0), size=(600, 30), value=0.0):
    o = Obj(name)
    o.c("RectTransform", **_rect(anchor, pos, size))
    o.c("Image", sprite="bar_back", color=GREY, raycast_target=False)
    o.c("Slider", min_value=0.0, max_value=1.0, value=float(value), whole_numbers=False,
        interactable=False, on_value_changed=[])
    return o


__all__ = ["place", "canvas", "group", "panel", "image", "label", "button", "slider", "Bind",
           "WHITE", "BLACK", "DIM", "YELLOW", "RED", "GREEN", "BLUE", "ORANGE", "GREY"]
