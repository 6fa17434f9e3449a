"""The levels of each mode, in level-index order.

Stunts: table-top jumps on open ground (a missed landing only costs time). Deadly: a bridge road
over pits (failure zones) with gaps to jump, rails and hurdles. Mega ramp: a tall start tower,
a long slope down, a huge kicker over a pit and a long landing.

Each level picks its fly-over (`flyover_cams`: three fixed cameras; `flyover_path`: waypoints)
and its count-down (`countdown_anim` or `countdown_display`). The first stunts and deadly levels
fly waypoints, since only that fly-over offers the skip button (and only on those levels).
"""

from .core import Obj, CRef
from .levels import Course, ROAD_W, FULL, speed_for_range
from .ui import canvas, button, image, Bind


def _table_kmh(table):
    """The run-up speed that sets a car down at 80 % of a table-top (a 12 m, 20 degree kicker)."""
    return speed_for_range(table * 0.8, 0.25)


def _tabletop(c, table=40.0, kick=12.0, kmh=None):
    """Kicker, table, landing ramp; returns (lip z, lip height). With kmh the driver comes at
    that speed from 50 m before the kicker and goes flat out again after the landing."""
    if kmh is not None:
        c.speed(kmh, z=c.z - 50)
    c.kicker(kick)
    lip = (c.z, c.y)
    c.table(table)
    c.down(deg=10.0)
    if kmh is not None:
        c.speed(FULL)
    return lip


# ------------------------------------------------------------------------------------------
# Stunts (mode 0)


def stunts_1(gm):
    # Straight and simple: driving straight ahead picks up coins and stars on the centre line.
    c = Course("Stunts 1", "Stunts Level 1")
    c.start()
    c.coins(45, 6)
    c.star(95)
    c.coins(120, 5)
    c.flat(190 - c.z)
    c.checkpoint(170)
    _tabletop(c, kmh=_table_kmh(40))
    c.flat(30)
    c.coins(c.z, 5)
    c.star(c.z + 50)
    c.heart(c.z + 80)
    c.flat(150)
    c.reset(c.z - 40)
    _tabletop(c, table=45, kmh=_table_kmh(45))
    c.flat(40)
    c.star(c.z)
    c.flat(30)
    c.finish()
    c.ground()
    c.flyover_path([((18, 22, -15), (0, 0, 60)), ((22, 30, 180), (0, 0, 260)),
                    ((-20, 30, 420), (0, 0, 500)), ((0, 40, c.finish_z + 40), (0, 0, c.finish_z))],
                   speed=85, rotation=1.6)
    c.countdown_anim(gm)
    return c.done(gm)


def stunts_2(gm):
    # Two table-tops, a side jump, a dance zone in the air, hurdles to steer round, saved points.
    c = Course("Stunts 2", "Stunts Level 2")
    c.start()
    c.coins(40, 5, x=-3)
    c.coins(80, 5, x=3)
    c.road_zone("grip", 100, depth=60, name="Grip Zone")
    c.flat(200 - c.z)
    c.hurdle(150, x=-4.5)
    c.hurdle(175, x=4.5)
    c.checkpoint(190)
    lip = _tabletop(c, kmh=95)
    c.road_zone("sideon", lip[0] - 1.0, depth=2.0, y=lip[1] - 4.4, name="Side Jump Zone")
    c.arc_coins(lip[0], lip[1], 28.0)
    c.flat(60)
    c.star(c.z - 30)
    c.saved_points([c.z + 10, c.z + 110], gm)
    c.flat(140)
    c.hurdle(c.z - 70, x=-4)
    c.hurdle(c.z - 40, x=4)
    c.reset(c.z - 20)
    lip = _tabletop(c, table=50, kmh=100)
    c.zone("dancestart", (0, lip[1] + 7.0, lip[0] + 25), (ROAD_W, 10, 6), name="Dance Zone")
    c.air_star(lip, 100, 30)
    c.flat(60)
    c.heart(c.z - 30)
    c.star(c.z - 10)
    c.flat(30)
    c.finish()
    c.ground()
    f = c.finish_z
    c.flyover_cams([((15, 14, -12), (0, 0, 60)), ((-25, 24, 230), (0, 3, 300)),
                    ((18, 20, f + 30), (0, 0, f - 60))])
    c.countdown_display(gm)
    return c.done(gm)


