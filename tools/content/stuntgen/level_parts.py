"""Track elements that the levels are made of: each one builds its stretch of road, its
pickups and zones on a `Course`, and tells the driver (the drive path) how fast to take it.

Every jump sets the speed of its run-up, so a car flies the same arc whatever its top speed,
and aerial stars and landings can be placed on that arc; the road between jumps is flat out.
A stretch's star is placed where the set speed takes the car: `star="air"` on the arc,
`"table"` on the table-top past the landing, `"left"`/`"right"` beside the centre line.
"""

import math

from .geom import ramp
from .levels import (FULL, RAMP_DEG, flight_range, flight_y, speed_for_range)
from .pieces import piece

# The table-top's drop below the lip (Course.table's default).
TABLE_DROP = 0.25


def takeoff(deg, length=12.0):
    """The share of the run-up speed a car keeps off a kicker's lip, as measured with the bot:
    a steeper or longer kicker costs more (the step onto it, the climb)."""
    return 0.92 - 0.015 * (deg - RAMP_DEG) - (0.04 if length > 16 else 0.0)


def _star_at(c, kind, z, y=None):
    if kind == "left":
        c.star(z, x=-4.0, y=y)
    elif kind == "right":
        c.star(z, x=4.0, y=y)
    elif kind:
        c.star(z, y=y)


def run(c, length, coins=0, x=0.0, star=None, heart=False, speed=None):
    """A straight: a row of coins (on a side when x), a star and a heart along it."""
    z0 = c.z
    if speed is not None:
        c.speed(speed)
    c.flat(length)
    if coins:
        c.coins(z0 + 15, coins, x=x, y=c.y)
    if star:
        _star_at(c, star, z0 + length * 0.7)
    if heart:
        c.heart(z0 + length * 0.4, y=c.y)
    return c


def tabletop(c, table=40.0, kick=12.0, deg=RAMP_DEG, star=None, arc_coins=True, lead=60.0,
             zone=None, coins=0):
    """A kicker, a table-top and a landing ramp, taken at the speed that sets the car down at
    80 % of the table. `zone` puts a stunt zone pair on it: "stunt" (slow motion with the
    follow camera), "cam" (the stunt-view camera), "side" (a side jump), "dance" (the dance
    zone at the top of the arc), "rigid" (the in-air rotation hold switched off and on).
    Return the lip (z, height)."""
    tk = takeoff(deg, kick)
    kmh = speed_for_range(table * 0.8, TABLE_DROP, deg, tk)
    if zone == "side":
        # A side jump needs more than 70 km/h at the lip: a longer table when it is short.
        kmh = max(kmh, 95.0)
    c.speed(kmh, z=c.z - lead)
    if coins:
        c.coins(c.z - lead + 5, coins, y=c.y)
    c.kicker(kick, deg=deg)
    lip = (c.z, c.y)
    rng = flight_range(kmh, TABLE_DROP, deg, tk)
    c.table(table)
    c.down(deg=10.0)
    c.speed(FULL, z=c.z + 5)
    if arc_coins:
        for k in range(1, 5):
            dz = rng * k / 5
            c.pickups.add(_coin(c, lip[0] + dz, lip[1] + flight_y(kmh, dz, deg, tk) + 0.6))
    if star == "air":
        c.air_star(lip, kmh, min(rng * 0.5, 12.0), deg, tk)
    elif star == "table":
        c.star(lip[0] + min(table - 4, rng + 5), y=lip[1] - TABLE_DROP)
    elif star:
        c.flat(55)
        _star_at(c, star, c.z - 15, y=c.y)
    if zone == "stunt":
        c.road_zone("start_stunt", lip[0] - 2, depth=2, y=lip[1] - 4.4, name=c.name("Stunt Start"))
        c.zone("End_stunt", (0, lip[1] + 2, lip[0] + table - 3), (c.w, 10, 4),
               name=c.name("Stunt End"))
    elif zone == "cam":
        c.road_zone("stunton", lip[0] - 2, depth=2, y=lip[1] - 4.4, name=c.name("Stunt Cam On"))
        c.zone("stuntoff", (0, lip[1] + 2, lip[0] + table - 3), (c.w, 10, 4),
               name=c.name("Stunt Cam Off"))
    elif zone == "side":
        c.road_zone("sideon", lip[0] - 1.0, depth=2.0, y=lip[1] - 4.4, name=c.name("Side Jump"))
    elif zone == "dance":
        dz = rng * 0.5
        c.zone("dancestart", (0, lip[1] + flight_y(kmh, dz, deg, tk) + 0.5, lip[0] + dz),
               (c.w, 8, 6), name=c.name("Dance Zone"))
    elif zone == "rigid":
        c.zone("rigidoff", (0, lip[1] + 3, lip[0] + 5), (c.w, 8, 4), name=c.name("Rigid Off"))
        c.zone("rigidon", (0, lip[1] + 3, lip[0] + rng * 0.6), (c.w, 10, 4),
               name=c.name("Rigid On"))
    return lip


