"""The start-up scene "StartUp": the logo, the consent panel, the start pictures and the loading
screen that loads the main menu. The game's first scene."""

from .core import Obj, Bind, CRef
from .ui import canvas, panel, label, image, slider, button, BLUE, GREEN, GREY, YELLOW, WHITE


def startup_scene():
    # Kept across scene loads from here on: the rewarded videos' payout.
    rv = Obj("RewardedVideo").c("RewardedVideo")
    ads = Obj("Ads").c("Adscaller")
    ctl = Obj("Start Controller")
    ui = canvas("Canvas", sort=0)
    ui.add(panel("Background", fill=True, color=(0.02, 0.02, 0.05, 1)))

    # The start picture; the controller swaps its picture and fades it.
    pic = ui.add(image("Start Image", "start_accessibility", anchor=(0.5, 0.5), size=(1280, 720),
                       color=(0.08, 0.12, 0.3, 1), active=False))
    pic.add(label("Title", "STUNT DRIVE", anchor=(0.5, 0.62), size=(1000, 120), font=80,
                  color=YELLOW))
    pic.add(label("Tip", "In the air, tilt the car with the arrows to land on all four wheels.",
                  anchor=(0.5, 0.45), size=(1100, 50), font=28))
    pic.c("Animator", controller="start_image", clip_events=[], event_times=[], length=0.0,
          loop=False, speed=1.0)

    # The logo, shown by the controller for 2.6 s.
    logo = ui.add(panel("Logo", fill=True, color=(0.05, 0.08, 0.2, 1), active=False))
    logo.c("Animator", controller="logo", clip_events=[], event_times=[], length=2.6,
           loop=False, speed=1.0)
    logo.add(label("Title", "STUNT DRIVE", anchor=(0.5, 0.55), size=(1000, 140), font=96,
                   color=YELLOW))
    logo.add(label("Studio", "a stuntdrive studio game", anchor=(0.5, 0.4), size=(700, 50),
                   font=28))

    # The consent panel: no decline, the only way on is to agree.
    consent = ui.add(panel("Consent Panel", fill=True, color=(0, 0, 0, 0.8), active=False))
    box = consent.add(panel("Box", size=(820, 420), color=(0.1, 0.12, 0.25, 1)))
    box.add(label("Title", "BEFORE YOU PLAY", anchor=(0.5, 0.85), size=(700, 70), font=44,
                  color=YELLOW))
    box.add(label("Text", "This game is free: it shows ads, and its ad partners may use data "
                          "about your device to choose them.", anchor=(0.5, 0.6),
                  size=(740, 90), font=24))
    box.add(label("Text 2", "Read how in our privacy policy.", anchor=(0.5, 0.45),
                  size=(740, 40), font=24))
    box.add(button("Agree", "AGREE", [Bind(ctl, "StartImagecontroller", "On_AgreeButton")],
                   anchor=(0.7, 0.18), size=(260, 80), color=GREEN, font=32))
    box.add(button("Privacy", "PRIVACY POLICY",
                   [Bind(ctl, "StartImagecontroller", "On_PrivacyButton")],
                   anchor=(0.3, 0.18), size=(260, 80), color=GREY, font=24))

    # The loading screen of the main menu, a bar under the start pictures. `Loading` grows its
    # bar by Speed x time scale / 100 per frame: 0.4 fills it in 250 frames (about 4 s), so the
    # second picture comes up before the menu.
    loader = ui.add(panel("Loading Screen", anchor=(0.5, 0), pos=(0, 80), size=(900, 120),
                          color=(0, 0, 0, 0.6), active=False))
    loader.add(label("Title", "LOADING", anchor=(0.5, 0.78), size=(400, 40), font=26))
    bar = loader.add(slider("Bar", anchor=(0.5, 0.42), size=(760, 26)))
    pct = loader.add(label("Percent", "0%", anchor=(0.5, 0.12), size=(200, 30), font=22))
    loader.c("Loading", Next_Scene="ZvMainMenu", slider=CRef(bar, "Slider"),
             displayText=CRef(pct, "Text"), Speed=0.4)

    ctl.c("StartImagecontroller", startimage=pic, AddLoder=loader, PrivacyObj=consent,
          Animation=logo, AccImg="start_accessibility", GameImg="start_game")
    return [rv, ads, ctl, ui]