def stunts_3(gm):
    # Stunt cameras: slow-motion stunt zones, the stunt-view camera, strong grip over a bump.
    c = Course("Stunts 3", "Stunts Level 3")
    c.start()
    c.coins(40, 8, step=5)
    c.flat(160 - c.z)
    c.road_zone("gg", 120, depth=4, name="Strong Grip Zone")
    c.rails(60, 100)
    lip = _tabletop(c)
    c.road_zone("start_stunt", lip[0] - 2, depth=2, y=lip[1] - 4.4, name="Stunt Start Zone")
    c.zone("End_stunt", (0, lip[1] + 2, lip[0] + 45), (ROAD_W, 10, 4), name="Stunt End Zone")
    c.zone("rigidon", (0, lip[1] + 3, lip[0] + 8), (ROAD_W, 8, 4), name="Rigid On Zone")
    c.flat(40)
    c.road_zone("lose", c.z - 30, depth=4, name="Grip Reset Zone")
    c.star(c.z - 10)
    c.checkpoint(c.z + 5)
    c.flat(120)
    c.coins(c.z - 100, 6)
    lip = _tabletop(c, table=45, kmh=95)
    c.road_zone("stunton", lip[0] - 2, depth=2, y=lip[1] - 4.4, name="Stunt Camera On Zone")
    c.zone("stuntoff", (0, lip[1] + 2, lip[0] + 50), (ROAD_W, 10, 4), name="Stunt Camera Off Zone")
    c.zone("rigidoff", (0, lip[1] + 3, lip[0] + 6), (ROAD_W, 8, 4), name="Rigid Off Zone")
    c.air_star(lip, 95, 20)
    c.flat(50)
    c.heart(c.z - 20)
    c.star(c.z)
    c.flat(20)
    c.finish()
    c.ground()
    f = c.finish_z
    c.flyover_path([((-16, 18, -10), (0, 0, 50)), ((20, 28, 150), (0, 2, 200)),
                    ((-22, 26, 330), (0, 2, 380)), ((0, 36, f + 50), (0, 0, f))],
                   speed=80, rotation=1.5)
    c.countdown_anim(gm)
    return c.done(gm)


# ------------------------------------------------------------------------------------------
# Deadly (mode 1)

BRIDGE = 15.0


def deadly_1(gm):
    # A bridge with two gaps over the pit; a "Spidy" crate waits at the first gap's edge.
    c = Course("Deadly 1", "Deadly Level 1", ground="lava", road="asphalt_red", elevated=BRIDGE)
    c.start()
    c.coins(40, 6)
    c.flat(170 - c.z)
    c.star(120)
    c.rails(30, 120)
    c.reset(150)
    # A loose crate on the deck beside the kicker: knocked off the bridge, it fails the level.
    c.spidy(c.z - 3, x=5.5)
    c.kicker(8)
    g0 = c.z
    c.gap(22)
    c.flat(120)
    c.coins(g0 + 40, 5)
    c.heart(g0 + 80)
    c.checkpoint(c.z - 20)
    c.kicker(8)
    g1 = c.z
    c.gap(28)
    c.flat(100)
    c.star(c.z - 60)
    c.reset(c.z - 80)
    c.star(c.z - 20)
    c.finish()
    c.ground(material="lava")
    f = c.finish_z
    c.flyover_path([((20, 30, -15), (0, 15, 60)), ((-25, 35, 170), (0, 10, 200)),
                    ((25, 35, 330), (0, 15, 360)), ((0, 45, f + 40), (0, 15, f))],
                   speed=85, rotation=1.6)
    c.countdown_anim(gm)
    return c.done(gm)


def deadly_2(gm):
    # The on-foot level: the character starts beside the car and gets in at the car's door.
    c = Course("Deadly 2", "Deadly Level 2", ground="lava", road="asphalt_red", elevated=BRIDGE)
    c.start()
    c.flat(60)
    c.coins(50, 5)
    c.rails(60, 140)
    c.hurdle(110, x=-4)
    c.hurdle(140, x=4)
    c.star(160)
    c.flat(220 - c.z)
    c.reset(200)
    c.speed(speed_for_range(35, 0.0), z=c.z - 50)
    c.kicker(8)
    g0 = c.z
    c.gap(25)
    c.speed(FULL, z=c.z + 20)
    c.flat(140)
    c.saved_points([g0 + 50, g0 + 120], gm)
    c.star(g0 + 90)
    c.reset(g0 + 140)
    c.speed(speed_for_range(35, 0.0), z=c.z - 50)
    c.kicker(8)
    g1 = c.z
    c.gap(25)
    c.speed(FULL, z=c.z + 20)
    c.flat(80)
    c.star(c.z - 30)
    c.finish()
    c.ground(material="lava")
    f = c.finish_z
    c.flyover_cams([((14, BRIDGE + 10, -10), (0, BRIDGE, 50)),
                    ((-25, BRIDGE + 18, 200), (0, BRIDGE, 250)),
                    ((15, BRIDGE + 15, f + 30), (0, BRIDGE, f - 60))])
    c.countdown_display(gm)
    _on_foot(c, gm)
    return c.done(gm)


