"""The garage in the main menu: the car-selection panel's contents, the customization panel,
the garage's car models on their turntable, and its cameras.

The models are the gameplay cars' own prefab trees (cars.build_car) with only what is drawn
kept, plus the vehicle controller switched off: the stat bars (`carPABC`) read the tuning the
car drives with, and the paint, rim and spoiler items are the very ones the level shows.

The garage camera is the menu's car-selection camera: `StoreCamera` glides it to the viewpoint
of the open customization strip; the general view (and rims) is the orbit point that the
`HangarCamera` turns under drags (`TouchController`) and by itself when left alone.
"""

from .core import Obj, Bind, CRef
from .ui import (panel, label, image, button, group, BLACK, BLUE, GREEN, WHITE, YELLOW, ORANGE,
                 RED, GREY, DIM)
from .geom import visual, marker, look_euler
from . import cars as carmod
from . import garage_items

STAND = (0.0, 0.7, 0.0)  # the point the cameras look at
# The claim price of a paid item by category, as the customization panel charges it.
CLAIM_PRICE = {"paint": 2000, "rim": 1500, "spoiler": 2500}
# Parts of a car prefab that the garage does not show.
NOT_SHOWN = {"Wreck", "Nitro", "Exhaust Nitro", "COM", "Coin Sound", "Star Sound", "Beam"}
# Components a garage model keeps from the car prefab (the vehicle controller is kept off).
KEPT = {"MeshRenderer", "paint_on", "rims_on", "spolier_on"}


def _strip(o):
    """Keep only what is drawn (and the item components) below o."""
    o.components = [c for c in o.components if c[0] in KEPT]
    for ch in list(o.children):
        if ch.name in NOT_SHOWN:
            o.children.remove(ch)
            ch.parent = None
        else:
            _strip(ch)


def garage_model(i):
    """The garage model of car i: its prefab tree, drawn parts only, on the stand."""
    car = carmod.build_car(i)
    vc = dict(car.comp("VehicleController"))
    vc["center_of_mass"] = None
    _strip(car)
    car.tag = None
    car.active = False
    car.pos = (0.0, carmod.RIDE_HEIGHT, 0.0)
    # The tuning the car drives with, switched off: the stat bars read it.
    car.c("VehicleController", False, **vc)
    car.c("carPABC", Pwrr=0.0, Acc=0.0, Brk=0.0, Cnt=0.0)
    body = car.find("Body")
    w, bh, l = body.scale
    plate = car.child("Number Plate", pos=(0, body.pos[1], -l / 2.0 - 0.02), euler=(0, 180, 0))
    plate.add(visual("Plate", "box", (0.52, 0.13, 0.01), "number_plate",
                     color=(0.95, 0.95, 0.9, 1.0)))
    plate.c("Text3D", text="", font_size=0.09, color=(0.05, 0.05, 0.1, 1))
    plate.c("numberplat", txt=CRef(plate, "Text3D"))
    return car


def _item_button(name, text, clicks, pos, color, price):
    """An item button: child 0 the selection highlight, 1 the lock, 2 the free-claim marker,
    3 the claim price tag (shown on paid items in claim mode)."""
    b = button(name, text, clicks, pos=pos, size=(78, 78), color=color, font=14)
    label_obj = b.children[0]
    b.children.remove(label_obj)
    label_obj.parent = None
    # The highlight underlines the chosen item; the lock is a badge over its top edge.
    b.add(image("Highlight", "frame", anchor=(0.5, 0), pos=(0, -9), size=(78, 7), color=YELLOW,
                active=False))
    lock = b.add(image("Lock", "lock", anchor=(0.5, 1), pos=(0, -10), size=(62, 18),
                       color=(0.05, 0.05, 0.08, 0.85)))
    lock.add(label("Text", "LOCKED", size=(62, 18), font=11, color=WHITE))
    b.add(label("Free", "FREE", anchor=(0.5, 0), pos=(0, 10), size=(70, 20), font=14,
                color=GREEN, active=False))
    b.add(label("Price", str(price), anchor=(0.5, 0), pos=(0, 10), size=(70, 20), font=14,
                color=YELLOW, active=False))
    # Dark text on light items.
    r, g, bl = color[:3]
    if 0.3 * r + 0.59 * g + 0.11 * bl > 0.6:
        label_obj.set_fields("Text", color=BLACK)
    b.add(label_obj)
    return b


