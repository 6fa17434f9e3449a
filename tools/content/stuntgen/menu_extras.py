"""The rewards, profile and settings of the main menu: the reward calendar and its count-down,
the profile badge and panels, the settings panel and the sky; and the reward card that follows
a completed level in the gameplay scene (`reward_card`)."""

from .core import Obj, Bind, CRef
from .ui import (panel, label, image, button, group, slider, place, BLUE, GREEN, WHITE, YELLOW,
                 ORANGE, RED, GREY, DIM)

# The six sky materials a scene draws from at random, in the order of SkyBox_Active's fields,
# with their colours (the renderer's gradient takes the sky colour from them).
SKIES = [("Classic", "sky_classic", (0.62, 0.78, 0.95)),
         ("Day", "sky_day", (0.55, 0.75, 1.0)),
         ("Clude", "sky_cloudy", (0.7, 0.74, 0.8)),
         ("Rain", "sky_rain", (0.45, 0.5, 0.58)),
         ("Night", "sky_night", (0.1, 0.12, 0.3)),
         ("SB_6", "sky_dusk", (0.95, 0.6, 0.45))]
# Avatar colours, one per avatar (nine).
AVATAR_COLORS = [(0.9, 0.3, 0.3, 1), (0.3, 0.7, 0.9, 1), (0.95, 0.75, 0.2, 1),
                 (0.4, 0.85, 0.4, 1), (0.75, 0.45, 0.9, 1), (1.0, 0.55, 0.2, 1),
                 (0.3, 0.4, 0.95, 1), (0.9, 0.45, 0.7, 1), (0.6, 0.6, 0.6, 1)]
AVATARS = len(AVATAR_COLORS)
# The calendar's eight days: (title, gift).
DAYS = [("DAY 1", "200 COINS"), ("DAY 2", "DEADLY MODE"), ("DAY 3", "CYBER TRUCK"),
        ("DAY 4", "3000 COINS"), ("DAY 5", "5000 COINS"), ("DAY 6", "10000 COINS"),
        ("DAY 7", "ALL CARS"), ("DAY 8", "EVERY THING")]
# Longest player name, in characters.
NAME_LIMIT = 16


def sky_materials():
    """The sky materials every 3D scene declares."""
    return {name: list(c) for _, name, c in SKIES}


def sky_active(name="Sky"):
    """An object that picks the scene's sky at random when the scene starts."""
    return Obj(name).c("SkyBox_Active", **{field: mat for field, mat, _ in SKIES})


def _show(obj, on=True):
    return Bind(obj, "GameObject", "SetActive", on)


def _avatar(name, i, size, active=True, anchor=(0.5, 0.5), pos=(0, 0)):
    """Avatar picture i: a coloured face with its number."""
    a = image(name, "avatar", anchor=anchor, pos=pos, size=size, color=AVATAR_COLORS[i],
              active=active)
    a.add(label("Number", str(i + 1), size=size, font=int(size[1] * 0.45)))
    return a


def _confirm(parent, name, text, yes, no):
    """A save confirmation over a panel (hidden); yes and no are lists of Bind."""
    box = parent.add(panel(name, fill=True, color=(0, 0, 0, 0.7), active=False))
    inner = box.add(panel("Box", size=(520, 240), color=(0.1, 0.12, 0.25, 1)))
    inner.add(label("Text", text, anchor=(0.5, 0.7), size=(480, 60), font=30))
    inner.add(button("Yes", "SAVE", yes, anchor=(0.3, 0.25), size=(180, 70), color=GREEN))
    inner.add(button("No", "CANCEL", no, anchor=(0.7, 0.25), size=(180, 70), color=GREY))
    return box


def _chosen_bar():
    """The marker of a chosen setting: a bar under its button (hidden)."""
    return image("Chosen", "", anchor=(0.5, 0), pos=(0, -9), size=(170, 8), color=YELLOW,
                 active=False)