def _on_foot(c, gm):
    """The interaction zone at the car's door (`chk_triggers`) and its interact button."""
    cp = c.car_pos.pos
    door = Obj("Car Door Zone", pos=(-2.2, cp[1], cp[2]))
    door.c("BoxCollider", size=(2.5, 3.0, 4.0), is_trigger=True)
    door.c("RigidBody", mass=1.0, use_gravity=False, kinematic=True)
    door.c("Animator", controller="door_idle", clip_events=[], event_times=[], length=0.0,
           loop=False, speed=1.0)
    ui = canvas("On Foot Canvas", sort=4)
    interact = ui.add(button("Interact", "GET IN", [Bind(door, "chk_triggers", "go_in"),
                                                    Bind(gm["click"], "Btn_Click", "Click")],
                             anchor=(0.8, 0.3), size=(200, 90), active=False))
    fade = ui.add(image("Fade", "fade", size=(4000, 4000), color=(0, 0, 0, 0.8), active=False))
    door.c("chk_triggers", Interact=interact, jump=gm["jump_button"],
           followarrow=gm["arrow_mesh"], fade=CRef(fade, "Image"))
    c.zones.add(door)
    c.root.add(ui)


def deadly_3(gm):
    # Narrow and fast: three gaps, hurdles on the bridge, saved points.
    c = Course("Deadly 3", "Deadly Level 3", ground="lava", road="asphalt_red", elevated=BRIDGE)
    c.start()
    c.coins(40, 5)
    c.flat(150 - c.z)
    c.rails(20, 120)
    c.reset(140)
    c.star(100)
    for k, g in enumerate((20, 26, 30)):
        # Just enough to clear the gap with room to spare, so the car lands before the
        # pickups beyond it.
        c.speed(speed_for_range(g + 10, 2.9), z=c.z - 40)
        c.kicker(8)
        c.speed(FULL, z=c.z + g + 20)
        gz = c.z
        c.gap(g)
        c.flat(110)
        c.coins(gz + g + 20, 4)
        c.hurdle(gz + g + 60, x=(-4 if k % 2 else 4))
        c.reset(c.z - 30)
        if k == 1:
            c.star(c.z - 36)
            c.heart(c.z - 80)
    c.saved_points([c.z - 90, c.z - 40], gm)
    c.flat(30)
    c.star(c.z - 10)
    c.finish()
    c.ground(material="lava")
    f = c.finish_z
    c.flyover_path([((18, 30, -10), (0, 15, 50)), ((-20, 32, 200), (0, 15, 240)),
                    ((15, 34, 420), (0, 15, 480)), ((0, 40, f + 30), (0, 15, f))],
                   speed=85, rotation=1.8)
    c.countdown_display(gm)
    return c.done(gm)


# ------------------------------------------------------------------------------------------
# Mega ramp (mode 2)

TOWER = 40.0


def _mega_start(c, height=TOWER, slope_deg=25.0):
    c.tower(40, height)
    c.raise_to(height)
    c.start()
    c.flat(40 - c.z)
    c.descend(height, slope_deg)


def _mega_jump(c, run=60.0, kick=20.0, gap=45.0, landing=60.0):
    """Run-out, a big kicker, a pit under the gap and a long landing slope."""
    c.flat(run)
    c.kicker(kick)
    lip = (c.z, c.y)
    gz = c.z
    c.gap(gap)
    # Low enough that a car on the kicker's top never reaches it.
    c.pit(gz + 1, c.z - 1, width=60, height=3.0)
    # The landing slope starts at the kicker's lip height and runs down to the ground.
    c.down(length=landing)
    return lip


def mega_1(gm):
    c = Course("Mega Ramp 1", "Mega Ramp Level 1", ground="sand")
    _mega_start(c)
    c.coins(c.z - 60, 6, step=8, y=0.0)
    c.speed(120)
    lip = _mega_jump(c)
    c.speed(FULL, z=c.z + 5)
    c.arc_coins(lip[0], lip[1], 120 / 3.6 * 0.88, count=6)
    c.air_star(lip, 120, 10.0, takeoff=0.88)
    c.flat(80)
    c.reset(c.z - 60)
    c.star(c.z - 40)
    c.star(c.z - 10)
    c.finish()
    c.ground()
    f = c.finish_z
    c.ending_camera(gm, f - 40, (16, 8, f + 25), (0, 1, f - 20))
    c.flyover_cams([((12, TOWER + 12, -15), (0, TOWER, 40)), ((-35, 30, 150), (0, 5, 220)),
                    ((25, 20, f + 30), (0, 0, f - 80))])
    c.countdown_anim(gm)
    return c.done(gm)