def _coin(c, z, y, x=0.0):
    return piece("prefabs/pieces/coin.json", c.name("Coin"), pos=(x, y, z))


def gapjump(c, gap=20.0, kick=12.0, deg=RAMP_DEG, star=None, lead=60.0):
    """A kicker, open ground, and a landing ramp from the lip's height: taken at the speed that
    lands the car 8 m down the landing ramp."""
    land_deg = 10.0
    drop = 8.0 * math.tan(math.radians(land_deg))
    tk = takeoff(deg, kick)
    kmh = speed_for_range(gap + 8.0, drop, deg, tk)
    c.speed(kmh, z=c.z - lead)
    c.kicker(kick, deg=deg)
    lip = (c.z, c.y)
    # The floor of the gap climbs to the landing: a car that falls short drives up and on.
    c.track.add(ramp(c.name("Valley"), (0, 0.0, c.z + gap / 2), gap, lip[1] - 0.3, c.w,
                     "ramp_back"))
    c.gap(gap)
    c.down(deg=land_deg)
    c.speed(FULL, z=c.z + 5)
    if star == "air":
        c.air_star(lip, kmh, min((gap + 8.0) * 0.5, 12.0), deg, tk)
    elif star:
        c.flat(55)
        _star_at(c, star, c.z - 15, y=c.y)
    return lip


def rollers(c, count=4, kmh=45.0, star=None, coins=True):
    """A row of small humps, each a short kicker, a top and a drop, taken steadily; then a
    straight to settle before what comes next."""
    c.speed(kmh, z=c.z - 40)
    first = c.z
    for k in range(count):
        c.kicker(6.0, deg=10.0)
        top = c.z
        c.table(4.0, drop=0.0)
        if coins:
            c.pickups.add(_coin(c, top + 2.0, c.y + 1.0))
        c.down(deg=10.0)
        c.flat(8.0)
    if star:
        _star_at(c, star, first + (c.z - first) * 0.5, y=0.0)
    c.speed(FULL, z=c.z)
    c.flat(50.0)
    return c


HURDLE_KMH = 90.0


def hurdles(c, length, zs, star=None, coins=0, lead=40.0):
    """A straight with hurdles on alternate sides (the driver weaves round them at a steady
    speed). The first hurdle stands `lead` metres in, so a car landing from a jump before it
    has room to line up; the straight runs on long enough after the last one for the run-up
    of whatever comes next."""
    z0 = c.z
    length = max(length, lead + max(zs) + 70.0)
    c.speed(HURDLE_KMH, z=z0 + lead - 30)
    c.flat(length)
    c.speed(FULL, z=z0 + lead + max(zs) + 10)
    off = min(3.5, c.w / 2 - 1.6)
    for k, dz in enumerate(zs):
        c.hurdle(z0 + lead + dz, x=(off if k % 2 == 0 else -off))
    if coins:
        c.coins(z0 + 8, coins, step=4.0)
    if star:
        _star_at(c, star, z0 + length - 6)
    return c


def grip_section(c, length=120.0, strong=False, star=None, coins=6):
    """A grip zone along a straight, and the zone that lets it go. The strong "gg" grip
    presses the car down so hard that it drags: it holds for 40 m, taken slowly, and the
    straight runs on long enough for the car to get back up to speed."""
    z0 = c.z
    if strong:
        length = max(length, 160.0)
        c.speed(60.0, z=z0 - 20)
        c.speed(FULL, z=z0 + 55)
    c.flat(length)
    c.road_zone("gg" if strong else "grip", z0 + 10, depth=6, name=c.name("Grip Zone"))
    c.road_zone("lose", z0 + (50 if strong else length - 10), depth=4,
                name=c.name("Grip Reset"))
    if coins:
        c.coins(z0 + 20, coins, step=8.0)
    if star:
        _star_at(c, star, z0 + length * 0.6)
    return c