def _calendar(ctx):
    cal = ctx.panel("rewards", "Reward Calendar", color=(0, 0, 0, 0.75))
    box = cal.add(panel("Box", size=(1160, 520), color=(0.1, 0.12, 0.25, 1)))
    box.add(label("Title", "REWARD CALENDAR", anchor=(0.5, 0.9), size=(700, 70), font=44,
                  color=YELLOW))
    claimed = []
    for d, (title, gift) in enumerate(DAYS):
        t = box.add(image("Day %d" % (d + 1), "panel", anchor=(0.5, 0.6),
                          pos=(-497 + 142 * d, 0), size=(130, 150), color=(0.2, 0.25, 0.45, 1)))
        t.add(label("Day", title, pos=(0, 50), size=(120, 30), font=20))
        t.add(label("Gift", gift, pos=(0, -48), size=(126, 30), font=14, color=YELLOW))
        if d < 7:
            # A claimed day is covered in green with its word; its title stays readable.
            mark = t.add(image("Claimed", "panel", size=(130, 150), color=(0.1, 0.6, 0.25, 0.6),
                               active=False))
            mark.add(label("Word", "CLAIMED", size=(126, 30), font=18))
            claimed.append(mark)
    reward_text = box.add(label("Reward Text", "", anchor=(0.5, 0.34), size=(900, 50), font=28,
                                color=YELLOW))
    timer = box.add(label("Count-down", "", anchor=(0.5, 0.24), size=(500, 44), font=28))
    ctl = Obj("Reward Calendar")
    claim = box.add(button("Claim", "CLAIM", [Bind(ctl, "Mydailyreward", "Getreward"),
                                              Bind(ctl, "rewardtimecalculator", "ClaimTime")],
                           anchor=(0.5, 0.1), size=(240, 70), color=GREEN, font=30,
                           active=False))
    box.add(button("Close", "CLOSE", [_show(cal, False)], anchor=(0.93, 0.9), size=(130, 56),
                   color=GREY, font=22))
    fields = {"d%dclaimed" % (k + 1): claimed[k] for k in range(7)}
    ctl.c("Mydailyreward", claimbtn=claim, rewardText=CRef(reward_text, "Text"), **fields)
    ctl.c("rewardtimecalculator", claimbtn=claim, timecalculator=CRef(timer, "Text"))
    ctx.roots.append(ctl)
    ctx.add_main_button("Rewards", "REWARDS", [_show(cal)], color=(0.85, 0.3, 0.6, 1))