def mega_2(gm):
    c = Course("Mega Ramp 2", "Mega Ramp Level 2", ground="sand")
    _mega_start(c, height=45.0)
    c.speed(125)
    lip = _mega_jump(c, gap=50.0, landing=65.0)
    c.speed(FULL, z=c.z + 5)
    c.air_star(lip, 125, 10.0, takeoff=0.88)
    c.flat(60)
    c.reset(c.z - 40)
    c.heart(c.z - 20)
    c.speed(105, z=c.z - 10)
    lip = _mega_jump(c, run=40.0, kick=14.0, gap=30.0, landing=45.0)
    c.speed(FULL, z=c.z + 5)
    c.arc_coins(lip[0], lip[1], 32.0, count=5)
    c.air_star(lip, 105, 10.0, takeoff=0.9)
    c.flat(60)
    c.star(c.z - 30)
    c.finish()
    c.ground()
    f = c.finish_z
    c.flyover_path([((15, 60, -20), (0, 45, 30)), ((-30, 40, 200), (0, 5, 260)),
                    ((20, 30, 380), (0, 5, 430)), ((0, 45, f + 40), (0, 0, f))],
                   speed=90, rotation=1.8)
    c.countdown_display(gm)
    return c.done(gm)


def mega_3(gm):
    c = Course("Mega Ramp 3", "Mega Ramp Level 3", ground="sand")
    _mega_start(c, height=50.0, slope_deg=28.0)
    c.speed(110)
    lip = _mega_jump(c, run=50.0, kick=20.0, gap=50.0, landing=65.0)
    c.speed(FULL, z=lip[0] + 60)
    c.road_zone("sideon", lip[0] - 1.5, depth=2.0, y=lip[1] - 7.3, height=10,
                name="Side Jump Zone")
    c.zone("dancestart", (0, lip[1] + 9, lip[0] + 30), (ROAD_W, 6, 6), name="Dance Zone")
    c.air_star(lip, 110, 35)
    c.flat(80)
    c.reset(c.z - 60)
    c.coins(c.z - 50, 6)
    c.star(c.z - 10)
    c.flat(30)
    c.star(c.z)
    c.finish()
    c.ground()
    f = c.finish_z
    c.ending_camera(gm, f - 30, (-16, 7, f + 20), (0, 1, f - 20))
    c.flyover_cams([((-12, 62, -15), (0, 50, 40)), ((35, 32, 160), (0, 5, 230)),
                    ((-22, 18, f + 30), (0, 0, f - 80))])
    c.countdown_anim(gm)
    return c.done(gm)


STUNTS = [stunts_1, stunts_2, stunts_3]
DEADLY = [deadly_1, deadly_2, deadly_3]
MEGA = [mega_1, mega_2, mega_3]


# ------------------------------------------------------------------------------------------
# The rest of each mode. The early levels teach one element each; the later ones combine
# them, with longer gaps, steeper kickers, narrower bridges and higher towers.

from . import level_parts as lp  # noqa: E402


def _stunts(n, title_parts, build, flyover="path", countdown="anim", heart_z=None):
    def level(gm):
        c = Course("Stunts %d" % n, "Stunts Level %d" % n)
        c.start()
        c.coins(40, 5)
        c.flat(80)
        build(c, gm)
        c.flat(30)
        c.finish()
        c.ground()
        c.cinematics(gm, flyover, countdown)
        return c.done(gm)
    level.__name__ = "stunts_%d" % n
    level.__doc__ = title_parts
    return level


def _s4(c, gm):
    lp.tabletop(c, 40, star="table", coins=4)
    lp.run(c, 80, coins=5, star="centre")
    c.checkpoint(c.z - 20)
    lp.tabletop(c, 50, star="air")


def _s5(c, gm):
    lp.gapjump(c, 18, star="air")
    lp.run(c, 90, coins=6, x=-3, heart=True)
    c.reset(c.z - 20)
    lp.gapjump(c, 24, star="left")
    lp.run(c, 60, star="centre")


def _s6(c, gm):
    lp.rollers(c, 4, star="centre")
    lp.run(c, 70, coins=5, x=3)
    lp.tabletop(c, 45, star="air")
    lp.run(c, 60, star="right")


def _s7(c, gm):
    lp.tabletop(c, 55, zone="side", star="table")
    lp.run(c, 80, coins=5)
    c.checkpoint(c.z - 15)
    lp.tabletop(c, 60, zone="side", star="air")
    lp.run(c, 40, star="left")