def _strip_row(name, count, make):
    """A row of `count` item buttons (make(k, pos) builds button k), hidden until its tab."""
    row = group(name, anchor=(0.45, 0.22), size=(900, 96), active=False)
    x0 = -(count - 1) * 45.0
    btns = [row.add(make(k, (x0 + 90.0 * k, 0))) for k in range(count)]
    return row, btns


def materials():
    out = dict(carmod.car_materials())
    out.update({"garage_floor": [0.18, 0.19, 0.22], "garage_ring": [0.9, 0.55, 0.1],
                "garage_wall": [0.1, 0.11, 0.14], "number_plate": [0.95, 0.95, 0.9]})
    return out


def build(ctx):
    """Fill the garage's panels of the menu (see menus.MenuCtx)."""
    sel = ctx.panels.get("carsel") or ctx.panel("carsel", "Car Selection")

    def show(obj, on=True):
        return Bind(obj, "GameObject", "SetActive", on)

    # -- the garage: floor, turntable, the 19 models ------------------------------------------
    garage = Obj("Garage")
    garage.add(visual("Floor", "cylinder", (16, 0.1, 16), "garage_floor", pos=(0, -0.05, 0)))
    garage.add(visual("Back Wall", "box", (30, 8, 0.4), "garage_wall", pos=(0, 4, 9)))
    table = garage.child("Turntable")
    table.add(visual("Disc", "cylinder", (6.4, 0.08, 6.4), "garage_ring", pos=(0, 0.0, 0)))
    table.c("rotation1", x=False, y=True, z=False, speed=8.0)
    models_root = table.child("Cars")
    models = [models_root.add(garage_model(i)) for i in range(len(carmod.CARS))]
    stand = garage.add(marker("Car Stand Point", STAND))

    # -- cameras: viewpoints, the orbit point and the drag source ---------------------------
    touch = Obj("Garage Touch").c("TouchController")
    orbit = Obj("Garage Orbit", pos=(0, 2, -7))
    orbit.c("HangarCamera", _touchController=CRef(touch, "TouchController"), _cameraTarget=stand,
            _distanceMin=6.0, _distanceMax=8.5, _yMinLimit=5.0, _yMaxLimit=35.0, _speed=3.0,
            _zoom=True)
    views = Obj("Garage Views")

    def view(name, pos, at):
        return views.add(marker(name, pos, look_euler(pos, at)))

    v_paint = view("Paint View", (5.4, 1.6, 1.4), STAND)
    v_rim = view("Rim View", (3.2, 0.9, 2.6), (0.8, 0.35, 1.3))
    v_sticker = view("Sticker View", (-5.4, 1.6, 1.4), STAND)
    v_spoiler = view("Spoiler View", (2.6, 3.3, -5.2), (0, 0.9, -1.4))

    # -- the car-selection panel --------------------------------------------------------------
    info = sel.add(panel("Car Info", anchor=(0.22, 0.72), size=(320, 190), color=DIM))
    info.add(label("Title", "STATS", anchor=(0.5, 1), pos=(0, -20), size=(300, 30), font=22,
                   color=YELLOW))
    bars = {}
    for k, (key, text) in enumerate((("power", "SPEED"), ("acceleration", "ACCELERATION"),
                                     ("brake", "BRAKING"), ("control", "HANDLING"))):
        y = 45 - 34 * k
        info.add(label(text.title(), text, anchor=(0.5, 0.5), pos=(-85, y - 10), size=(140, 26),
                       font=15, align="left"))
        info.add(image(text.title() + " Back", "bar_back", pos=(60, y - 10), size=(150, 14),
                       color=GREY))
        bars[key] = info.add(image(text.title() + " Bar", "bar", pos=(60, y - 10),
                                   size=(150, 14), color=GREEN, fill=0.0))
    sel.c("onenablePSelection", Penel=info)

    prev_b = sel.add(button("Previous", "<", [], anchor=(0.05, 0.5), size=(80, 120),
                            color=GREY, font=48))
    next_b = sel.add(button("Next", ">", [], anchor=(0.95, 0.5), size=(80, 120), color=GREY,
                            font=48))
    buy = sel.add(button("Buy", "BUY", [], anchor=(0.5, 0.08), size=(220, 70), color=ORANGE,
                         font=30, active=False))
    price = sel.add(image("Price", "panel", anchor=(0.5, 0.17), size=(220, 46),
                          color=(0, 0, 0, 0.7), active=False))
    price.add(image("Coin", "coin", anchor=(0, 0.5), pos=(28, 0), size=(32, 32), color=YELLOW))
    price_txt = price.add(label("Amount", "", anchor=(0.5, 0.5), pos=(16, 0), size=(160, 40),
                                font=26, color=YELLOW))
    wallet = sel.add(group("Wallet", anchor=(0.25, 0.08), size=(260, 50)))
    wallet.add(image("Coin", "coin", anchor=(0, 0.5), pos=(22, 0), size=(30, 30), color=YELLOW))
    cash = wallet.add(label("Coins", " 0", anchor=(0.5, 0.5), pos=(20, 0), size=(200, 44),
                            font=26, align="left"))
    low = sel.add(image("Low Cash", "panel", anchor=(0.5, 0.55), size=(520, 80),
                        color=(0, 0, 0, 0.8), active=False))
    low.add(label("Text", "NOT ENOUGH COINS", size=(500, 60), font=32, color=RED))

    # -- the customization panel -------------------------------------------------------------
    custom = sel.add(group("Customization", fill=True, active=False))

    def q(op, arg=None):
        return Bind(custom, "qv_customization", op, arg)

    tabs = {}
    tab_specs = (("Paint", "PAINT", 0), ("Rims", "RIMS", 1), ("Vinyls", "VINYLS", 2),
                 ("Spoiler", "SPOILER", 3))
    for k, (name, text, idx) in enumerate(tab_specs):
        t = custom.add(button(name + " Tab", text, [q("select_customization", idx)],
                              anchor=(0.84, 0.72 - 0.1 * k), size=(150, 60), color=BLUE,
                              font=22))
        # The open tab is marked by a bar at its left edge.
        hl = t.add(image("Hower", "frame", anchor=(0, 0.5), pos=(-9, 0), size=(8, 56),
                         color=YELLOW, active=False))
        tabs[name] = (t, hl)

    paint_row, paint_btns = _strip_row(
        "Paint Strip", len(garage_items.PALETTE),
        lambda k, pos: _item_button("Paint %d" % k, garage_items.PAINT_NAMES[k],
                                    [q("paint_apply", k)], pos,
                                    (0.55, 0.55, 0.6, 1) if k == 0
                                    else garage_items.PALETTE[k] + (1.0,), CLAIM_PRICE["paint"]))
    rim_row, rim_btns = _strip_row(
        "Rim Strip", len(garage_items.RIMS),
        lambda k, pos: _item_button("Rim %d" % k, garage_items.RIMS[k][0], [q("Rim_apply", k)],
                                    pos, garage_items.RIMS[k][1] + (1.0,), CLAIM_PRICE["rim"]))
    spoiler_row, spoiler_btns = _strip_row(
        "Spoiler Strip", len(garage_items.SPOILERS),
        lambda k, pos: _item_button("Spoiler %d" % k, garage_items.SPOILERS[k][0],
                                    [q("Spoilers_apply", k)], pos, GREY,
                                    CLAIM_PRICE["spoiler"]))
    sticker_row = group("Sticker Strip", anchor=(0.45, 0.22), size=(900, 96), active=False)
    sticker_row.add(label("Soon", "VINYLS ARE COMING SOON", size=(700, 60), font=28,
                          color=YELLOW))
    for row in (paint_row, rim_row, sticker_row, spoiler_row):
        custom.add(row)

    save = custom.add(button("Save", "SAVE", [q("save_selectedcusto")], anchor=(0.68, 0.08),
                             size=(200, 70), color=GREEN, font=30, active=False))
    close = custom.add(button("Close", "CLOSE", [q("buton_on"), q("camreset")],
                              anchor=(0.84, 0.32), size=(150, 56), color=GREY, font=22))
    claim = custom.add(button("Claim", "CLAIM", [q("buy_customization"), q("calim_button")],
                              anchor=(0.5, 0.08), size=(220, 70), color=GREEN, font=30,
                              active=False))
    video = custom.add(button("Watch Video", "WATCH VIDEO", [q("rewarded_videocall")],
                              anchor=(0.5, 0.08), size=(220, 70), color=ORANGE, font=24,
                              active=False))
    claim_bar = custom.add(group("Claim Bar", fill=True, active=False))
    claim_bar.add(label("Hint", "CLAIM YOUR REWARD: PICK ONE", anchor=(0.45, 0.32),
                        size=(620, 44), font=26, color=YELLOW))
    claim_bar.add(button("No Thanks", "NO THANKS", [q("calim_button")], anchor=(0.68, 0.08),
                         size=(200, 70), color=GREY, font=24))

    click = custom.child("Click Sound").c("AudioSource", clip="click", length=0.15, volume=1.0,
                                          loop=False, play_on_awake=False)
    sounds = {}
    for name in ("paint", "rim", "sticker", "spoiler"):
        o = custom.child(name.title() + " Sound")
        o.c("AudioSource", clip="reward_" + name, length=1.2, volume=1.0, loop=False,
            play_on_awake=False)
        sounds[name] = CRef(o, "AudioSource")

    back = sel.find("Back") if any(c.name == "Back" for c in sel.children) else None
    bottom = [prev_b, next_b] + ([back] if back is not None else [])
    custom.c("qv_customization",
             car_active_number=0,
             paint_hower=tabs["Paint"][1], rim_hower=tabs["Rims"][1],
             sticker_hower=tabs["Vinyls"][1], spoiler_hower=tabs["Spoiler"][1],
             paintslider=paint_row, rimslider=rim_row, stickerslider=sticker_row,
             spoilerslider=spoiler_row,
             carbodymat=[m.find("Body").comp("MeshRenderer")["material"]
                         for m in models[:garage_items.LAST_CUSTOMIZABLE + 1]],
             carsmodels=models[:garage_items.LAST_CUSTOMIZABLE + 1],
             colorofcars=[c + (1.0,) for c in garage_items.PALETTE],
             factorypaint=[tuple(carmod.CARS[i][1]) + (1.0,)
                           for i in range(garage_items.LAST_CUSTOMIZABLE + 1)],
             play=save, watchvideo=video, paintbtns=paint_btns, rimbtns=rim_btns,
             spoilerbtns=spoiler_btns, paintnum=0, rimnum=0, stickernum=0, spoilernum=0,
             camrotate=orbit, cam_rim=v_rim, cam_paint=v_paint, cam_stickers=v_sticker,
             cam_spoiler=v_spoiler, btns=bottom,
             mainpaintbtn=tabs["Paint"][0], mainrimntbtn=tabs["Rims"][0],
             mainvinylsbtn=tabs["Vinyls"][0], mainspoilerbtn=tabs["Spoiler"][0],
             backbtn=close, getrewardbtn=claim, claimbar=claim_bar, cusclick=0,
             Rrwaed_rcvd=False, paint_sound=sounds["paint"], rim_sound=sounds["rim"],
             sticker_sound=sounds["sticker"], spoiler_sound=sounds["spoiler"],
             click_sound=CRef(click, "AudioSource"), firsttime=False, rewardedvideo_call=False)

    # -- the car selection ---------------------------------------------------------------------
    anim = sel.child("Garage Animator").c("Animator", controller="garage_turn", clip_events=[],
                                          event_times=[], length=0.0, loop=False, speed=1.0)
    play = ctx.play_button
    sel.c("carsel", CarModle=models, buybtn=buy, Selectbtn=play, lowcashtext=low,
          cashprice=price, ModleNum=0, CashRequired=CRef(price_txt, "Text"),
          cash=CRef(cash, "Text"), anim=CRef(anim, "Animator"), customization=custom,
          power=CRef(bars["power"], "Image"), acceleration=CRef(bars["acceleration"], "Image"),
          brake=CRef(bars["brake"], "Image"), control=CRef(bars["control"], "Image"))
    prev_b.comp("Button")["on_click"].append(Bind(sel, "carsel", "PreviousModleBtn"))
    next_b.comp("Button")["on_click"].append(Bind(sel, "carsel", "NextModleBtn"))
    buy.comp("Button")["on_click"].append(Bind(sel, "carsel", "buyCars"))
    if play is not None:
        ctx.add_play_binding(Bind(sel, "carsel", "ModleSelctionBtn"))

    # The garage camera: the menu's car-selection camera, shown with the garage.
    cam = ctx.carselectioncam
    if cam is not None:
        cam.c("StoreCamera", target=None, targets=[v_paint, orbit, v_sticker, v_spoiler],
              distance=0.0, main_cam=ctx.mainmenucam, rotate_bool=False, paint=paint_row,
              rim=rim_row, sticker=sticker_row, spoiler=spoiler_row)
        sel.c("car_camon", maincam=ctx.mainmenucam, selection_cam=cam)
    ctx.roots += [garage, touch, orbit, views]