def _profile(ctx):
    main = ctx.panels["main"]
    # The badge on the main panel: the chosen avatar and the name; a tap opens the profile.
    badge = main.add(panel("Profile Badge", anchor=(0, 1), pos=(170, -44), size=(300, 72),
                           color=(0, 0, 0, 0.45)))
    mmimg = [badge.add(_avatar("Avatar %d" % (i + 1), i, (60, 60), active=(i == 0),
                               anchor=(0, 0.5), pos=(40, 0)))
             for i in range(AVATARS)]
    mmname = badge.add(label("Name", "No Name", anchor=(0, 0.5), pos=(180, 0), size=(200, 44),
                             font=24, align="left"))

    # The profile panel: avatar choice, name, and the way to the name entry.
    prof = ctx.panel("profile", "Profile", color=(0.08, 0.1, 0.2, 1))
    badge.c("Button", interactable=True, on_click=[_show(prof)])
    prof.add(label("Title", "PROFILE", anchor=(0.5, 0.92), size=(600, 80), font=50))
    pname = prof.add(label("Player", "No Name", anchor=(0.5, 0.8), size=(600, 50), font=32,
                           color=YELLOW))
    preview = prof.add(group("Preview", anchor=(0.2, 0.5), size=(220, 220)))
    userimage = [preview.add(_avatar("Avatar %d" % (i + 1), i, (200, 200), active=(i == 0)))
                 for i in range(AVATARS)]
    grid = prof.add(group("Avatars", anchor=(0.62, 0.48), size=(560, 380)))
    script = Obj("Profile Menu")
    highlights, buttons = [], []
    for i in range(AVATARS):
        col, row = i % 3, i // 3
        b = grid.add(Obj("Avatar %d" % (i + 1)))
        place(b, pos=(-170 + 170 * col, 120 - 120 * row), size=(110, 110))
        b.c("Image", sprite="avatar", color=AVATAR_COLORS[i], raycast_target=True)
        buttons.append(b)
        b.add(label("Number", str(i + 1), size=(110, 110), font=44))
        # The chosen avatar: a star in its corner (a box over it would hide its colour).
        highlights.append(b.add(image("Highlight", "star", anchor=(1, 1), pos=(-4, -4),
                                      size=(40, 40), color=YELLOW, active=False)))
    name_lbl = prof.add(label("Name", "No Name", anchor=(0.2, 0.2), size=(360, 50), font=30))
    ctl = Obj("Profile")
    for i, b in enumerate(buttons):
        b.c("Button", interactable=True,
            on_click=[Bind(ctl, "Profile_Chnage", "img%d" % i),
                      Bind(script, "profilescript", "SelectImg", i)])
    prof.add(button("Previous", "<", [Bind(ctl, "Profile_Chnage", "picPre")], anchor=(0.37, 0.48),
                    size=(70, 90), color=GREY, font=40))
    prof.add(button("Next", ">", [Bind(ctl, "Profile_Chnage", "picNxt")], anchor=(0.87, 0.48),
                    size=(70, 90), color=GREY, font=40))

    # The name entry: a text field and the avatar row, confirmed with agree and save.
    entry = ctx.panel("name", "Name Entry", color=(0.06, 0.08, 0.16, 1))
    prof.add(button("Edit Name", "EDIT NAME", [_show(entry)], anchor=(0.2, 0.1), size=(240, 70),
                    color=ORANGE))
    prof.add(button("Save", "SAVE", [Bind(ctl, "Profile_Chnage", "agree_ok")],
                    anchor=(0.62, 0.1), size=(220, 70), color=GREEN))
    prof.add(button("Back", "BACK", [Bind(script, "profilescript", "setName")],
                    anchor=(0.1, 0.92), size=(180, 64), color=GREY))
    # The confirmation comes last, so that it lies over every button of the panel.
    save = _confirm(prof, "Save Profile", "SAVE YOUR PROFILE?",
                    [Bind(ctl, "Profile_Chnage", "save_ok")],
                    [Bind(ctl, "Profile_Chnage", "Save_off")])
    entry.add(label("Title", "YOUR NAME", anchor=(0.5, 0.9), size=(600, 80), font=50))
    entry_pname = entry.add(label("Player", "No Name", anchor=(0.5, 0.78), size=(600, 50),
                                  font=30, color=YELLOW))
    field = entry.add(panel("Name Field", anchor=(0.5, 0.62), size=(620, 80),
                            color=(0.9, 0.9, 0.95, 1)))
    typed = field.add(label("Text", "", size=(580, 70), font=36, color=(0.05, 0.05, 0.1, 1)))
    start_ctl = Obj("Profile Setup")
    field.c("InputField", textComponent=CRef(typed, "Text"), character_limit=NAME_LIMIT,
            interactable=True, on_value_changed=[], on_end_edit=[])
    row = entry.add(group("Avatars", anchor=(0.5, 0.38), size=(1100, 120)))
    start_hl, mainimages = [], []
    for i in range(AVATARS):
        b = row.add(Obj("Avatar %d" % (i + 1)))
        place(b, pos=(-480 + 120 * i, 0), size=(96, 96))
        b.c("Image", sprite="avatar", color=AVATAR_COLORS[i], raycast_target=True)
        b.c("Button", interactable=True, on_click=[Bind(start_ctl, "profile_start", "img%d" % i)])
        b.add(label("Number", str(i + 1), size=(96, 96), font=36))
        start_hl.append(b.add(image("Highlight", "star", anchor=(1, 1), pos=(-4, -4),
                                    size=(34, 34), color=YELLOW, active=False)))
        mainimages.append(b.add(image("Chosen", "check", anchor=(1, 0), pos=(-14, 14),
                                      size=(28, 28), color=GREEN, active=False)))
    entry.add(button("Done", "DONE", [Bind(start_ctl, "profile_start", "agree_ok")],
                     anchor=(0.5, 0.12), size=(240, 76), color=GREEN, font=32))
    entry.add(button("Back", "BACK", [_show(entry, False)], anchor=(0.1, 0.92), size=(180, 64),
                     color=GREY))
    # Over every button of the panel.
    entry_save = _confirm(entry, "Save Name", "SAVE THIS NAME?",
                          [Bind(start_ctl, "profile_start", "save_ok"), _show(entry, False),
                           Bind(ctl, "Profile_Chnage", "set_name")],
                          [Bind(start_ctl, "profile_start", "Save_off")])

    ctl.c("Profile_Chnage", this_p=prof, img=highlights, mmimg=mmimg,
          Musername=CRef(name_lbl, "Text"), MMname=CRef(mmname, "Text"),
          p_name=CRef(pname, "Text"), save=save)
    start_ctl.c("profile_start", img=start_hl, Musername=CRef(typed, "Text"),
                p_name=CRef(entry_pname, "Text"), save=entry_save)
    # The profile menu's first start shows its "main menu" object: the badge, so that a first
    # start never brings the main panel over the garage the menu opens at after a level.
    script.c("profilescript", userimage=userimage, mainimages=mainimages, mainmenu=badge,
             profileMenu=prof)
    # The name entry's own controller lives on the entry panel: it reads the stored name when
    # the panel is first shown.
    entry.add(start_ctl)
    ctx.roots.extend([ctl, script])