def _s8(c, gm):
    lp.tabletop(c, 45, zone="stunt", star="air")
    lp.run(c, 80, coins=6, x=-3)
    lp.tabletop(c, 50, zone="cam", star="table")
    lp.run(c, 60, star="right", heart=True)


def _s9(c, gm):
    lp.grip_section(c, 140, star="left")
    lp.hurdles(c, 120, [30, 60, 90], star="centre", coins=5)
    c.checkpoint(c.z - 10)
    lp.tabletop(c, 45, zone="rigid", star="air")


def _s10(c, gm):
    lp.tabletop(c, 50, zone="dance", star="table")
    lp.run(c, 60, coins=5)
    lp.rollers(c, 5, star="right")
    lp.gapjump(c, 22, star="air")


def _s11(c, gm):
    lp.tabletop(c, 55, zone="side", star="air")
    lp.run(c, 50, coins=5, x=3)
    lp.gapjump(c, 26, star="centre")
    c.checkpoint(c.z + 10)
    lp.hurdles(c, 110, [25, 55, 85], star="left")


def _s12(c, gm):
    lp.grip_section(c, 120, strong=True, star="right")
    lp.rollers(c, 5)
    lp.tabletop(c, 50, zone="rigid", star="air", kick=14)
    lp.run(c, 60, coins=5, star="centre", heart=True)


def _s13(c, gm):
    lp.tabletop(c, 55, deg=24, star="air")
    lp.run(c, 70, coins=5, x=-3, star="left")
    c.checkpoint(c.z - 10)
    lp.gapjump(c, 30, deg=22, star="centre")
    lp.rollers(c, 4)


def _s14(c, gm):
    lp.tabletop(c, 45, zone="stunt", star="air")
    lp.hurdles(c, 100, [25, 50, 75], coins=5)
    lp.tabletop(c, 50, zone="cam", star="table")
    c.checkpoint(c.z + 10)
    lp.run(c, 60, star="right")
    lp.tabletop(c, 55, zone="dance")


def _s15(c, gm):
    lp.gapjump(c, 32, star="air")
    c.rails(c.z, 200)
    lp.rollers(c, 6, star="centre")
    lp.run(c, 60, coins=6, x=3, heart=True)
    c.checkpoint(c.z - 10)
    lp.tabletop(c, 60, zone="side", star="table")


def _s16(c, gm):
    lp.hurdles(c, 160, [25, 50, 75, 100, 125], star="centre", coins=6)
    lp.grip_section(c, 100, strong=True)
    c.checkpoint(c.z - 10)
    lp.tabletop(c, 60, deg=24, star="air", zone="rigid")
    lp.run(c, 60, star="left", heart=True)


def _s17(c, gm):
    lp.gapjump(c, 36, deg=24, star="air")
    lp.run(c, 60, coins=5, x=-3)
    lp.tabletop(c, 55, zone="dance", star="table")
    c.checkpoint(c.z + 10)
    lp.rollers(c, 5)
    lp.tabletop(c, 50, deg=26, kick=14, star="right")


def _s18(c, gm):
    lp.rollers(c, 5, star="left")
    lp.tabletop(c, 60, zone="side", star="air")
    c.checkpoint(c.z + 10)
    lp.gapjump(c, 34, deg=22)
    lp.hurdles(c, 120, [30, 60, 90], coins=5, star="centre")
    lp.tabletop(c, 50, zone="stunt")


def _s19(c, gm):
    lp.tabletop(c, 55, deg=24, zone="cam", star="air")
    lp.gapjump(c, 34, star="left")
    c.checkpoint(c.z + 10)
    lp.grip_section(c, 100, star="right")
    lp.tabletop(c, 60, zone="side")
    lp.rollers(c, 6)
    lp.gapjump(c, 38, deg=24, star=None)
    lp.run(c, 40, heart=True)


def _s20(c, gm):
    lp.tabletop(c, 60, deg=24, zone="stunt", star="air")
    lp.hurdles(c, 100, [25, 50, 75], coins=5)
    lp.gapjump(c, 36, deg=24, star="table")
    c.checkpoint(c.z + 10)
    lp.tabletop(c, 60, zone="side")
    lp.rollers(c, 6, star="right")
    lp.tabletop(c, 55, zone="dance")
    lp.gapjump(c, 40, deg=25)
    lp.run(c, 40, heart=True)


