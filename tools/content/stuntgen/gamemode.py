"""The gameplay scene "GameMode".

Roots, in scene order: the ad service's scene side and the rewarded-video holder, the
controllers (gameplay, completion, failure, boost aids, click sound), the level templates
(inactive) and the three level containers, the start-marker sets, the on-foot character, the
checkpoint and reset points, the 19 car models, the cameras, the celebration stage, the sounds,
and the canvases (HUD, driving controls, start view, cut scene).

The start of a level runs like this (game seconds after the scene starts):
  0.005  the cut scene comes up (letterbox overlay; its skip button at 2 s; level music);
  0      the level's fly-over starts with the level (three cameras: 6 s; waypoints: < 10 s);
  6.2 / 10.3  the "321" object's clip calls `Anicam`: the count-down comes up (display / sounds);
  13.8   the cut scene ends and the HUD canvas shows; GO shows the driving HUD and the
         count-down's last event (`countaniend.off`) hands the car over.
"""

from .core import Obj, Prefab, Bind, CRef, Sub
from .geom import visual, solid_box, camera, marker
from .ui import (canvas, group, panel, image, label, button, slider, WHITE, YELLOW, RED, GREEN,
                 BLUE, ORANGE, GREY, GREY_TEXT, DIM)
from . import cars as carmod
from . import level_defs
from . import menu_extras

MODES = [("Stunts", level_defs.STUNTS), ("Deadly", level_defs.DEADLY),
         ("Mega Ramp", level_defs.MEGA)]
LEVEL_FILES = {0: "levels/stunts_%02d.json", 1: "levels/deadly_%02d.json",
               2: "levels/megaramp_%02d.json"}

LIVES = 2                 # both hearts shown at the start
CELEBRATION_X = -600.0    # the finish stage stands away from every track


def result_captions(row, dx):
    """What the three numbers of a result row are (level, run time, stunts)."""
    for x, text in ((-dx, "LEVEL"), (0, "TIME"), (dx, "STUNTS")):
        row.add(label(text.title() + " Caption", text, pos=(x, 36), size=(180, 24), font=16,
                      color=GREY_TEXT))


def _audio(name, clip, length, loop=False, on_awake=False, volume=1.0, tag=None, active=True,
           music=False):
    extra = {"music": True} if music else {}
    return Obj(name, tag=tag, active=active).c("AudioSource", clip=clip, length=float(length),
                                               volume=float(volume), loop=loop,
                                               play_on_awake=on_awake, **extra)