def _settings(ctx):
    sp = ctx.panels["settings"]
    ctl = Obj("Settings")

    def row_label(text, y):
        sp.add(label(text.title() + " Label", text, anchor=(0.2, y), size=(260, 50), font=30, align="left"))

    row_label("VOLUME", 0.74)
    vol = sp.add(slider("Volume", anchor=(0.58, 0.74), size=(560, 34), value=1.0))
    row_label("MUSIC", 0.62)
    mus = sp.add(slider("Music", anchor=(0.58, 0.62), size=(560, 34), value=1.0))
    for s, op in ((vol, "volume_set"), (mus, "music_set")):
        s.set_fields("Slider", interactable=True, on_value_changed=[Bind(ctl, "controlsscript", op)])
        s.set_fields("Image", raycast_target=True)
    row_label("CONTROLS", 0.49)
    markers = {}
    for k, (key, text) in enumerate((("arrow", "ARROWS"), ("tilt", "TILT"),
                                     ("steering", "STEERING"))):
        b = sp.add(button(text.title(), text, [Bind(ctl, "controlsscript", "controlsse", k)],
                          anchor=(0.45 + 0.17 * k, 0.49), size=(190, 64), color=BLUE, font=24))
        markers[key] = b.add(_chosen_bar())
    row_label("QUALITY", 0.36)
    qmarks = []
    for k, text in enumerate(("LOW", "MEDIUM", "HIGH")):
        b = sp.add(button(text.title(), text, [Bind(ctl, "QualityChoice", "SetQuality", k)],
                          anchor=(0.45 + 0.17 * k, 0.36), size=(190, 64), color=BLUE, font=24))
        qmarks.append(b.add(_chosen_bar()))
    row_label("SKY", 0.22)
    sky_ops = (("Classic", "Sky_Class"), ("Day", "Sky_Day"), ("Cloudy", "Sky_Clude"),
               ("Rain", "Sky_Rain"), ("Night", "Sky_Night"), ("Free", "Sky_FreeMode"))
    for k, (text, op) in enumerate(sky_ops):
        sp.add(button(text, text.upper(), [Bind(ctl, "SkyBox_Chg", op)],
                      anchor=(0.38 + 0.105 * k, 0.22), size=(124, 56), color=GREY, font=18))
    ctl.c("controlsscript", arrow=markers["arrow"], steering=markers["steering"],
          tilt=markers["tilt"], volume=CRef(vol, "Slider"), music=CRef(mus, "Slider"))
    # The first start's choice comes before the buttons' markers read the level.
    ctl.c("quality_set")
    ctl.c("QualityChoice", markers=qmarks)
    ctl.c("SkyBox_Chg")
    ctx.roots.append(ctl)