STUNTS += [
    _stunts(4, "Two table-tops", _s4, "cams", "display"),
    _stunts(5, "Landings: jumps over open ground onto landing ramps", _s5),
    _stunts(6, "A row of humps", _s6, "cams", "anim"),
    _stunts(7, "Side jumps", _s7),
    _stunts(8, "Slow-motion stunt zones", _s8, "cams", "display"),
    _stunts(9, "Grip and hurdles", _s9),
    _stunts(10, "The dance zone", _s10, "cams", "anim"),
    _stunts(11, "Side jump, landing and hurdles", _s11),
    _stunts(12, "Strong grip and humps", _s12, "cams", "display"),
    _stunts(13, "Steeper kickers", _s13),
    _stunts(14, "Three table-tops with their cameras", _s14, "cams", "anim"),
    _stunts(15, "Long landing, humps and a side jump", _s15),
    _stunts(16, "The hurdle slalom", _s16, "cams", "display"),
    _stunts(17, "Steep and long", _s17),
    _stunts(18, "Everything once", _s18, "cams", "anim"),
    _stunts(19, "Seven jumps", _s19),
    _stunts(20, "The finale", _s20, "cams", "display"),
]


def _deadly(n, doc, build, width, flyover="path", countdown="anim"):
    def level(gm):
        c = Course("Deadly %d" % n, "Deadly Level %d" % n, ground="lava", road="asphalt_red",
                   elevated=BRIDGE, width=width)
        c.start()
        c.coins(40, 5)
        c.flat(90)
        build(c, gm)
        c.flat(40)
        c.finish()
        c.ground(material="lava")
        c.cinematics(gm, flyover, countdown)
        return c.done(gm)
    level.__name__ = "deadly_%d" % n
    level.__doc__ = doc
    return level


def _d4(c, gm):
    lp.bridge_gap(c, 18)
    lp.run(c, 100, coins=5, star="centre")
    lp.bridge_gap(c, 22, star="air")
    lp.hurdles(c, 120, [40, 80], star="centre")


def _d5(c, gm):
    c.rails(c.z, 150)
    c.spidy(c.z + 60, x=4.5)
    lp.run(c, 150, coins=5, star="centre")
    lp.bridge_gap(c, 20)
    lp.run(c, 80, heart=True, star="centre")
    c.spidy(c.z - 10, x=-4.0)
    lp.bridge_gap(c, 24, star="air")
    lp.run(c, 60)


def _d6(c, gm):
    for k, g in enumerate((18, 22, 26)):
        lp.bridge_gap(c, g, coins=4)
        lp.run(c, 100, star="centre", heart=(k == 1))
        if k == 1:
            c.checkpoint(c.z - 30)


def _d7(c, gm):
    lp.hurdles(c, 140, [30, 60, 90, 120], coins=5, star="centre")
    lp.bridge_gap(c, 26, star="air")
    lp.run(c, 140, coins=4)
    c.saved_points([c.z - 120, c.z - 50], gm)
    lp.bridge_gap(c, 22)
    lp.run(c, 80, star="centre")


def _d8(c, gm):
    lp.bridge_gap(c, 24, star="air")
    lp.run(c, 100, coins=5)
    c.spidy(c.z - 40, x=3.2)
    lp.bridge_gap(c, 28, coins=4)
    lp.run(c, 100, star="centre", heart=True)
    lp.bridge_gap(c, 24)
    lp.run(c, 60, star="centre")


def _d9(c, gm):
    for k, g in enumerate((20, 26, 24, 30)):
        lp.bridge_gap(c, g, star=("air" if k == 1 else None), coins=(3 if k != 1 else 0))
        lp.run(c, 90, star=("centre" if k in (0, 3) else None))
    c.checkpoint(c.z - 200)


def _d10(c, gm):
    c.rails(c.z, 900)
    lp.hurdles(c, 120, [30, 60, 90], coins=5)
    lp.bridge_gap(c, 28, star="air")
    lp.run(c, 100, star="centre", heart=True)
    lp.bridge_gap(c, 30, coins=4)
    lp.hurdles(c, 120, [30, 60, 90], star="centre")
    lp.bridge_gap(c, 26)
    lp.run(c, 60)


def _d11(c, gm):
    lp.bridge_gap(c, 24, coins=4)
    c.spidy(c.z + 30, x=-3.0)
    lp.run(c, 90, star="centre")
    lp.bridge_gap(c, 30, star="air")
    lp.run(c, 100, coins=5, heart=True)
    c.checkpoint(c.z - 40)
    lp.hurdles(c, 100, [25, 50, 75])
    lp.bridge_gap(c, 28)
    lp.run(c, 60, star="centre")