# -- deadly ------------------------------------------------------------------------------------

def bridge_gap(c, gap, kick=8.0, star=None, coins=0, reset_lead=45.0):
    """A gap in the bridge over the pit: a reset zone well before the kicker (a fall puts the
    car back there with room to get up to speed), the run-up at the speed that carries the car
    10 m past the far edge, the gap and the road on at the lip's height."""
    c.reset(c.z - reset_lead)
    kmh = speed_for_range(gap + 10.0, 0.0)
    c.speed(kmh, z=c.z - 60)
    c.nitro(True, z=c.z - reset_lead)
    c.kicker(kick)
    lip = (c.z, c.y)
    c.nitro(False, z=c.z)
    c.gap(gap)
    if star == "air":
        c.air_star(lip, kmh, min(flight_range(kmh, 0.0) * 0.5, 12.0))
    if coins:
        rng = flight_range(kmh, 0.0)
        for k in range(1, coins + 1):
            dz = rng * k / (coins + 1)
            c.pickups.add(_coin(c, lip[0] + dz, lip[1] + flight_y(kmh, dz) + 0.6))
    c.speed(FULL, z=lip[0] + gap + 25)
    return lip


# -- mega ramp ---------------------------------------------------------------------------------

# The starting car's top speed in mega-ramp levels, and what the nitro takes it to.
MEGA_PLAIN = 150.0
NITRO_TOP = 200.0
# A big kicker costs more of the speed than a small one (the long climb, the springs taking
# the step onto it): the share kept off the lip, as measured with the bot.
MEGA_TAKEOFF = 0.85



def mega_jump(c, gap, kick=20.0, deg=RAMP_DEG, run=60.0, landing=None, star="air",
              coins=5, air=False):
    """A huge kicker over a pit onto a long landing slope. The run-up is taken at the speed
    that lands the car 12 m down the slope; a gap too long for the car's plain top speed is
    taken on the nitro, and with `air` the nitro is held in flight as well: without it the car
    falls short. Return the lip (z, height)."""
    h = kick * math.tan(math.radians(deg))
    if landing is None:
        landing = max(70.0, gap * 1.1)
    lip_h = c.y + h
    slope = lip_h / landing

    def drop(dist):
        return max(0.0, dist - gap) * slope

    want = gap + 20.0
    kmh = speed_for_range(want, drop(want), deg, MEGA_TAKEOFF)
    nitro = air or kmh > MEGA_PLAIN
    if nitro and not air:
        # On the nitro the car comes up to the speed late: aim further.
        want = gap + 30.0
        kmh = speed_for_range(want, drop(want), deg, MEGA_TAKEOFF)
    if air:
        # The flight on the nitro goes far: a landing slope that catches all of it.
        far = flight_range(NITRO_TOP / 0.92, lip_h * 0.5, deg)
        landing = max(landing, far - gap + 40.0)
        slope = lip_h / landing
    if air:
        # The flight on the nitro reaches the nitro's top speed in the air whatever the run-up;
        # a run-up faster than this throws a fast car over on the kicker.
        kmh = NITRO_TOP - 25
    c.speed(kmh, z=c.z - 20)
    if nitro:
        # For a flight on the nitro the button is held from the run-up on, through the lip:
        # let go and pressed again within half a second, the boost aid ends at the first
        # release's time and stays off for the flight.
        c.nitro(True, z=c.z - 20, air=air or None)
    c.flat(run)
    c.kicker(kick, deg=deg)
    lip = (c.z, c.y)
    gz = c.z
    c.nitro(False, z=c.z)
    c.gap(gap)
    # Low enough that a car on the kicker's top never reaches it.
    c.pit(gz + 1, c.z - 1, width=60, height=3.0)
    c.down(length=landing)
    c.air_nitro(False, z=c.z - landing * 0.5)
    c.speed(FULL, z=c.z + 5)
    fly = NITRO_TOP / 0.92 if air else kmh
    if star == "air":
        # Just off the lip, where every flight still runs close together.
        c.air_star(lip, fly, 10.0, deg, MEGA_TAKEOFF)
    if coins:
        for k in range(1, coins + 1):
            dz = 6.0 * k
            c.pickups.add(_coin(c, lip[0] + dz, lip[1] + flight_y(fly, dz, deg, MEGA_TAKEOFF)
                                + 0.6))
    return lip
