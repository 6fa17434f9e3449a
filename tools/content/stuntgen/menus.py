"""The scenes around the gameplay scene: "MM" (the loading screen back to the main menu) and the
main menu "ZvMainMenu": its panels, level buttons, daily-rewards window and loading screen."""

from .core import Obj, Prefab, Bind, CRef
from .ui import (canvas, panel, label, image, slider, button, group, BLUE, GREEN, WHITE, YELLOW,
                 ORANGE, RED, GREY, DIM)
from .geom import camera
from . import garage_ui, level_defs, menu_extras

# The menu's modes, in the order of GLHCI's level-button lists: (key, title, button colour).
# The time trial plays the deadly levels.
MODES = {
    "stunts": ("STUNTS", ORANGE),
    "deadly": ("DEADLY", RED),
    "timetrial": ("TIME TRIAL", (0.55, 0.2, 0.85, 1)),
    "megaramp": ("MEGA RAMP", BLUE),
}
# Star key prefix of each mode's buttons (stars_levelbtn.mode).
STAR_PREFIX = {"stunts": 0, "deadly": 1, "megaramp": 2, "timetrial": 3}
# Children of a level button, by index: 0 is the selection highlight and 11 (on the deadly
# buttons) the badge that the time trial hides.
LEVEL_BUTTON_CHILDREN = ("Highlight", "Caption", "Number", "Slot 1", "Slot 2", "Slot 3",
                         "Star 1", "Star 2", "Star 3", "Skull", "Lock", "Badge")


class MenuCtx:
    """What the builders of the main menu share. The menu builds its own panels first; the
    garage (`garage_ui.build`) and the rewards, profile and settings (`menu_extras.build`) then
    fill the panels they own and add their own roots.

    - `roots`: the scene's root objects (append your own).
    - `canvas`: the menu canvas (1280 x 720 reference screen).
    - `panels`: panels by key; `panel(key, name)` returns one or makes it (inactive, full
      screen, appended to the canvas). Made by the menu: "main" (`MainPanel`), "mode"
      (`modeselection`), "level" (`careerlevelPanel`), "carsel" (`carselectionpanel`: a title
      and the Play and Back buttons; fill the rest), "settings" (`settingpanel`: a title and
      its Back button calling `GLHCI.settingback`), "quit" (`QuitPanel`), "comingsoon"
      (`comngsoon`), "daily" (the daily-rewards window), "loading" (the loading screen of
      "GameMode").
    - `glhci`: the object carrying `GLHCI` (bind menu operations to it:
      `Bind(ctx.glhci, "GLHCI", "carselectionback")`).
    - `coin_label`: the object of the coin balance label (`GLHCI.Cashin`, its Text).
    - `play_button`: the car-selection panel's play button. Its clicks run `GLHCI.carselected`
      and show the loading screen; `add_play_binding(bind)` puts a binding before them (the
      garage's `carsel.ModleSelctionBtn`, which saves the car).
    - `main_buttons`: the main panel's button row (a group); `add_main_button(name, text,
      clicks)` adds a button to the row's free places.
    - `mainmenucam`, `carselectioncam`: the menu cameras (`GLHCI.mainmenucam`,
      `GLHCI.carselectioncam`); the car-selection camera is shown with the garage.
    - `ads`: the object carrying `Adscaller`; `rewarded_video`: the one carrying
      `RewardedVideo`.
    """

    def __init__(self, roots, ui):
        self.roots = roots
        self.canvas = ui
        self.panels = {}
        self.glhci = None
        self.coin_label = None
        self.play_button = None
        self.main_buttons = None
        self.mainmenucam = None
        self.carselectioncam = None
        self.ads = None
        self.rewarded_video = None
        self._main_slots = []

    def panel(self, key, name, **kw):
        """The panel under that key; made (inactive, full screen) under the canvas if missing."""
        if key not in self.panels:
            kw.setdefault("fill", True)
            kw.setdefault("active", False)
            self.panels[key] = self.canvas.add(panel(name, **kw))
        return self.panels[key]

    def add_play_binding(self, bind):
        """Run `bind` first when the car-selection panel's play button is clicked."""
        self.play_button.comp("Button")["on_click"].insert(0, bind)

    def add_main_button(self, name, text, clicks, color=BLUE):
        """Add a button to the main panel's row (its next free place); return it."""
        if not self._main_slots:
            raise ValueError("the main panel's button row is full")
        pos = self._main_slots.pop(0)
        return self.main_buttons.add(button(name, text, clicks, pos=pos, size=(200, 64),
                                            color=color, font=22))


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


