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
    _tabletop(c)
    c.flat(30)
    c.coins(c.z, 5)
    c.star(c.z + 50)
    c.heart(c.z + 80)
    c.flat(150)
    c.reset(c.z - 40)
    _tabletop(c, table=45)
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
    lip = _tabletop(c)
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
    c.kicker(8)
    g0 = c.z
    c.gap(25)
    c.flat(140)
    c.saved_points([g0 + 50, g0 + 120], gm)
    c.star(g0 + 90)
    c.reset(g0 + 140)
    c.kicker(8)
    g1 = c.z
    c.gap(25)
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
    lip = _mega_jump(c)
    c.arc_coins(lip[0], lip[1], 38.0, count=6)
    c.star(lip[0] + 60, y=lip[1] + 6)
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
    lip = _mega_jump(c, gap=50.0, landing=65.0)
    c.star(lip[0] + 45, y=lip[1] + 8)
    c.flat(60)
    c.reset(c.z - 40)
    c.heart(c.z - 20)
    lip = _mega_jump(c, run=40.0, kick=14.0, gap=30.0, landing=45.0)
    c.arc_coins(lip[0], lip[1], 32.0, count=5)
    c.star(lip[0] + 40, y=lip[1] + 5)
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

# Levels whose start marker brings the on-foot character (mode, index).
ON_FOOT = {(1, 1)}