def build(ctx):
    """Fill the rewards, profile and settings panels of the menu (see menus.MenuCtx). The
    settings' controller comes after the menu's in scene order, so its first frame reads the
    volumes the menu's first start writes."""
    _calendar(ctx)
    _profile(ctx)
    _settings(ctx)
    ctx.roots.append(sky_active())


def reward_card(parent, ui, next_op="OnNext"):
    """The reward card of the completion panel (qv_rewards, qv_cardopen): a closed card whose
    button opens it; its face (paint, rims or spoiler) appears 2 s later and its button, which
    goes on to the garage's claim with the next button's way, 0.8 s after that."""
    card = parent.add(group("Reward Card", anchor=(0.88, 0.46), size=(260, 340)))
    open_btn = card.add(button("Open", "OPEN CARD", [], anchor=(0.5, 0.5), size=(220, 300),
                               color=(0.55, 0.2, 0.85, 1), font=26))
    flare = card.add(image("Flare", "flare", size=(280, 360), color=(1, 0.95, 0.6, 0.6),
                           active=False))
    shown = card.add(group("Card", fill=True, active=False))
    faces, pieces = [], []
    # Each face's item: a paint blob, a rim, a spoiler's wing.
    for name, text, color, item, size, tint in (
            ("Paint", "NEW PAINT", ORANGE, "paint", (140, 140), (0.85, 0.1, 0.2, 1)),
            ("Rims", "NEW RIMS", BLUE, "rims", (140, 140), (0.85, 0.87, 0.9, 1)),
            ("Spoiler", "NEW SPOILER", GREEN, "button", (170, 44), (0.12, 0.12, 0.15, 1))):
        face = shown.add(panel(name + " Card", size=(240, 320), color=color, active=False))
        face.set_fields("Image", raycast_target=False)
        face.add(label("Title", text, anchor=(0.5, 0.85), size=(220, 50), font=26))
        pieces.append(face.add(image("Item", item, anchor=(0.5, 0.5), size=size, color=tint,
                                     active=False)))
        faces.append(face)
    claim = card.add(button("Claim", "CLAIM IN GARAGE",
                            [Bind(card, "qv_cardopen", "packed_open"),
                             Bind(ui, "GLPlayUI", next_op)],
                            anchor=(0.5, 0.08), size=(250, 60), color=GREEN, font=20,
                            active=False))
    claim.c("qv_rewardedvideo")
    sounds = card.add(Obj("Sounds"))
    src = {}
    for name, clip, length in (("Open Packet", "card_open", 1.2), ("Move", "card_move", 0.6),
                               ("Select", "card_select", 0.5)):
        src[name] = sounds.add(Obj(name).c("AudioSource", clip=clip, length=length, volume=1.0,
                                            loop=False, play_on_awake=False))
    open_btn.comp("Button")["on_click"] = [Bind(card, "qv_cardopen", "Startani"),
                                           _show(open_btn, False)]
    card.c("qv_rewards", rewaBtn=open_btn, Rewards_color=faces[0], Rewards_Rims=faces[1],
           Rewards_Spoiler=faces[2], Rewards_color1=pieces[0], Rewards_Rims1=pieces[1],
           Rewards_Spoiler1=pieces[2])
    card.c("qv_cardopen", openflare=flare, cardopen_show=shown, cardbtn=claim,
           open_packet=CRef(src["Open Packet"], "AudioSource"),
           move2=CRef(src["Move"], "AudioSource"), card_select=CRef(src["Select"], "AudioSource"))
    return card


def gamemode_settings():
    """The gameplay scene's settings object: the stored volumes, and the sky drawn at random."""
    return sky_active("Settings").c("VolumeSettings")