def _put_first(parent, child):
    """Make `child` the first child of `parent` (bindings rely on child 0)."""
    parent.add(child)
    parent.children.remove(child)
    parent.children.insert(0, child)
    return child


# The level buttons are instances of one prefab, so the menu scene stays small with 20 buttons
# a mode (it is parsed once per menu load).
LEVEL_BUTTON = "prefabs/ui/level_button.json"


def _level_button_template():
    """The level button: locked (the scene's initial state), no highlight, no stars."""
    b = Obj("Level Button")
    b.c("RectTransform", anchor_min=(0.5, 0.5), anchor_max=(0.5, 0.5), offset_min=(-100.0, -60.0),
        offset_max=(100.0, 60.0))
    b.c("Image", sprite="button", color=BLUE, raycast_target=True)
    b.c("Button", interactable=False, on_click=[])
    # A yellow glow round the chosen button (drawn over its face, so half transparent).
    hl = b.add(image("Highlight", "frame", size=(216, 136), color=(1, 0.85, 0.1, 0.45),
                     active=False))
    # Mega-ramp buttons set its "selectedlvl" when chosen.
    hl.c("Animator", controller="selected_level", clip_events=[], event_times=[], length=0.0,
         loop=False, speed=1.0)
    b.add(label("Caption", "LEVEL", pos=(0, 28), size=(180, 24), font=16))
    b.add(label("Number", "1", pos=(0, 0), size=(180, 40), font=36))
    for k in range(3):
        b.add(image("Slot %d" % (k + 1), "star_empty", pos=(-40 + 40 * k, -36), size=(34, 34),
                    color=GREY))
    stars = [b.add(image("Star %d" % (k + 1), "star", pos=(-40 + 40 * k, -36), size=(34, 34),
                         color=YELLOW, active=False)) for k in range(3)]
    # The deadly mark: a red dot in the corner.
    b.add(image("Skull", "coin", anchor=(1, 1), pos=(-20, -20), size=(22, 22),
                color=(0.55, 0.02, 0.02, 1)))
    # The lock lies over the button and is itself the button of the level try (a rewarded
    # video opens the level for one run); it is hidden once the level is open.
    lock = b.add(panel("Lock", color=(0, 0, 0, 0.7), size=(200, 120), sprite="lock"))
    lock.c("Button", interactable=True, on_click=[])
    lock.add(label("Try", "TRY (VIDEO)", pos=(0, -38), size=(190, 30), font=18, color=YELLOW))
    b.add(label("Badge", "", anchor=(0.5, 1), pos=(0, -11), size=(140, 20), font=12,
                color=WHITE))
    assert tuple(c.name for c in b.children) == LEVEL_BUTTON_CHILDREN
    b.c("stars_levelbtn", star1=stars[0], star2=stars[1], star3=stars[2], level=0, mode=0)
    return b


_TEMPLATES = {}


def prefabs():
    """The menu's prefab files: {path: root}."""
    if not _TEMPLATES:
        _TEMPLATES[LEVEL_BUTTON] = _level_button_template()
    return _TEMPLATES


def level_button(mode, i, menu):
    """Level button i (level i + 1) of a mode; returns (button, lock)."""
    title, color = MODES[mode]
    col, row = i % 5, i // 5
    x, y = -460 + 230 * col, 198 - 132 * row
    b = Prefab(LEVEL_BUTTON, prefabs()[LEVEL_BUTTON], name="Level %d" % (i + 1))
    b.patch("RectTransform", offset_min=(x - 100.0, y - 60.0), offset_max=(x + 100.0, y + 60.0))
    b.patch("Image", color=color)
    b.patch("Button", on_click=[Bind(menu, "GLHCI", "LevelSelection", i + 1)])
    b.patch("stars_levelbtn", level=i + 1, mode=STAR_PREFIX[mode])
    b.override("Number", components=[("Text", {"text": str(i + 1)})])
    b.override("Lock", components=[("Button", {"on_click": [Bind(menu, "GLHCI",
                                                                  "LevelTry_Rewardvideo", i + 1)]})])
    b.override("Badge", components=[("Text", {"text": title})])
    if mode not in ("deadly", "timetrial"):
        b.override("Skull", active=False)
    return b, b.sub("Lock")