def _d12(c, gm):
    for k, g in enumerate((26, 30, 28, 32)):
        lp.bridge_gap(c, g, star=("air" if k == 2 else None))
        lp.hurdles(c, 110, [35, 75], star=("centre" if k in (0, 3) else None),
                   coins=(4 if k == 1 else 0))
    c.saved_points([c.z - 400, c.z - 200], gm)


def _d13(c, gm):
    c.rails(c.z, 300)
    lp.run(c, 60, coins=5)
    c.spidy(c.z - 20, x=2.8)
    lp.bridge_gap(c, 30, star="air")
    lp.run(c, 110, heart=True, star="centre")
    lp.bridge_gap(c, 34, coins=4)
    lp.hurdles(c, 120, [30, 60, 90], star="centre")
    lp.bridge_gap(c, 30)
    lp.run(c, 60)


def _d14(c, gm):
    for k, g in enumerate((28, 32, 30, 34, 30)):
        lp.bridge_gap(c, g, coins=(4 if k % 2 else 0), star=("air" if k == 3 else None))
        lp.run(c, 80, star=("centre" if k in (0, 2) else None), heart=(k == 2))
    c.checkpoint(c.z - 250)


def _d15(c, gm):
    lp.hurdles(c, 150, [30, 60, 90, 120], coins=5, star="centre")
    c.rails(c.z, 400)
    lp.bridge_gap(c, 32, star="air")
    lp.run(c, 80)
    c.spidy(c.z - 30, x=2.5)
    lp.bridge_gap(c, 34)
    lp.hurdles(c, 110, [30, 60, 90], star="centre")
    c.saved_points([c.z - 100, c.z - 20], gm)
    lp.bridge_gap(c, 30, coins=4)
    lp.run(c, 60, heart=True)


def _d16(c, gm):
    for k, g in enumerate((30, 34, 32, 36, 30)):
        lp.bridge_gap(c, g, star=("air" if k == 1 else None), coins=(3 if k == 4 else 0))
        if k % 2:
            lp.hurdles(c, 100, [30, 65], star=("centre" if k == 3 else None))
        else:
            lp.run(c, 80, coins=(4 if k == 0 else 0), star=("centre" if k == 2 else None))
    c.checkpoint(c.z - 300)


def _d17(c, gm):
    c.rails(c.z, 1200)
    lp.run(c, 60, coins=5)
    for k, g in enumerate((32, 36, 34, 38)):
        lp.bridge_gap(c, g, star=("air" if k == 0 else None), coins=(4 if k == 2 else 0))
        lp.hurdles(c, 110, [35, 75], star=("centre" if k in (1, 3) else None))
        if k == 1:
            z0 = c.z
            lp.run(c, 130)
            c.spidy(z0 + 40, x=-2.5)
            c.heart(z0 + 80)


def _d18(c, gm):
    for k, g in enumerate((34, 30, 38, 34, 36)):
        lp.bridge_gap(c, g, star=("air" if k == 2 else None), coins=(4 if k == 0 else 0))
        lp.run(c, 70, star=("centre" if k in (1, 4) else None), heart=(k == 3))
    c.saved_points([c.z - 500, c.z - 250], gm)


def _d19(c, gm):
    lp.hurdles(c, 130, [30, 60, 90, 115], coins=5)
    for k, g in enumerate((36, 34, 38, 36)):
        lp.bridge_gap(c, g, star=("air" if k == 1 else None))
        lp.hurdles(c, 100, [30, 70], star=("centre" if k in (0, 3) else None),
                   coins=(4 if k == 2 else 0))
        if k == 2:
            z0 = c.z
            lp.run(c, 130)
            c.spidy(z0 + 40, x=2.5)
            c.heart(z0 + 80)
    c.checkpoint(c.z - 200)


def _d20(c, gm):
    c.rails(c.z, 1600)
    for k, g in enumerate((36, 40, 38, 40, 36, 42)):
        lp.bridge_gap(c, g, star=("air" if k == 4 else None), coins=(4 if k in (0, 3) else 0))
        if k % 2:
            lp.hurdles(c, 100, [30, 65], star=("centre" if k == 1 else None))
        else:
            lp.run(c, 80, star=("centre" if k == 2 else None), heart=(k == 2))
    c.saved_points([c.z - 600, c.z - 300], gm)