def build(write_prefab):
    """Build the scene; `write_prefab(path, root)` writes each level prefab. Return the roots."""
    gm = {}
    roots = []

    # -- service holders and controllers ---------------------------------------------------
    rv = Obj("RewardedVideo").c("RewardedVideo")
    ads = Obj("Ads").c("Adscaller")
    ui = Obj("Game Manager")
    gm["glplayui"] = ui
    completion = Obj("Completion")
    fail_caller = Obj("Level Fail Caller")
    air = Obj("Air Control")
    click = Obj("Click Sound")
    click.c("AudioSource", clip="click", length=0.15, volume=1.0, loop=False, play_on_awake=False)
    click.c("Btn_Click", btn=CRef(click, "AudioSource"))
    gm["click"] = click
    roots += [rv, ads, ui, completion, fail_caller, air, click]

    def clicked(*binds):
        return list(binds) + [Bind(click, "Btn_Click", "Click")]

    # -- cameras ---------------------------------------------------------------------------
    vcam = Obj("Vehicle Camera", pos=(0, 3, -8))
    vcam.c("Camera", field_of_view=62.0, depth=0.0, near_clip=0.3, far_clip=2000.0)
    vcam.c("VehicleCamera", target=None, distance=7.0, height=2.2, look_height=1.0)
    vcam.c("SmoothFollow", False, target=None, distance=9.0, height=4.0, height_damping=2.0,
           rotation_damping=3.0)
    vcam.c("MotionBlur", False, amount=0.6)
    vcam.c("Animator", False, controller="vhc_cam_dance", clip_events=[], event_times=[],
           length=0.0, loop=False, speed=1.0)
    gm["vehicle_camera"] = vcam
    speed_lines = vcam.add(visual("Speed Lines", "box", (3.0, 2.0, 0.05), "speed_lines",
                                  pos=(0, 0, 1.5)))
    speed_lines.active = False
    # The dance scene of a "dancestart" zone appears in front of the chase camera; its clip
    # sets the camera animator's "end" and then brings the time scale back.
    dance = vcam.child("Dance Scene", pos=(0, -1.2, 9), active=False)
    for k in range(3):
        d = dance.child("Dancer %d" % (k + 1), pos=(-2 + 2 * k, 0, 0))
        d.add(visual("Body", "box", (0.6, 1.6, 0.4), "dancer"))
        d.add(visual("Head", "sphere", (0.45, 0.45, 0.45), "dancer_head", pos=(0, 1.05, 0)))
    dance.c("anioff", ani=CRef(vcam, "Animator"), dance=dance)
    dance.c("Animator", controller="dance_scene",
            clip_events=[Bind(None, "anioff", "aniboobend"), Bind(None, "anioff", "anioffcall")],
            event_times=[0.6, 1.0], length=0.0, loop=False, speed=1.0)
    stunt_cam = Obj("Stunt Camera", pos=(8, 4, -6))
    stunt_cam.c("Camera", False, field_of_view=70.0, depth=1.0, near_clip=0.3, far_clip=2000.0)
    stunt_cam.c("SmoothFollow", target=None, distance=12.0, height=3.0, height_damping=1.0,
                rotation_damping=1.0)
    arrow = Obj("Guide Arrow", pos=(0, 2.5, 0))
    arrow.c("Arrow_Navigation", target=None)
    arrow_mesh = arrow.add(visual("Arrow Mesh", "wedge", (0.8, 0.3, 1.6), "arrow"))
    arrow_mesh.active = False
    gm["arrow_mesh"] = arrow_mesh
    roots += [vcam, stunt_cam, arrow]

    # -- sounds ------------------------------------------------------------------------------
    sounds = Obj("Sounds")
    count = sounds.child("Count")
    for n, clip in (("COUNT 3", "count_3"), ("COUNT 2", "count_2"), ("COUNT 1", "count_1"),
                    ("COUNT GO", "count_go")):
        count.add(_audio(n, clip, 0.8))
    sounds.add(_audio("checkpoint_sound", "checkpoint", 1.0))
    sounds.add(_audio("Counter", "counter_tick", 0.05))
    sounds.add(_audio("Barrier Sound", "barrier_hit", 0.6, tag="Sound"))
    nos_sound = sounds.add(_audio("Nitro Sound", "nitro", 2.0, loop=True))
    timer_sound = sounds.add(_audio("Timer Sound", "timer_warning", 5.0))
    music = sounds.child("Music")
    deadly_music = music.add(_audio("Deadly Music", "music_deadly", 120.0, loop=True,
                                    on_awake=True, volume=0.6, active=False, music=True))
    stunts_music = music.add(_audio("Stunts Music", "music_stunts", 120.0, loop=True,
                                    on_awake=True, volume=0.6, active=False, music=True))
    roots.append(sounds)

    # -- celebration stage ----------------------------------------------------------------
    cel = Obj("Celebration", pos=(CELEBRATION_X, 0, 0))
    cel.add(solid_box("Stage", (0, 0.5, 0), (30, 1.0, 30), "stage"))
    cel.add(marker("Dance Pos", (0, 1.0 + carmod.RIDE_HEIGHT + 0.35, 0), (0, 150, 0),
                   tag="dancepos"))
    dancecams = [cel.add(camera("Dance Cam 1", (9, 4, 9), (0, 1.5, 0), depth=5, active=False)),
                 cel.add(camera("Dance Cam 2", (-8, 2.5, -6), (0, 1.5, 0), depth=4,
                                active=False))]
    dancers = []
    for k, (x, z) in enumerate(((-5, 3), (5, 3), (-4, -4), (4, -4))):
        d = cel.child("Dancer %d" % (k + 1), pos=(x, 1.0, z), active=False)
        d.add(visual("Body", "box", (0.6, 1.6, 0.4), "dancer", pos=(0, 0.8, 0)))
        d.add(visual("Head", "sphere", (0.45, 0.45, 0.45), "dancer_head", pos=(0, 1.85, 0)))
        d.c("Animator", controller="dance_loop", clip_events=[], event_times=[], length=2.0,
            loop=True, speed=1.0)
        dancers.append(d)
    parking = cel.child("Parking Bar", pos=(0, 1.0, 14))
    parking.add(visual("Arm", "box", (10, 0.3, 0.3), "parking_bar", pos=(0, 1.2, 0)))
    parking.c("Animator", controller="parking_bar", clip_events=[], event_times=[], length=0.0,
              loop=False, speed=1.0)
    roots.append(cel)

    coin_fx = Obj("Coin Effect", active=False)
    coin_fx.add(visual("Sparkle", "sphere", (1.6, 1.6, 1.6), "coin_sparkle"))
    roots.append(coin_fx)

    # -- canvases: HUD ----------------------------------------------------------------------
    hud = canvas("zor_canvas", sort=2)
    rc = hud.add(group("RcPanel", fill=True, active=False))
    rc.add(button("Pause", "II", clicked(Bind(ui, "GLPlayUI", "OnPause")), anchor=(1, 1),
                  pos=(-60, -60), size=(80, 80), color=GREY))
    rc.add(button("Reset", "RESET", clicked(Bind(ui, "GLPlayUI", "Reset")), anchor=(1, 1),
                  pos=(-170, -60), size=(110, 70), color=ORANGE, font=20))
    coins_box = rc.add(group("Coins", anchor=(0, 1), pos=(130, -50), size=(220, 60)))
    coins_box.add(image("Coin Icon", "coin", anchor=(0, 0.5), pos=(30, 0), size=(48, 48)))
    coins_txt = coins_box.add(label("Coins Text", "0", anchor=(0, 0.5), pos=(130, 0),
                                    size=(140, 50), font=32, color=YELLOW, align="left"))
    lives = rc.add(group("Lives", anchor=(0, 1), pos=(130, -115), size=(220, 60)))
    heart1 = lives.add(image("Heart 1", "heart", anchor=(0, 0.5), pos=(30, 0), size=(44, 44),
                             color=RED))
    heart2 = lives.add(image("Heart 2", "heart", anchor=(0, 0.5), pos=(80, 0), size=(44, 44),
                             color=RED))
    lives_txt = lives.add(label("Lives Text", str(LIVES), anchor=(0, 0.5), pos=(150, 0),
                                size=(80, 50), font=30, align="left"))
    stars = rc.add(group("Stars", anchor=(0.5, 1), pos=(0, -50), size=(240, 70)))
    star_anis, star_icons = [], []
    for k in range(3):
        x = -70 + 70 * k
        stars.add(image("Star Slot %d" % (k + 1), "star_empty", pos=(x, 0), size=(56, 56),
                        color=GREY))
        star_icons.append(stars.add(image("Star %d" % (k + 1), "star", pos=(x, 0),
                                          size=(56, 56), color=YELLOW, active=False)))
        star_anis.append(stars.add(image("Star Pop %d" % (k + 1), "star_burst", pos=(x, 0),
                                         size=(110, 110), color=(1, 1, 0.6, 0.7),
                                         active=False)))
    timer_img = rc.add(group("Bonus Timer", anchor=(0.5, 1), pos=(0, -130), size=(200, 60),
                             active=False))
    timer_img.add(image("Frame", "timer_frame", size=(200, 60), color=DIM))
    timer_txt = timer_img.add(label("Bonus Timer Text", "60", size=(180, 50), font=34))
    bonus_ins = rc.add(panel("Bonus Instructions", anchor=(0.5, 0.5), size=(560, 160),
                             active=False))
    bonus_ins.add(label("Text", "BONUS LEVEL! Reach the finish before the time runs out",
                        size=(520, 120), font=26))
    tt = rc.add(group("Time Trial", anchor=(0.5, 1), pos=(0, -130), size=(220, 60),
                      active=False))
    tt.add(image("Frame", "timer_frame", size=(220, 60), color=DIM))
    tt_text = tt.add(label("Time Trial Text", "5:00", size=(200, 50), font=34, color=ORANGE))

    checkpoint_img = hud.add(panel("Checkpoint Notice", anchor=(0.5, 0.7), size=(420, 80),
                                   color=(0.1, 0.6, 1, 0.8), active=False))
    checkpoint_img.add(label("Text", "CHECKPOINT", size=(400, 70), font=36))
    point_saved = hud.add(label("Point Saved", "POINT SAVED", anchor=(0.5, 0.62),
                                size=(400, 60), font=30, color=GREEN, active=False))
    point_saved_sound = hud.add(Obj("Point Saved Sound", active=False))
    point_saved_sound.c("AudioSource", clip="point_saved", length=0.8, volume=1.0, loop=False,
                        play_on_awake=True)
    gm["point_saved"] = point_saved
    gm["point_saved_sound"] = point_saved_sound
    high_fx = hud.add(image("High Speed Effect", "speed_lines", size=(4000, 4000),
                            color=(1, 1, 1, 0.15), active=False))
    nitro_fx = hud.add(image("Nitro Speed Effect", "nitro_lines", size=(4000, 4000),
                             color=(0.4, 0.7, 1, 0.25), active=False))

    # The on-foot controls share the screen with the driving controls (which lie above them):
    # the joystick sits between the steering buttons, the jump button in the free strip at the
    # bottom centre, and the camera's touch field stays below the top strip, where the HUD's
    # pause and reset buttons are.
    on_foot = hud.add(group("On Foot Controls", fill=True, active=False))
    joy = on_foot.add(image("Left Joystick", "joystick", anchor=(0, 0), pos=(200, 200),
                            size=(240, 240), color=(1, 1, 1, 0.5), hit=True))
    joy.c("Joystick", center=(200.0, 200.0), radius=120.0, keyboard=True)
    touch = on_foot.add(image("Touch Field", "clear", anchor=(0.5, 0.5), pos=(300, -50),
                              size=(900, 580), color=(1, 1, 1, 0.0), hit=True))
    touch.c("FixedTouchField")
    jump_btn = on_foot.add(button("Jump", "JUMP", clicked(), anchor=(0.5, 0), pos=(-40, 100),
                                  size=(160, 90), color=GREEN))
    gm["jump_button"] = jump_btn

    # The pause and result panels lie on a canvas of their own, above the HUD and the driving
    # controls: hiding the HUD canvas (a "Spidy" failure, a restart) cannot hide them, and while
    # one is up nothing under it takes a press. The pause panel is added last, so it lies over
    # the revive offer it can be opened over.
    panels = canvas("Panels", sort=4)

    # Pause panel.
    pause = panel("PausePanel", fill=True, active=False)
    pause.c("InterstitialAd_FailSuccess", SuccessfailInterstitial=False)
    pause.add(label("Title", "PAUSED", anchor=(0.5, 0.75), size=(500, 90), font=56))
    pause.add(button("Resume", "RESUME", clicked(Bind(ui, "GLPlayUI", "OnResume")),
                     anchor=(0.5, 0.55), size=(300, 80), color=GREEN))
    pause.add(button("Restart", "RESTART", clicked(Bind(ui, "GLPlayUI", "sounddi"),
                                                   Bind(ui, "GLPlayUI", "restart_skip"),
                                                   Bind(ui, "GLPlayUI", "OnRestart")),
                     anchor=(0.5, 0.42), size=(300, 80), color=ORANGE))
    pause.add(button("Home", "HOME", clicked(Bind(ui, "GLPlayUI", "sounddi"),
                                             Bind(ui, "GLPlayUI", "OnHome")),
                     anchor=(0.5, 0.29), size=(300, 80), color=BLUE))

    # Failure panel with the revive offer.
    failp = panels.add(panel("Fail Panel", fill=True, color=(0.15, 0, 0, 0.75), active=False))
    failp.c("InterstitialAd_FailSuccess", SuccessfailInterstitial=True)
    failp.add(label("Title", "LEVEL FAILED", anchor=(0.5, 0.85), size=(600, 90), font=56,
                    color=RED))
    fl = failp.add(group("Results", anchor=(0.5, 0.68), size=(600, 120)))
    fail_lvl = fl.add(label("Level", "1", pos=(-200, 0), size=(180, 50), font=30))
    fail_time = fl.add(label("Time", "0:00", pos=(0, 0), size=(180, 50), font=30))
    fail_stunts = fl.add(label("Stunts", "0", pos=(200, 0), size=(180, 50), font=30))
    result_captions(fl, 200)
    failp.add(button("Restart", "RESTART", clicked(Bind(ui, "GLPlayUI", "restart_skip"),
                                                   Bind(ui, "GLPlayUI", "OnRestart")),
                     anchor=(0.4, 0.22), size=(240, 80), color=ORANGE))
    failp.add(button("Home", "HOME", clicked(Bind(ui, "GLPlayUI", "OnHome")),
                     anchor=(0.6, 0.22), size=(240, 80), color=BLUE))

    # The revive offer: shown by `ReviveOffer` while the bar runs (the failure panel comes only
    # once it has run out). The revive button's operation asks the ad service for the video.
    offer = panels.add(panel("Revive Offer", anchor=(0.5, 0.5), size=(620, 300),
                          color=(0.15, 0, 0, 0.8), active=False))
    offer.add(label("Title", "CONTINUE?", anchor=(0.5, 0.82), size=(560, 70), font=44,
                    color=YELLOW))
    revive_bar = offer.add(image("Revive Bar", "revive_bar", anchor=(0.5, 0.55),
                                 size=(500, 36), color=GREEN, fill=0.0))
    offer.add(button("Revive", "REVIVE (VIDEO)",
                     clicked(Bind(ui, "GLPlayUI", "revivefunctionality", 0)),
                     anchor=(0.5, 0.22), size=(340, 80), color=GREEN))

    # Completion panel with its reward panel; its appearance clip starts the star display and
    # with it the count-up that credits the reward.
    donep = panels.add(panel("Complete Panel", fill=True, color=(0, 0.1, 0.2, 0.8), active=False))
    donep.c("InterstitialAd_FailSuccess", SuccessfailInterstitial=True)
    win_sound = donep.add(_audio("Win Sound", "level_complete", 2.5))
    donep.c("sound_play_ani", slide=[CRef(win_sound, "AudioSource")])
    donep.c("Animator", controller="complete_panel",
            clip_events=[Bind(None, "sound_play_ani", "qv_soundplayu", 0),
                         Bind(ui, "GLPlayUI", "cashupdate"),
                         Bind(completion, "GCParkingbarScrip", "complete_call_Qv")],
            event_times=[0.1, 0.2, 0.6], length=0.0, loop=False, speed=1.0)
    donep.add(label("Title", "LEVEL COMPLETE", anchor=(0.5, 0.88), size=(700, 90), font=56,
                    color=YELLOW))
    res = donep.add(group("Results", anchor=(0.5, 0.74), size=(640, 80)))
    done_lvl = res.add(label("Level", "1", pos=(-220, 0), size=(180, 50), font=30))
    done_time = res.add(label("Time", "0:00", pos=(0, 0), size=(180, 50), font=30))
    done_stunts = res.add(label("Stunts", "0", pos=(220, 0), size=(180, 50), font=30))
    result_captions(res, 220)
    star_row = donep.add(group("Stars", anchor=(0.5, 0.6), size=(300, 100)))
    reward_stars = [star_row.add(image("Star %d" % (k + 1), "star", pos=(-100 + 100 * k, 0),
                                       size=(80, 80), color=YELLOW, active=False))
                    for k in range(3)]
    reward = donep.add(panel("Reward", anchor=(0.5, 0.4), size=(520, 220), color=DIM))
    rows = {}
    for k, (key, title) in enumerate((("time", "TIME BONUS"), ("stunt", "STUNT BONUS"),
                                      ("bonus", "LEVEL BONUS"), ("total", "TOTAL"))):
        y = 75 - 48 * k
        reward.add(label(title.title().replace(" ", ""), title, pos=(-110, y), size=(260, 44),
                         font=26, align="left"))
        rows[key] = reward.add(label(title.title().replace(" ", "") + " Value", "+0",
                                     pos=(150, y), size=(160, 44), font=28, color=YELLOW,
                                     align="right"))
    coins_final = donep.add(label("Run Coins", "0", anchor=(0.5, 0.22), size=(300, 50),
                                  font=30, color=YELLOW))
    donep.add(label("Run Coins Caption", "COINS", anchor=(0.5, 0.22), pos=(-110, 0),
                    size=(120, 30), font=16, color=GREY_TEXT, align="right"))
    donep.add(button("Next", "NEXT", clicked(Bind(ui, "GLPlayUI", "OnNext")),
                     anchor=(0.7, 0.1), size=(220, 80), color=GREEN))
    donep.add(button("Restart", "RESTART", clicked(Bind(ui, "GLPlayUI", "OnCompleteRestart")),
                     anchor=(0.5, 0.1), size=(220, 80), color=ORANGE))
    donep.add(button("Home", "HOME", clicked(Bind(ui, "GLPlayUI", "OnHome")),
                     anchor=(0.3, 0.1), size=(220, 80), color=BLUE))
    # The reward card: counted and chosen each time the completion panel comes up.
    menu_extras.reward_card(donep, ui)
    panels.add(pause)

    # -- canvases: driving controls --------------------------------------------------------
    vhc_canvas = canvas("Driving Controls", sort=3)
    gm["vhc_canvas"] = vhc_canvas
    btns = vhc_canvas.add(group("Buttons", fill=True))
    steer = btns.add(group("Steer Buttons", fill=True))

    def vbutton(parent, name, sprite, anchor, pos, size, **extra):
        o = parent.add(image(name, sprite, anchor=anchor, pos=pos, size=size,
                             color=(1, 1, 1, 0.6), hit=True))
        o.c("VehicleButton", pressed=False, input=0.0, sensitivity=5.0, gravity=5.0,
            interactable=True, nos=extra.pop("nos", False), nitrocam=extra.pop("nitrocam", None))
        caption(o, extra.pop("caption", None), size)
        return o

    def caption(o, text, size):
        """A small name along the bottom edge of a driving control, so a new player can
        tell the pedals apart (the text takes no touches: the press goes to the control)."""
        if text:
            o.add(label("Caption", text, pos=(0, 16 - size[1] / 2), size=(size[0], 24), font=16,
                        color=(1, 1, 1, 0.9)))

    left = vbutton(steer, "Left", "arrow_left", (0, 0), (110, 110), (150, 150))
    right = vbutton(steer, "Right", "arrow_right", (0, 0), (290, 110), (150, 150))
    gas = vbutton(btns, "Gas", "pedal_gas", (1, 0), (-110, 120), (150, 190), caption="GAS")
    brake = vbutton(btns, "Brake", "pedal_brake", (1, 0), (-280, 100), (150, 150),
                    caption="BRAKE")
    handbrake = vbutton(btns, "Handbrake", "handbrake", (1, 0), (-280, 270), (120, 120),
                        caption="HANDBRAKE")
    nitro = vbutton(btns, "Nitro", "nitro", (1, 0), (-110, 320), (130, 130), nos=True,
                    nitrocam=vcam, caption="NITRO")
    nitro.c("NoS_On", vhc=CRef(nitro, "VehicleButton"))
    afterburn = nitro.add(image("Afterburn", "afterburn", size=(160, 160),
                                color=(0.3, 0.6, 1, 0.6), active=False))
    nitro.c("nos", NOSButton=CRef(nitro, "VehicleButton"), afterburn=afterburn)
    # The nitro button is also the boost button: held, the boost aid pushes (with the nitro
    # sound and the car's flame); let go, it ends half a second later. The button and `nos`
    # take the press themselves, so the nitro needs no binding of its own here.
    nitro.c("EventTrigger", on_pointer_down=[Bind(air, "aircontrol", "Spdup")],
            on_pointer_up=[Bind(air, "aircontrol", "Spdup2")])
    # The brake assist: held, it damps the car towards a crawl and raises the car's drag.
    brake_assist = btns.add(image("Brake Assist", "brake_assist", anchor=(1, 0),
                                  pos=(-440, 100), size=(130, 130), color=(1, 0.4, 0.3, 0.6),
                                  hit=True))
    brake_assist.c("EventTrigger",
                   on_pointer_down=[Bind(air, "aircontrol", "Spddown"),
                                    Bind(nitro, "nos", "OnBrakePointerDown")],
                   on_pointer_up=[Bind(air, "aircontrol", "Spddown1"),
                                  Bind(nitro, "nos", "OnBrakePointerUp")])
    caption(brake_assist, "SLOW", (130, 130))
    boost_glow = btns.add(image("Boost Glow", "boost_glow", anchor=(1, 0), pos=(-110, 320),
                                size=(170, 170), color=(0.3, 0.6, 1, 0.4)))
    wheel = btns.add(image("Steering Wheel", "steering_wheel", anchor=(0, 0), pos=(160, 160),
                           size=(280, 280), color=(1, 1, 1, 0.6), hit=True, active=False))
    settings = vhc_canvas.add(panel("In Game Settings", anchor=(0.5, 0.5), size=(500, 300),
                                    active=False))
    settings.add(label("Title", "CONTROLS", anchor=(0.5, 0.85), size=(400, 60), font=32))
    vhc_canvas.c("VehicleControls", controller=None, gas=CRef(gas, "VehicleButton"),
                 brake=CRef(brake, "VehicleButton"), left=CRef(left, "VehicleButton"),
                 right=CRef(right, "VehicleButton"),
                 handbrake=CRef(handbrake, "VehicleButton"),
                 nitro=CRef(nitro, "VehicleButton"), control_type=0, mobile_controls=True,
                 steer_buttons=steer, steering_wheel=wheel, buttons_root=btns,
                 setting_image=settings, camera=CRef(vcam, "VehicleCamera"), keyboard=True)
    settings.add(button("Buttons", "ARROWS", clicked(Bind(vhc_canvas, "VehicleControls",
                                                          "Controlsset", 0)),
                        anchor=(0.5, 0.6), size=(260, 60)))
    settings.add(button("Tilt", "TILT", clicked(Bind(vhc_canvas, "VehicleControls",
                                                     "Controlsset", 1)),
                        anchor=(0.5, 0.4), size=(260, 60)))
    settings.add(button("Wheel", "WHEEL", clicked(Bind(vhc_canvas, "VehicleControls",
                                                       "Controlsset", 2)),
                        anchor=(0.5, 0.2), size=(260, 60)))
    btns.add(button("Camera", "CAM", clicked(Bind(vhc_canvas, "VehicleControls",
                                                  "ChangeCamera")),
                    anchor=(1, 1), pos=(-60, -160), size=(80, 70), color=GREY, font=20))
    btns.add(button("Settings", "SET", clicked(Bind(vhc_canvas, "VehicleControls",
                                                    "settingon_off")),
                    anchor=(1, 1), pos=(-60, -250), size=(80, 70), color=GREY, font=20))

    # -- canvases: start view and cut scene --------------------------------------------------
    start_view = canvas("Start View", sort=6)
    srv = start_view.add(panel("Startraceview", anchor=(0.5, 0.85), size=(900, 130),
                               color=(0, 0, 0, 0.5), active=False))
    title_deadly = start_view.add(label("Deadlytxt_startview", "DEADLY RACE", anchor=(0.5, 0.85),
                                        size=(800, 110), font=64, color=RED, active=False))
    title_stunts = start_view.add(label("Stuntstxt_startview", "STUNT RACE", anchor=(0.5, 0.85),
                                        size=(800, 110), font=64, color=YELLOW, active=False))
    skip_btn = start_view.add(button("skip", "SKIP", clicked(Bind(ui, "GLPlayUI",
                                                                 "skipsanicall")),
                                     anchor=(1, 0), pos=(-130, 80), size=(200, 70),
                                     color=GREY, active=False))
    gm.update(title_deadly=title_deadly, title_stunts=title_stunts, skip=skip_btn,
              startraceview=srv)

    cut = canvas("CutScene", sort=5, active=False)
    cut.add(image("Top Bar", "letterbox", anchor=(0.5, 1), pos=(0, -45), size=(4000, 90),
                  color=(0, 0, 0, 1)))
    cut.add(image("Bottom Bar", "letterbox", anchor=(0.5, 0), pos=(0, 45), size=(4000, 90),
                  color=(0, 0, 0, 1)))
    cut.add(label("Get Ready", "GET READY", anchor=(0.5, 0.15), size=(600, 70), font=40))
    cut_skip = cut.add(button("Skip", "SKIP INTRO", [], anchor=(1, 0), pos=(-130, 160),
                              size=(220, 70), color=GREY, active=False))
    cut.c("Cut_Scene_Control", CutScene=cut, Skip=cut_skip)
    cut_skip.set_fields("Button", on_click=clicked(Bind(cut, "Cut_Scene_Control", "End_CS")))
    whoosh = cut.add(_audio("Whoosh", "intro_whoosh", 1.5))
    cut.c("soundplay", slide=CRef(whoosh, "AudioSource"))
    # The clip starts the level music and a whoosh, and stops itself just before the end.
    cut.c("Animator", controller="cut_scene",
          clip_events=[Bind(None, "Cut_Scene_Control", "GPSound"),
                       Bind(None, "soundplay", "soundplayu"), Bind(None, "soundplay", "anioff")],
          event_times=[0.2, 0.3, 13.7], length=13.8, loop=False, speed=1.0)

    # -- on-foot character and markers --------------------------------------------------------
    tp = Obj("TP_Player", tag="PickCollider", active=False)
    tp.c("RigidBody", mass=70.0, drag=0.0, angular_drag=0.05, use_gravity=True, kinematic=False,
         constraints=112)  # rotation frozen on all three axes
    tp.c("BoxCollider", size=(0.6, 1.8, 0.6), center=(0.0, 0.9, 0.0), is_trigger=False)
    main_cam = tp.child("Main Camera", pos=(0, 2.5, -5.5))
    main_cam.c("Camera", field_of_view=60.0, depth=0.5, near_clip=0.2, far_clip=1500.0)
    tp.c("CharacterController", camera=main_cam, move_speed=4.0, turn_speed=540.0)
    tp.c("ThirdPersonInput", LeftJoystick=CRef(joy, "Joystick"),
         TouchField=CRef(touch, "FixedTouchField"), Control=None, CameraAngle=0.0,
         CameraAngleSpeed=0.2)
    tp.add(visual("Body", "box", (0.55, 1.2, 0.35), "hero", pos=(0, 0.8, 0)))
    tp.add(visual("Head", "sphere", (0.4, 0.4, 0.4), "hero_head", pos=(0, 1.6, 0)))
    dummy = Obj("Checkpoint Point")
    dummy_reset = Obj("Reset Point", pos=(0, 1, 10))

    # -- levels -------------------------------------------------------------------------------
    templates = Obj("Level Templates", active=False)
    containers = [Obj("Stunts Levels"), Obj("Deadly Levels"), Obj("Mega Ramp Levels")]
    marker_sets = [Obj("Tps_m2"), Obj("Tps_m1"), Obj("Tps_m3")]
    lists = []
    for mode, (mode_name, defs) in enumerate(MODES):
        holder = templates.child(mode_name)
        insts = []
        for idx, fn in enumerate(defs):
            root = fn(gm)
            path = LEVEL_FILES[mode] % (idx + 1)
            write_prefab(path, root)
            # Kept active under the inactive holder: a copy made into a container is live at
            # once, while the template itself never wakes. Named, so that only the level that
            # is played is ever read and built.
            inst = holder.add(Prefab(path, root, named=True))
            insts.append(inst)
            cp = root.find("Car Pos").pos
            m = marker_sets[mode].child("Start %d" % (idx + 1),
                                        pos=(-4.5, cp[1] - 1.2, cp[2] - 2.0), euler=(0, 90, 0),
                                        active=False)
            if (mode, idx) in level_defs.ON_FOOT:
                # This level starts with the character on foot, beside the car.
                m.c("NewDancers", newDancers=[tp, on_foot])
        lists.append(insts)

    # -- cars -------------------------------------------------------------------------------
    cars_root = Obj("CarModle")
    car_insts = []
    for i in range(len(carmod.CARS)):
        tmpl = carmod.build_car(i)
        write_prefab(carmod.car_file(i), tmpl, carmod.car_materials())
        inst = Prefab(carmod.car_file(i), tmpl, active=False, pos=(4.0 * i, 1.0, -200.0))
        inst.patch("player_Car", anicam=CRef(stunt_cam, "Camera"),
                   orgcam=CRef(vcam, "Camera"), Player_Car_Camera=vcam, danceboy=dance,
                   cam=CRef(vcam, "VehicleCamera"), cameffect=speed_lines)
        inst.patch("rotationset", coineffect=coin_fx)
        cars_root.add(inst)
        car_insts.append(inst)
    carlights = [i.sub("Lights") for i in car_insts]

    # -- controller fields ----------------------------------------------------------------------
    ui.c("GLPlayUI",
         levels=lists[0], levelsdeadly=lists[1], levels2=lists[2],
         levels_handler=containers[0], levelsdeadly_handler=containers[1],
         levels2_handler=containers[2],
         Tps_m2=marker_sets[0], Tps_m1=marker_sets[1], Tps_m3=marker_sets[2], TP_Player=tp,
         LevelSet=False, modenumb=0, levelnumber=0,
         CarModle=car_insts, ModleNum=0, dummy=dummy, dummypnt4reset=dummy_reset,
         carlights=carlights, levelfailcaller=fail_caller,
         RcPanel=rc, PausePanel=pause, zor_canvas=hud,
         coins=CRef(coins_txt, "Text"), coinsfinal=CRef(coins_final, "Text"),
         timertxt=CRef(timer_txt, "Text"), timerimage=timer_img, bonusins=bonus_ins,
         timersound=CRef(timer_sound, "AudioSource"),
         lifes_int=LIVES, lives_txt=CRef(lives_txt, "Text"), heart1=heart1, heart2=heart2,
         fill=CRef(revive_bar, "Image"), filamou=False, rslider=False, revivebool=False,
         fail_panel=failp, vhcpanel=vhc_canvas, revivefillimage=CRef(revive_bar, "Image"),
         checkpoint_image=checkpoint_img,
         startani1=star_anis[0], startani2=star_anis[1], startani3=star_anis[2],
         startanicom1=star_icons[0], startanicom2=star_icons[1], startanicom3=star_icons[2],
         highspeedefct=high_fx, nitrospeedefct=nitro_fx,
         vhcam=vcam, vhc_cam=vcam, vhc_btns=btns, vhc_canvas=vhc_canvas,
         vhccamani=CRef(vcam, "Animator"), dancecam=dancecams, danceboy=dancers,
         Startraceview=srv, Deadlytxt_startview=title_deadly, Stuntstxt_startview=title_stunts,
         skip=skip_btn, CutScene=cut, deadlysound=deadly_music, stuntsound=stunts_music,
         timer=60.0, timerbool=False, bonuswin=False, skipbool=False)
    completion.c("GCParkingbarScrip",
                 ParkingBar=parking, Rewards_panel=donep, rcpanel=vhc_canvas, unlockL=True,
                 bslider=False, tslider=False, sslider=False, anim=CRef(parking, "Animator"),
                 TTimeText=CRef(rows["time"], "Text"), SStuntsText=CRef(rows["stunt"], "Text"),
                 BBonusText=CRef(rows["bonus"], "Text"), totalbonus=CRef(rows["total"], "Text"),
                 Timer=0, bonuser=0, stunter=0, dumpingvalue=0, cashnmber=0,
                 stars=reward_stars, randomnum=0, valholder=0.0, dump2=0.0, otp=True,
                 opt2=True, lvlnumb=CRef(done_lvl, "Text"), timeoflvl=CRef(done_time, "Text"),
                 stunts=CRef(done_stunts, "Text"), lvlnumb1=CRef(fail_lvl, "Text"),
                 timeoflvl1=CRef(fail_time, "Text"), stunts1=CRef(fail_stunts, "Text"),
                 timer=0.0, timer1=0.0, number_of_stunts=0, timer_txt=tt,
                 timer_text=CRef(tt_text, "Text"))
    fail_caller.c("GCFailScript", FailPanel=None, rcpanel=None, vhcam=None, revivefill=None,
                  Speed=0.035)
    fail_caller.c("ReviveOffer", panel=offer)
    air.c("aircontrol", Car=car_insts[0], nossound=nos_sound, vhccanvas=vhc_canvas,
          carrrr=boost_glow, DampingVelocity=5.0)

    roots += [templates] + containers + marker_sets + [tp, dummy, dummy_reset, cars_root]
    roots += [hud, vhc_canvas, panels, start_view, cut]
    roots.append(menu_extras.gamemode_settings())
    return roots


def materials():
    return {
        "speed_lines": [1, 1, 1, 0.2], "dancer": [0.9, 0.3, 0.6], "dancer_head": [0.95, 0.8, 0.7],
        "arrow": [0.1, 1.0, 0.3], "stage": [0.3, 0.2, 0.5], "parking_bar": [1.0, 0.9, 0.1],
        "coin_sparkle": [1.0, 0.95, 0.4, 0.6], "hero": [0.8, 0.1, 0.1],
        "hero_head": [0.95, 0.8, 0.7],
    }