def main_menu_scene():
    rv = Obj("RewardedVideo").c("RewardedVideo")
    ads = Obj("Ads").c("Adscaller")
    menu = Obj("Menu")
    links = Obj("Links").c("PP_URL")
    daily_ctl = Obj("Daily Rewards")
    main_cam = camera("Main Menu Camera", (0, 2.2, -7), (0, 0.8, 0), depth=0.0)
    car_cam = camera("Car Selection Camera", (4, 1.8, -5), (0, 0.6, 0), depth=0.0, active=False)
    ui = canvas("Canvas", sort=0)
    roots = [rv, ads, menu, links, daily_ctl, main_cam, car_cam, ui]
    ctx = MenuCtx(roots, ui)
    ctx.glhci, ctx.ads, ctx.rewarded_video = menu, ads, rv
    ctx.mainmenucam, ctx.carselectioncam = main_cam, car_cam

    def show(obj, on=True):
        return Bind(obj, "GameObject", "SetActive", on)

    def op(name, arg=None):
        return Bind(menu, "GLHCI", name, arg)

    # -- main panel -----------------------------------------------------------------------
    main = ui.add(panel("Main Menu", fill=True, color=(0.1, 0.15, 0.3, 1)))
    ctx.panels["main"] = main
    main.add(label("Title", "STUNT DRIVE", anchor=(0.5, 0.8), size=(900, 120), font=80))
    main.add(button("Play", "PLAY", [op("OnPlay")], anchor=(0.5, 0.55), size=(340, 110),
                    color=GREEN, font=44))
    row = main.add(group("Buttons", anchor=(0.5, 0.28), size=(1200, 160)))
    ctx.main_buttons = row
    # Two rows of five places; the menu takes the first ones, the others are free.
    ctx._main_slots = [(-460 + 230 * k, 40) for k in range(5)] + \
                      [(-460 + 230 * k, -40) for k in range(5)]

    # -- mode selection ---------------------------------------------------------------------
    modes = ui.add(panel("Mode Selection", fill=True, color=(0.1, 0.12, 0.25, 1), active=False))
    ctx.panels["mode"] = modes
    modes.add(label("Title", "CHOOSE A MODE", anchor=(0.5, 0.85), size=(800, 90), font=56))

    # -- level selection --------------------------------------------------------------------
    levels = ui.add(panel("Level Selection", fill=True, color=(0.08, 0.1, 0.2, 1), active=False))
    levels.c("InterstitialAds", Call_InT=True)
    ctx.panels["level"] = levels
    counts = {"stunts": len(level_defs.STUNTS), "deadly": len(level_defs.DEADLY),
              "timetrial": len(level_defs.DEADLY), "megaramp": len(level_defs.MEGA)}
    groups, buttons, locks = {}, {}, {}
    for mode in ("deadly", "stunts", "timetrial", "megaramp"):
        g = levels.add(group({"deadly": "Deadly Levels", "stunts": "Stunts Levels",
                              "timetrial": "Time Trial Levels",
                              "megaramp": "Mega Ramp Levels"}[mode],
                             fill=True, active=(mode == "stunts")))
        g.add(label("Title", MODES[mode][0] + " LEVELS", anchor=(0.5, 0.92), size=(800, 70),
                    font=44))
        if mode == "deadly":
            # The time trial plays on the deadly buttons, under its own title.
            tt_title = g.add(label("Time Trial Title", "TIME TRIAL LEVELS", anchor=(0.5, 0.92),
                                   size=(800, 70), font=44, active=False))
        groups[mode] = g
        made = [level_button(mode, i, menu) for i in range(counts[mode])]
        # Four rows clear of the title above and the Back and Select buttons below.
        grid = g.add(group("Buttons", anchor=(0.5, 0.5), size=(1180, 520)))
        for b, _ in made:
            grid.add(b)
        buttons[mode] = [CRef(b, "Button") for b, _ in made]
        locks[mode] = [lk for _, lk in made]
    select = levels.add(button("Select", "SELECT", [op("levl_select_btn"), op("carselec_on")],
                               anchor=(0.85, 0.065), size=(260, 80), color=GREEN, font=32,
                               active=False))
    levels.add(button("Back", "BACK", [show(levels, False), show(modes)], anchor=(0.12, 0.065),
                      size=(200, 70), color=GREY))

    def mode_clicks(first, group_key, timetrial=False):
        out = [first]
        for k, g in groups.items():
            out.append(show(g, k == group_key))
        if group_key == "deadly":
            out += [show(groups["deadly"].find("Title"), not timetrial),
                    show(tt_title, timetrial)]
        return out + [show(select, False), show(modes, False), show(levels)]

    mode_row = modes.add(group("Modes", anchor=(0.5, 0.5), size=(1200, 300)))
    mode_row.add(button("Stunts", "STUNTS", mode_clicks(op("ENVIORNMENTSElection", 0), "stunts"),
                        pos=(-450, 40), size=(260, 140), color=ORANGE, font=32))
    mode_row.add(button("Deadly", "DEADLY", mode_clicks(op("ENVIORNMENTSElection", 1), "deadly"),
                        pos=(-150, 40), size=(260, 140), color=RED, font=32))
    # The time trial opens after the daily-rewards window's wait (timed mode unlock); child 0
    # is its lock. It shows the deadly buttons as the time trial's.
    tt = mode_row.add(button("Time Trial", "TIME TRIAL", mode_clicks(op("timetrail"), "deadly", True),
                             pos=(150, 40), size=(260, 140), color=MODES["timetrial"][1],
                             font=32))
    tt.comp("Button")["interactable"] = False
    tt_lock = _put_first(tt, panel("Lock", color=(0, 0, 0, 0.75), size=(260, 140), sprite="lock"))
    tt_lock.set_fields("Image", raycast_target=False)
    tt_lock.add(label("Hint", "CLAIM A DAILY GIFT, THEN WAIT 15 MIN", pos=(0, -45),
                      size=(250, 40), font=14, color=YELLOW))
    mode_row.add(button("Mega Ramp", "MEGA RAMP",
                        mode_clicks(op("ENVIORNMENTSElection", 2), "megaramp"),
                        pos=(450, 40), size=(260, 140), color=BLUE, font=32))
    mode_row.add(button("More Modes", "MORE MODES", [op("comingsooncall")], pos=(0, -110),
                        size=(260, 70), color=GREY, font=24))
    modes.add(button("Back", "BACK", [op("modebackbtn"), show(modes, False)],
                     anchor=(0.12, 0.08), size=(200, 70), color=GREY))

    # -- car selection (the garage fills it) ----------------------------------------------
    carsel = ui.add(panel("Car Selection", fill=True, color=(0.05, 0.05, 0.08, 0.35),
                          active=False))
    ctx.panels["carsel"] = carsel
    carsel.add(label("Title", "GARAGE", anchor=(0.5, 0.92), size=(600, 80), font=50))
    loader = loading_screen("Loading GP", "LoadingGP", "GameMode", 0.02, active=False)
    play = carsel.add(button("Play", "PLAY", [op("carselected"), show(loader)],
                             anchor=(0.88, 0.08), size=(260, 90), color=GREEN, font=40))
    ctx.play_button = play
    carsel.add(button("Back", "BACK", [op("carselectionback"), op("maincam_on")],
                      anchor=(0.1, 0.92), size=(180, 64), color=GREY))

    # -- settings (filled by the settings) -------------------------------------------------
    settings = ui.add(panel("Settings", fill=True, color=(0.08, 0.1, 0.2, 1), active=False))
    ctx.panels["settings"] = settings
    settings.add(label("Title", "SETTINGS", anchor=(0.5, 0.9), size=(600, 80), font=50))
    settings.add(button("Back", "BACK", [op("settingback")], anchor=(0.1, 0.92), size=(180, 64),
                        color=GREY))

    # -- coin balance, over every panel ------------------------------------------------------
    coin_bar = ui.add(group("Coin Bar", anchor=(1, 1), pos=(-150, -40), size=(260, 60)))
    coin_bar.add(image("Coin", "coin", anchor=(0, 0.5), pos=(30, 0), size=(44, 44),
                       color=YELLOW))
    cash = coin_bar.add(label("Coins", "0", anchor=(0, 0.5), pos=(150, 0), size=(180, 50),
                              font=32, align="left"))
    ctx.coin_label = cash

    # -- notices and dialogs ---------------------------------------------------------------
    # Under the mode buttons, so that it covers none of them while it shows.
    soon = ui.add(image("Coming Soon", "panel", anchor=(0.5, 0.2), size=(520, 120),
                        color=(0, 0, 0, 0.85), active=False))
    soon.add(label("Text", "MORE MODES COMING SOON", size=(500, 60), font=30, color=YELLOW))
    ctx.panels["comingsoon"] = soon

    quit_p = ui.add(panel("Quit Panel", fill=True, color=(0, 0, 0, 0.7), active=False))
    quit_p.c("on_Exit")
    ctx.panels["quit"] = quit_p
    box = quit_p.add(panel("Box", size=(560, 260), color=(0.1, 0.12, 0.25, 1)))
    box.add(label("Text", "QUIT THE GAME?", anchor=(0.5, 0.72), size=(500, 60), font=36))
    box.add(button("Yes", "YES", [op("OnQuitYes")], anchor=(0.3, 0.25), size=(180, 70),
                   color=RED))
    box.add(button("No", "NO", [op("OnQuitNo")], anchor=(0.7, 0.25), size=(180, 70),
                   color=GREEN))

    daily = ui.add(panel("Daily Rewards Window", fill=True, color=(0, 0, 0, 0.7), active=False))
    ctx.panels["daily"] = daily
    dbox = daily.add(panel("Box", size=(1000, 460), color=(0.1, 0.12, 0.25, 1)))
    dbox.add(label("Title", "DAILY GIFT", anchor=(0.5, 0.88), size=(600, 70), font=44,
                   color=YELLOW))
    tiles = []
    gifts = ("COINS", "NITRO", "COINS", "HEART", "COINS", "STAR", "BIG BOX")
    for d, gift in enumerate(gifts):
        t = dbox.add(image("Day %d" % (d + 1), "panel", anchor=(0.5, 0.6),
                           pos=(-390 + 130 * d, 0), size=(118, 130), color=(0.2, 0.25, 0.45, 1)))
        t.add(label("Claimed", "CLAIMED", pos=(0, 0), size=(110, 30), font=16, color=GREEN,
                    active=False))
        t.add(image("Next", "frame", size=(124, 136), color=(1, 0.85, 0.1, 0.4), active=False))
        t.add(label("Day", "DAY %d" % (d + 1), pos=(0, 42), size=(110, 30), font=20))
        t.add(label("Gift", gift, pos=(0, -42), size=(110, 30), font=16))
        tiles.append(t)
    dbox.add(label("Hint", "Claim a gift: 15 minutes later the TIME TRIAL opens.",
                   anchor=(0.5, 0.38), size=(900, 36), font=20, color=YELLOW))
    timer = dbox.add(label("Timer", "READY", anchor=(0.5, 0.28), size=(600, 50), font=28))
    claim = dbox.add(button("Claim", "CLAIM", [Bind(daily_ctl, "DailyRewardsWindow", "Claim")],
                            anchor=(0.5, 0.13), size=(240, 70), color=GREEN, font=30))
    dbox.add(button("Close", "CLOSE", [Bind(daily_ctl, "DailyRewardsWindow", "Close")],
                    anchor=(0.92, 0.9), size=(130, 56), color=GREY, font=22))
    daily_ctl.c("DailyRewardsWindow", window=daily, claimbtn=CRef(claim, "Button"),
                timertxt=CRef(timer, "Text"), days=tiles, modebtn=CRef(tt, "Button"))

    # `LoadingGP` grows its bar by Speed per frame: 0.02 fills it in 50 frames. Play shows it,
    # and its loader starts on its first frame.
    ui.add(loader)
    ctx.panels["loading"] = loader

    # -- the main panel's buttons ----------------------------------------------------------
    ctx.add_main_button("Garage", "GARAGE", [show(main, False), show(carsel), op("carselec_on")],
                        color=ORANGE)
    ctx.add_main_button("Daily Gift", "DAILY GIFT",
                        [Bind(daily_ctl, "DailyRewardsWindow", "Open")], color=GREEN)
    ctx.add_main_button("Free Coins", "+100 COINS", [op("watchclip")], color=(0.85, 0.6, 0.1, 1))
    ctx.add_main_button("Settings", "SETTINGS", [op("settingbtn")])
    ctx.add_main_button("Quit", "QUIT", [show(quit_p)], color=RED)
    ctx.add_main_button("Rate Us", "RATE US", [Bind(links, "PP_URL", "Link_Rate_Us")], color=GREY)
    ctx.add_main_button("More Games", "MORE GAMES", [Bind(links, "PP_URL", "Link_More_Game")],
                        color=GREY)
    ctx.add_main_button("Privacy", "PRIVACY", [Bind(links, "PP_URL", "Link_PP")], color=GREY)

    menu.c("GLHCI", MainPanel=main, QuitPanel=quit_p, modeselection=modes,
           carselectionpanel=carsel, careerlevelPanel=levels, settingpanel=settings,
           careerLevelNum=buttons["deadly"], careerLevelNum1=buttons["stunts"],
           careerLevelNum2=buttons["timetrial"], careerLevelNum3=buttons["megaramp"],
           Cashin=CRef(cash, "Text"), careerlockimg=locks["deadly"],
           careerlockimg1=locks["stunts"], careerlockimg2=locks["timetrial"],
           careerlockimg3=locks["megaramp"], mainmenucam=main_cam, carselectioncam=car_cam,
           selectbtn_lvlsel=select, deadlylvls=groups["deadly"], stuntslvls=groups["stunts"],
           timetraillvl=groups["timetrial"], megaramplvls=groups["megaramp"], comngsoon=soon,
           watchclipbol=False)

    garage_ui.build(ctx)
    menu_extras.build(ctx)
    return roots, loader, main