DEADLY += [
    _deadly(4, "Two gaps and the first hurdles", _d4, 12.0, "cams", "display"),
    _deadly(5, "Loose crates by the rails", _d5, 12.0),
    _deadly(6, "Three gaps, growing", _d6, 11.0, "cams", "anim"),
    _deadly(7, "Hurdle slalom and saved points", _d7, 11.0),
    _deadly(8, "A star over the gap", _d8, 10.0, "cams", "display"),
    _deadly(9, "Four gaps", _d9, 10.0),
    _deadly(10, "Rails all the way", _d10, 10.0, "cams", "anim"),
    _deadly(11, "Crates, gaps and hurdles", _d11, 9.5),
    _deadly(12, "Jump and weave", _d12, 9.5, "cams", "display"),
    _deadly(13, "Narrower", _d13, 9.0),
    _deadly(14, "Five gaps", _d14, 9.0, "cams", "anim"),
    _deadly(15, "The long bridge", _d15, 8.5),
    _deadly(16, "Gaps and weaves", _d16, 8.5, "cams", "display"),
    _deadly(17, "Between the rails", _d17, 8.0),
    _deadly(18, "Five long gaps", _d18, 8.0, "cams", "anim"),
    _deadly(19, "Hurdles between the gaps", _d19, 7.5),
    _deadly(20, "The last bridge", _d20, 7.5, "cams", "display"),
]


def _mega(n, doc, tower, slope, jumps, flyover="path", countdown="anim", extra=None):
    """A tower, its slope and the jumps: [(gap, kick, deg, air)]."""
    def level(gm):
        c = Course("Mega Ramp %d" % n, "Mega Ramp Level %d" % n, ground="sand")
        _mega_start(c, height=tower, slope_deg=slope)
        c.coins(c.z - 60, 6, step=8, y=0.0)
        stars = 0
        for k, (gap, kick, deg, air) in enumerate(jumps):
            lip = lp.mega_jump(c, gap, kick=kick, deg=deg, air=air,
                               star=("air" if stars < 2 else None), run=(60 if k == 0 else 50))
            stars += 1
            c.flat(50)
            c.reset(c.z - 40)
            if extra and k == 0:
                extra(c, gm, lip)
        c.flat(30)
        c.star(c.z - 15)
        c.heart(c.z - 40)
        c.flat(30)
        c.finish()
        c.ground()
        f = c.finish_z
        if n % 3 == 0:
            c.ending_camera(gm, f - 30, (16, 8, f + 25), (0, 1, f - 20))
        c.cinematics(gm, flyover, countdown)
        return c.done(gm)
    level.__name__ = "mega_%d" % n
    level.__doc__ = doc
    return level


def _side(c, gm, lip):
    c.road_zone("sideon", lip[0] - 1.5, depth=2.0, y=lip[1] - 7.3, height=10,
                name="Side Jump Zone")


def _dance(c, gm, lip):
    c.zone("dancestart", (0, lip[1] + 6, lip[0] + 20), (c.w, 10, 8), name="Dance Zone")


MEGA += [
    _mega(4, "Two big jumps", 45.0, 25.0, [(50, 20, 20, False), (40, 16, 20, False)], "cams",
          "display"),
    _mega(5, "Higher tower, longer gap", 50.0, 26.0, [(60, 20, 20, False), (45, 18, 20, False)],
          extra=_side),
    _mega(6, "Steeper kicker", 55.0, 27.0, [(65, 22, 22, False), (50, 18, 20, False)], "cams",
          "anim"),
    _mega(7, "Three jumps", 55.0, 26.0,
          [(55, 20, 20, False), (60, 20, 22, False), (45, 18, 20, False)], extra=_dance),
    _mega(8, "The long one", 60.0, 27.0, [(75, 24, 22, False), (55, 20, 20, False)], "cams",
          "display"),
    _mega(9, "Nitro on the run-up", 60.0, 28.0, [(85, 24, 22, False), (60, 20, 20, False)]),
    _mega(10, "A long gap on the nitro, with a side jump", 65.0, 28.0,
          [(95, 24, 22, False), (60, 20, 20, False)], "cams", "anim", extra=_side),
    _mega(11, "Air control: hold the nitro in flight, twice", 65.0, 28.0,
          [(100, 24, 22, True), (90, 24, 22, True)]),
    _mega(12, "Three big gaps", 70.0, 28.0,
          [(80, 24, 22, False), (100, 26, 22, True), (70, 22, 20, False)], "cams", "display",
          extra=_dance),
    _mega(13, "Far and high", 75.0, 30.0, [(110, 26, 22, True), (90, 24, 22, True)]),
    _mega(14, "Four flights", 75.0, 30.0,
          [(90, 24, 22, False), (110, 26, 22, True), (80, 24, 22, False), (100, 26, 22, True)],
          "cams", "anim"),
    _mega(15, "The mega ramp", 80.0, 30.0,
          [(120, 28, 22, True), (100, 26, 22, True), (110, 26, 22, True)], extra=_side),
]

# Levels whose start marker brings the on-foot character (mode, index).
ON_FOOT = {(1, 1)}
