"""The scenes around the gameplay scene: "MM" (the loading screen back to the main menu) and a
first, minimal "ZvMainMenu" (a play button that shows the loading screen of "GameMode")."""

from .core import Obj, Bind, CRef
from .ui import canvas, panel, label, slider, button, group, BLUE, GREEN, WHITE
from . import garage_ui, menu_extras


class MenuCtx:
    """What the builders of the main menu share: the scene's roots, the menu canvas and its
    panels by key ("main", "carsel", "settings", ...). The menu builds its own panels first;
    the garage (`garage_ui.build`) and the rewards, profile and settings (`menu_extras.build`)
    then fill the panels they own and add their own roots."""

    def __init__(self, roots, ui):
        self.roots = roots
        self.canvas = ui
        self.panels = {}

    def panel(self, key, name, **kw):
        """The panel under that key; made (inactive, full screen) under the canvas if missing."""
        if key not in self.panels:
            kw.setdefault("fill", True)
            kw.setdefault("active", False)
            self.panels[key] = self.canvas.add(panel(name, **kw))
        return self.panels[key]


def loading_screen(name, component, next_scene, speed, active=True, enabled=True):
    """A full-screen loading panel: title, bar (slider 0..1) and percentage label."""
    scr = panel(name, fill=True, color=(0.05, 0.05, 0.1, 1), active=active)
    scr.add(label("Title", "LOADING", anchor=(0.5, 0.6), size=(600, 90), font=54))
    bar = scr.add(slider("Bar", anchor=(0.5, 0.4), size=(700, 34)))
    pct = scr.add(label("Percent", "0%", anchor=(0.5, 0.32), size=(200, 50), font=30))
    scr.c(component, enabled, Next_Scene=next_scene, slider=CRef(bar, "Slider"),
          displayText=CRef(pct, "Text"), Speed=float(speed))
    return scr


def mm_scene():
    ui = canvas("Canvas", sort=0)
    # `Loading` grows its bar by Speed x time scale / 100 per frame: 2 fills it in 50 frames.
    ui.add(loading_screen("Loading Screen", "Loading", "ZvMainMenu", 2.0))
    return [ui]


def main_menu_scene():
    rv = Obj("RewardedVideo").c("RewardedVideo")
    ads = Obj("Ads").c("Adscaller")
    ui = canvas("Canvas", sort=0)
    menu = ui.add(panel("Main Menu", fill=True, color=(0.1, 0.15, 0.3, 1)))
    menu.add(label("Title", "STUNT DRIVE", anchor=(0.5, 0.7), size=(900, 120), font=80))
    # `LoadingGP` grows its bar by Speed per frame: 0.02 fills it in 50 frames.
    loader = ui.add(loading_screen("Loading GP", "LoadingGP", "GameMode", 0.02, active=False))
    # Play shows the loading screen, whose loader then starts on its first frame.
    menu.add(button("Play", "PLAY", [Bind(loader, "GameObject", "SetActive", True)],
                    anchor=(0.5, 0.4), size=(320, 100), color=GREEN, font=40))
    roots = [rv, ads, ui]
    ctx = MenuCtx(roots, ui)
    ctx.panels["main"] = menu
    garage_ui.build(ctx)
    menu_extras.build(ctx)
    return roots, loader, menu
