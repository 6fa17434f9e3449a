"""Level templates: one prefab per level, built from named pieces along the track.

A level's root holds:
  "Car Pos"     where the chosen car is placed (and the checkpoint point with it);
  "Track"       ground, road, ramps, tables, platforms (static colliders);
  "Pickups"     coins, stars, extra lives;
  "Zones"       checkpoint / reset / grip / side-jump / stunt / dance zones, saved points;
  "Obstacles"   hurdles, barriers, the "Spidy" crate;
  "Hazards"     failure zones (pits);
  "Finish"      the finish zone tagged "Finish" and the ending camera zone;
  "Intro"       the fly-over ("ani cams" with `trackcamani`, or "new_qv_camera ani track" with
                `trackcamani2` and its waypoints), the fall-back start camera, and the object
                tagged "321" whose first child is the count-down (animation with `countaniend`,
                optionally the `countdown` display).

The track runs along +z from z = 0; x = 0 is the centre line. A `Course` keeps a cursor (z and
road height) so a level reads as a list of segments:

    c = Course(...); c.flat(180); c.kicker(); c.table(40); c.down(25); c.flat(120); c.finish()
"""

import math

from .core import Obj, Bind, CRef
from .geom import (visual, solid_box, ramp, ramp_height, trigger, marker, camera, look_euler,
                   RAMP_DEG)
from .pieces import piece
from .cars import RIDE_HEIGHT

ROAD_W = 14.0
# A stretch's speed that asks for all the car has.
FULL = 400.0
# Height of "Car Pos" above the road: the checkpoint reset puts the car 0.7 below its point.
CAR_POS_HEIGHT = 1.4
# When the count-down starts (game seconds after the level is built), by kind. The cut scene
# ends 13.8 s after the start; both kinds hand over just after that.
COUNTDOWN_ANIM_AT = 10.3    # sounds 3, 2, 1, GO 0.5 .. 3.5 s later, hand-over at 3.6 s
COUNTDOWN_DISPLAY_AT = 6.2  # numbers at 1.5, 3.5, 5.5, 7.5 s, hand-over at 7.6 s


# Speed kept off a kicker's lip, as a share of the approach speed (the climb costs some).
TAKEOFF = 0.92
G = 9.81


def flight_y(v_kmh, dz, deg=RAMP_DEG, takeoff=TAKEOFF):
    """Height above the lip, dz metres past it, of a car that came at v_kmh."""
    v = v_kmh / 3.6 * takeoff
    c = math.cos(math.radians(deg))
    return dz * math.tan(math.radians(deg)) - G * dz * dz / (2 * v * v * c * c)


def flight_range(v_kmh, drop, deg=RAMP_DEG, takeoff=TAKEOFF):
    """How far past the lip a car that came at v_kmh comes down `drop` metres below it."""
    v = v_kmh / 3.6 * takeoff
    c = math.cos(math.radians(deg))
    a = -G / (2 * v * v * c * c)
    b = math.tan(math.radians(deg))
    return (-b - math.sqrt(b * b - 4 * a * drop)) / (2 * a)


def speed_for_range(dist, drop, deg=RAMP_DEG, takeoff=TAKEOFF):
    """The approach speed (km/h) that carries a car `dist` metres past the lip."""
    lo, hi = 10.0, 400.0
    for _ in range(60):
        mid = (lo + hi) / 2
        if flight_range(mid, drop, deg, takeoff) < dist:
            lo = mid
        else:
            hi = mid
    return round(hi, 1)


class Course:
    def __init__(self, title, root_name, ground="grass", road="asphalt", elevated=0.0,
                 length=None, width=ROAD_W):
        self.title = title
        self.root = Obj(root_name)
        self.car_pos = None
        self.track = self.root.child("Track")
        self.pickups = self.root.child("Pickups")
        self.zones = self.root.child("Zones")
        self.obstacles = self.root.child("Obstacles")
        self.hazards = self.root.child("Hazards")
        self.finish_group = self.root.child("Finish")
        self.intro = self.root.child("Intro")
        self.road_mat = road
        self.w = width  # the road's width (deadly bridges narrow down)
        self.ground_mat = ground
        self.elevated = elevated
        self.z = 0.0
        self.y = elevated  # road height at the cursor
        self._n = {}
        self.finish_z = None
        self.flight = None  # seconds the fly-over takes (set by the fly-over builder)
        self.countdown_kind = None
        # The drive path (written as the level's `DrivePath`): the centre line as (z, road
        # height) marks, lanes where it leaves the centre for a pickup or round an obstacle,
        # and the speed, nitro and in-flight nitro to hold from a z on.
        self._marks = []
        self._lanes = []
        self._speed = [(-1e9, FULL)]
        self._nitro = [(-1e9, False)]
        self._air = [(-1e9, False)]

    # -- names ------------------------------------------------------------------------------
    def name(self, base):
        n = self._n.get(base, 0) + 1
        self._n[base] = n
        return "%s %d" % (base, n)

    # -- track segments ---------------------------------------------------------------------
    def start(self, run_up=12.0):
        """The start area: the car's place, and the reset zone that takes the reset point there."""
        self.car_pos = self.root.add(marker("Car Pos", (0, self.y + CAR_POS_HEIGHT, self.z + 10)))
        self.flat(run_up + 10)
        self.zone("reset", (0, self.y + 1.0, 10), (ROAD_W + 2, 6, 12), name="Start Reset")
        return self

    # -- the drive path -------------------------------------------------------------------------
    def _mark(self):
        m = (round(self.z, 3), round(self.y, 3))
        if not self._marks or self._marks[-1] != m:
            self._marks.append(m)

    def speed(self, kmh, z=None):
        """The speed the driver holds from z (the cursor by default) on; FULL for flat out."""
        self._speed.append((self.z if z is None else z, float(kmh)))
        return self

    def nitro(self, on=True, z=None, air=None):
        """Hold the nitro from z on (on the ground; in flight too when `air`)."""
        z = self.z if z is None else z
        self._nitro.append((z, bool(on)))
        if air is not None:
            self._air.append((z, bool(air)))
        return self

    def air_nitro(self, on=True, z=None):
        """Hold the nitro in flight from z on: it stretches a jump and levels the car."""
        self._air.append((self.z if z is None else z, bool(on)))
        return self

    def lane(self, z0, z1, x, ramp=14.0):
        """The driver keeps to x between z0 and z1, easing over from the centre line."""
        self._lanes.append((z0, z1, float(x), ramp))
        return self

    def height_at(self, z):
        """The road's height at z along the centre line (the straight line across a gap)."""
        marks = self._marks
        for (za, ya), (zb, yb) in zip(marks, marks[1:]):
            if za <= z <= zb:
                if zb - za < 1e-6:
                    return yb
                return ya + (yb - ya) * (z - za) / (zb - za)
        return marks[-1][1] if z > marks[-1][0] else marks[0][1]

    def drive_path(self, step=6.0):
        """Return the path points [(x, y, z)] and their speed, nitro and air flags."""
        marks = self._marks
        start_z = self.car_pos.pos[2]
        end_z = marks[-1][0]
        zs = {z for z, _ in marks if z >= start_z}
        k = start_z
        while k < end_z:
            zs.add(round(k, 3))
            k += step
        for z0, z1, _, ramp in self._lanes:
            for z in (z0 - ramp, z0, z1, z1 + ramp):
                if start_z <= z <= end_z:
                    zs.add(round(z, 3))
            k = z0
            while k < z1:
                zs.add(round(k, 3))
                k += 3.0
        zs.add(start_z)

        y_at = self.height_at

        def x_at(z):
            # Each lane pulls the line over from where the lanes before it left it.
            x = 0.0
            for z0, z1, lx, ramp in self._lanes:
                if z0 <= z <= z1:
                    w = 1.0
                elif z0 - ramp < z < z0:
                    w = (z - (z0 - ramp)) / ramp
                elif z1 < z < z1 + ramp:
                    w = ((z1 + ramp) - z) / ramp
                else:
                    continue
                x += (lx - x) * w
            return x

        def step_at(table, z):
            # Each entry holds from its z on; of those that have begun, the one set last wins
            # (the run-up of a jump takes over from the flat-out stretch before it).
            v = table[0][1]
            for tz, tv in table:
                if tz <= z + 1e-6:
                    v = tv
            return v

        pts, speeds, nitro, air = [], [], [], []
        for z in sorted(zs):
            pts.append((round(x_at(z), 3), round(y_at(z) + 0.5, 3), round(z, 3)))
            speeds.append(step_at(self._speed, z))
            nitro.append(1 if step_at(self._nitro, z) else 0)
            air.append(1 if step_at(self._air, z) else 0)
        return pts, speeds, nitro, air

    def flat(self, length):
        z0 = self.z
        self._mark()
        name = self.name("Road")
        if self.elevated:
            # A platform of the road's own: deadly roads are bridges over the pits.
            self.track.add(solid_box(name, (0, self.y - 1.0, z0 + length / 2),
                                     (self.w, 2.0, length), self.road_mat))
            self.track.add(visual(name + " Pillar", "box", (3, self.y - 2.0, 3), "pillar",
                                  pos=(0, (self.y - 2.0) / 2, z0 + length / 2)))
        else:
            self.track.add(visual(name, "box", (self.w, 0.04, length), self.road_mat,
                                  pos=(0, self.y + 0.02, z0 + length / 2)))
        self.z += length
        self._mark()
        return self

    def kicker(self, length=12.0, deg=RAMP_DEG, width=None):
        """A take-off ramp rising along +z."""
        h = ramp_height(length, deg)
        width = self.w if width is None else width
        self._mark()
        self.track.add(ramp(self.name("Kicker"), (0, self.y, self.z + length / 2), length, h,
                            width, "ramp"))
        self.z += length
        self.y += h
        self._mark()
        return self

    def table(self, length, drop=0.25):
        """An elevated flat top just below the cursor's height (standing on the ground). It sits
        a little lower than the kicker's lip, so a car leaving the lip never catches its edge."""
        base = self.elevated if self.elevated else 0.0
        self.y -= drop
        h = self.y - base
        self.track.add(solid_box(self.name("Table"), (0, base + h / 2, self.z + length / 2),
                                 (self.w, h, length), "table"))
        self._mark()
        self.z += length
        self._mark()
        return self

    def down(self, length=None, deg=10.0, to=None):
        """A landing ramp falling along +z to height `to` (the ground by default)."""
        to = (self.elevated if self.elevated else 0.0) if to is None else to
        h = self.y - to
        if length is None:
            length = h / math.tan(math.radians(deg))
        self.track.add(ramp(self.name("Landing"), (0, to, self.z + length / 2), length, h,
                            self.w, "ramp", down=True))
        self._mark()
        self.z += length
        self.y = to
        self._mark()
        return self

    def gap(self, length):
        """Open air: the road stops for `length` metres (the pit below fails the car)."""
        self._mark()
        self.z += length
        self._mark()
        return self

    def descend(self, height, deg=25.0):
        """A long slope down from the cursor's height (the mega ramp's start)."""
        length = height / math.tan(math.radians(deg))
        self.track.add(ramp(self.name("Mega Slope"), (0, self.y - height, self.z + length / 2),
                            length, height, self.w, "mega_ramp", down=True))
        self._mark()
        self.z += length
        self.y -= height
        self._mark()
        return self

    def raise_to(self, height):
        """Move the cursor up (a start platform drawn by `tower`)."""
        self.y = height
        return self

    def tower(self, length, height):
        """A start tower: a block whose top is the road at `height`."""
        self.track.add(solid_box(self.name("Tower"), (0, height / 2, self.z + length / 2),
                                 (ROAD_W + 2, height, length), "tower"))
        return self

    def ground(self, margin=150.0, material=None):
        """The ground under the whole level (the track stands on it). Under a bridge road the
        whole floor is one pit; below the ground a catch zone takes back a car that leaves the
        ground's edge (each failure zone is a failure controller of its own, and every one of
        them fills the revive bar, so a level keeps few)."""
        length = self.z + 2 * margin
        self.track.add(solid_box("Ground", (0, -1.0, self.z / 2), (360, 2.0, length),
                                 material or self.ground_mat, friction=0.9))
        if self.elevated:
            self.pit(-margin / 2, self.z + margin / 2, floor=0.0, width=300.0)
        self.hazards.add(piece("prefabs/pieces/failzone.json", "Off World",
                               pos=(0, -40.0, self.z / 2), size=(2000.0, 20.0, length + 2000.0)))
        return self

    # -- things on the track -----------------------------------------------------------------
    def coins(self, z0, count, step=6.0, x=0.0, y=None, dy=0.0):
        """A row of coins along +z starting at z0 (y above the road at the cursor's height)."""
        base = self.y if y is None else y
        for k in range(count):
            self.pickups.add(piece("prefabs/pieces/coin.json", self.name("Coin"),
                                   pos=(x, base + 1.0 + dy * k, z0 + k * step)))
        if x:
            self.lane(z0 - 3, z0 + (count - 1) * step + 3, x)
        return self

    def arc_coins(self, lip_z, lip_y, speed_ms, count=5, step_t=0.25, x=0.0, deg=RAMP_DEG):
        """Coins along the flight path off a kicker lip at a given speed."""
        vz = speed_ms * math.cos(math.radians(deg))
        vy = speed_ms * math.sin(math.radians(deg))
        for k in range(1, count + 1):
            t = k * step_t
            self.pickups.add(piece("prefabs/pieces/coin.json", self.name("Coin"),
                                   pos=(x, lip_y + 1.0 + vy * t - 4.905 * t * t, lip_z + vz * t)))
        return self

    def air_star(self, lip, kmh, dz, deg=RAMP_DEG, takeoff=TAKEOFF):
        """A star in the air dz metres past a lip (z, height), on the flight of a car that
        comes at kmh (the stretch before the kicker must hold that speed)."""
        y = lip[1] + flight_y(kmh, dz, deg, takeoff) + 0.2
        return self.star(lip[0] + dz, y=y)

    def star(self, z, x=0.0, y=None):
        base = self.y if y is None else y
        self.pickups.add(piece("prefabs/pieces/star.json", self.name("Star"),
                               pos=(x, base + 1.2, z)))
        if x:
            self.lane(z - 5, z + 3, x)
        return self

    def heart(self, z, x=0.0, y=None):
        base = self.y if y is None else y
        self.pickups.add(piece("prefabs/pieces/lifeheart.json", self.name("Heart"),
                               pos=(x, base + 1.2, z)))
        if x:
            self.lane(z - 5, z + 3, x)
        return self

    def zone(self, tag, center, size, name=None):
        """A trigger zone with a tag (grip, gg, lose, sideon, rigidon, ...)."""
        o = piece("prefabs/pieces/zone.json", name or self.name(tag.capitalize() + " Zone"),
                  pos=center, tag=tag, size=size)
        self.zones.add(o)
        return o

    def road_zone(self, tag, z, depth=4.0, name=None, y=None, height=8.0):
        base = self.y if y is None else y
        return self.zone(tag, (0, base + height / 2 - 0.5, z), (ROAD_W + 2, height, depth),
                         name=name)

    def checkpoint(self, z, y=None):
        """A checkpoint arch (moves the checkpoint point) with a reset zone under it."""
        base = self.y if y is None else y
        self.zones.add(piece("prefabs/pieces/checkpoint.json", self.name("Checkpoint"),
                             pos=(0, base + 1.6, z)))
        self.zone("reset", (0, base + 1.0, z + 3), (ROAD_W + 2, 6, 4), name=self.name("Reset"))
        return self

    def reset(self, z, y=None):
        base = self.y if y is None else y
        self.zone("reset", (0, base + 1.0, z), (ROAD_W + 2, 6, 4), name=self.name("Reset"))
        return self

    def saved_points(self, zs, gm, y=None):
        """A chain of saved points (`cpgetter`): each one shown reveals the next, and the
        respawn marker tagged "spwan" follows the car through them."""
        base = self.y if y is None else y
        pts = []
        for k, z in enumerate(zs):
            p = piece("prefabs/pieces/cp_marker.json", self.name("Saved Point"),
                      pos=(0, base + 3.5, z), active=(k == 0))
            pts.append(p)
            self.zones.add(p)
        for k, p in enumerate(pts):
            p.patch("cpgetter", NExtcp=pts[k + 1] if k + 1 < len(pts) else None,
                    pointsavedtext=gm["point_saved"], cpsound=gm["point_saved_sound"])
        if not any(o.tag == "spwan" for o in self.zones.children):
            self.zones.add(marker("Spawn Marker", (0, base + 1.0, zs[0] - 20), tag="spwan"))
        return self

    def hurdle(self, z, x, y=None):
        base = self.y if y is None else y
        self.obstacles.add(piece("prefabs/pieces/hurdle.json", self.name("Hurdle"),
                                 pos=(x, base + 0.7, z)))
        if abs(x) < 4.5:
            # Too close to the centre line to pass: keep to the other side, on the road.
            side = min(3.5, self.w / 2 - 1.3)
            self.lane(z - 10, z + 4, -side if x >= 0 else side, ramp=18.0)
        return self

    def rails(self, z0, length, y=None):
        """Guard rails tagged "Barrier" on both road edges."""
        base = self.y if y is None else y
        for side, x in (("L", -self.w / 2 - 0.3), ("R", self.w / 2 + 0.3)):
            r = piece("prefabs/pieces/barrier.json", self.name("Rail " + side),
                      pos=(x, base + 0.6, z0 + length / 2))
            r.patch("BoxCollider", size=(0.6, 1.2, length))
            r.override("Mesh", scale=[0.6, 1.2, length])
            self.obstacles.add(r)
        return self

    def barrier(self, z, x, length=6.0, y=None):
        base = self.y if y is None else y
        r = piece("prefabs/pieces/barrier.json", self.name("Barrier"),
                  pos=(x, base + 0.6, z), euler=(0, 90, 0))
        r.patch("BoxCollider", size=(0.6, 1.2, length))
        r.override("Mesh", scale=[0.6, 1.2, length])
        self.obstacles.add(r)
        return self

    def spidy(self, z, x, y=None):
        base = self.y if y is None else y
        self.obstacles.add(piece("prefabs/pieces/spidy.json", self.name("Spidy"),
                                 pos=(x, base + 0.8, z)))
        if abs(x) < 4.0:
            # A crate knocked off the bridge fails the level: pass it well clear.
            side = min(2.5, self.w / 2 - 1.3)
            self.lane(z - 14, z + 5, -side if x >= 0 else side, ramp=16.0)
        return self

    def pit(self, z0, z1, floor=0.0, width=200.0, height=6.0):
        """A failure zone from z0 to z1 just above the floor (cars that fall in are caught)."""
        length = z1 - z0
        self.hazards.add(piece("prefabs/pieces/failzone.json", self.name("Pit"),
                               pos=(0, floor + height / 2, (z0 + z1) / 2),
                               size=(width, height, length)))
        return self

    def finish(self, run_out=120.0):
        """The finish zone on the road, and the road beyond it for stopping."""
        self.finish_z = self.z + 20
        self.finish_group.add(piece("prefabs/pieces/finish.json", "Finish Line",
                                    pos=(0, self.y + 4.0, self.finish_z)))
        self.flat(run_out)
        return self

    def ending_camera(self, gm, zone_z, cam_pos, look_at):
        """An `endpartiii` zone: entering it swaps the chase camera for an ending camera."""
        cam = camera("Ending Camera", cam_pos, look_at, depth=2, active=False)
        z = trigger("Ending Zone", (0, self.y + 3.5, zone_z), (ROAD_W + 4, 8, 3))
        z.c("endpartiii", vhccam=gm["vehicle_camera"], endingcam=cam)
        self.finish_group.add(z, cam)
        return self

    # -- intro: fly-over and count-down ---------------------------------------------------------
    def flyover_cams(self, shots):
        """The three-camera fly-over: `shots` = [(pos, look_at)] for cam3, cam2, cam1."""
        grp = Obj("ani cams")
        names = ("cam3", "cam2", "cam1")
        cams = []
        for n, (pos, at) in zip(names, shots):
            cams.append(grp.add(camera(n, pos, at, depth=2, active=(n == "cam3"))))
        grp.c("trackcamani", cam3=cams[0], cam2=cams[1], cam1=cams[2], panelnew=None,
              deadlytracktxt=None, stuntracetracktxt=None, vhcam=None, i=0)
        self.intro.add(grp)
        self.flight = 6.0
        return self

    def flyover_path(self, points, speed, rotation=1.5):
        """The waypoint fly-over: `points` = [(pos, look_at)], element 0 the start."""
        wps = self.intro.child("Waypoints")
        objs = []
        for k, (pos, at) in enumerate(points):
            objs.append(wps.add(marker("wp%d" % k, pos, look_euler(pos, at))))
        p0, a0 = points[0]
        cam = Obj("new_qv_camera ani track", pos=p0, euler=look_euler(p0, a0))
        cam.c("Camera", field_of_view=60.0, depth=2.0, near_clip=0.3, far_clip=2000.0)
        cam.c("trackcamani2", target=None, targets=objs, distance=0.0, speed=float(speed),
              rotation=float(rotation), i=0, reverse=False, panelnew=None, deadlytracktxt=None,
              stuntracetracktxt=None, vhcam=None)
        self.intro.add(cam)
        legs = [_dist(points[k][0], points[k + 1][0]) for k in range(len(points) - 1)]
        # The flight turns back on reaching the next-to-last waypoint (the last one only marks
        # the way on), flies home at four times the speed and ends as it sets off on the last
        # leg to the start; each arrival costs a frame.
        self.flight = (sum(legs[:-1]) / speed + sum(legs[1:-1]) / (4 * speed) +
                       2 * len(points) / 60.0)
        return self

    def cinematics(self, gm, flyover="path", countdown="anim"):
        """The fly-over and count-down, placed from the finished track: a waypoint flight
        along the track (quick enough to end before the count-down) or three fixed cameras."""
        f = self.finish_z
        y0, ym, yf = self.height_at(10), self.height_at(f * 0.5), self.height_at(f)
        if flyover == "cams":
            self.flyover_cams([((15, y0 + 14, -12), (0, y0, 60)),
                               ((-25, ym + 24, f * 0.45), (0, ym + 2, f * 0.45 + 70)),
                               ((18, yf + 20, f + 30), (0, yf, f - 60))])
        else:
            y1, y2 = self.height_at(f * 0.33), self.height_at(f * 0.66)
            pts = [((18, y0 + 22, -15), (0, y0, 60)),
                   ((22, y1 + 30, f * 0.33), (0, y1 + 2, f * 0.33 + 80)),
                   ((-20, y2 + 30, f * 0.66), (0, y2 + 2, f * 0.66 + 80)),
                   ((0, yf + 40, f + 40), (0, yf, f))]
            at = COUNTDOWN_ANIM_AT if countdown == "anim" else COUNTDOWN_DISPLAY_AT
            legs = [_dist(pts[k][0], pts[k + 1][0]) for k in range(len(pts) - 1)]
            way = sum(legs[:-1]) + sum(legs[1:-1]) / 4
            speed = max(85.0, math.ceil(way / (at - 1.0 - 2 * len(pts) / 60.0)))
            self.flyover_path(pts, speed=speed, rotation=1.8)
        if countdown == "anim":
            self.countdown_anim(gm)
        else:
            self.countdown_display(gm)
        return self

    def start_camera(self):
        """The fall-back view of the start line, drawn whenever no other camera is on."""
        cp = self.car_pos.pos
        pos = (9.0, cp[1] + 3.5, cp[2] - 12.0)
        self.intro.add(camera("Start Camera", pos, (0, cp[1], cp[2] + 6), depth=-1))
        return self

    def countdown_anim(self, gm):
        """The count-down animation: 3, 2, 1, GO sounds and the hand-over."""
        self._countdown(gm, "anim")
        return self

    def countdown_display(self, gm):
        """The 3-2-1-GO display with a camera per number, then the hand-over."""
        self._countdown(gm, "display")
        return self

    def _countdown(self, gm, kind):
        self.countdown_kind = kind
        at = COUNTDOWN_ANIM_AT if kind == "anim" else COUNTDOWN_DISPLAY_AT
        assert self.flight is not None and self.flight <= at, \
            "%s: the fly-over (%.1f s) must end before the count-down (%.1f s)" % (
                self.title, self.flight, at)
        cp = self.car_pos.pos
        ui = gm["glplayui"]
        lights = Obj("Start Lights", tag="321", pos=(0, cp[1], cp[2] + 8))
        lights.c("Animator", controller="start_lights", clip_events=[
            Bind(ui, "GLPlayUI", "Anicam")], event_times=[at], length=0.0, loop=False,
            speed=1.0)
        # The first child of the "321" object is the count-down itself.
        cd = lights.child("Count Down", active=False)
        lights.add(visual("Gantry", "box", (ROAD_W + 2, 0.6, 0.6), "gantry", pos=(0, 5, 0)))
        # Its two posts stand just outside the road (drawn only: nothing to hit).
        for side in (-1, 1):
            lights.add(visual("Gantry Post %d" % (side + 2), "box", (0.4, 5.3, 0.4), "gantry",
                              pos=(side * (ROAD_W / 2 + 0.8), 2.35, 0)))
        # The clip plays the sounds (GO 3.5 s after `three`), starts a bonus level's timer if
        # the store asks for one, and ends with the hand-over.
        events = [Bind(ui, "GLPlayUI", "three"), Bind(ui, "GLPlayUI", "bonus_level"),
                  Bind(None, "countaniend", "off")]
        times = [0.0, 3.55, 3.6] if kind == "anim" else [4.0, 7.55, 7.6]
        cd.c("Animator", controller="countdown_" + kind, clip_events=events, event_times=times,
             length=0.0, loop=False, speed=1.0)
        cd.c("countaniend", vhccam=None, vhccanvas=None, vhcbtns=None)
        # The start view's titles and its skip button go when the count-down comes up.
        cd.c("OffObjects", objects=[gm["title_deadly"], gm["title_stunts"], gm["skip"],
                                    gm["startraceview"]])
        for k, colour in enumerate(("lamp_red", "lamp_red", "lamp_green")):
            cd.add(visual("Lamp %d" % (k + 1), "sphere", (0.9, 0.9, 0.9), colour,
                          pos=(-2.5 + 2.5 * k, 5.0, -0.4)))
        front = (0.0, cp[1] + 1.8, cp[2] + 7.0)
        if kind == "anim":
            cd.add(camera("Count Camera", _sub(front, lights.pos), _sub((0, cp[1], cp[2]),
                                                                          lights.pos), depth=3))
        else:
            disp = cd.child("Count Display")
            nums = {}
            cams = {}
            drops = {}
            shots = {"three": ((7, 2.5, -6), (0, 0.5, -8)), "two": ((-7, 2.5, -6), (0, 0.5, -8)),
                     "one": ((0, 6, -20), (0, 0.5, -8)), "go": ((0, 2.0, -2), (0, 0.8, -8))}
            for k, (key, text) in enumerate((("three", "3"), ("two", "2"), ("one", "1"),
                                             ("go", "GO"))):
                n = disp.child("Number " + text, pos=(0, 3.0, -2), active=False)
                n.c("Text3D", text=text, font_size=3.0, color=(1, 0.85, 0.1, 1))
                nums[key] = n
                pos, at2 = shots[key]
                cams[key] = disp.add(camera("Cam " + text, pos, at2, depth=3, active=False))
                d = disp.child("Drop " + text, pos=(0, 0.2, -2), active=False)
                d.add(visual("Burst", "sphere", (2.5, 0.3, 2.5), "drop_burst"))
                drops[key] = d
            # On the "321" holder, which stays up: the last drop sound comes after the hand-over
            # has already switched the count-down off.
            snd = lights.child("Drop Sound").c("AudioSource", clip="count_drop", length=0.6,
                                               volume=1.0, loop=False, play_on_awake=False)
            disp.c("countdown", three=nums["three"], two=nums["two"], one=nums["one"],
                   go=nums["go"], threecam=cams["three"], twocam=cams["two"],
                   onecam=cams["one"], gocam=cams["go"], vhccam=gm["vehicle_camera"],
                   vhccanvas=gm["vhc_canvas"], dropsound=CRef(snd, "AudioSource"),
                   thredropefect=drops["three"], twodropefect=drops["two"],
                   onedropefect=drops["one"], godropefect=drops["go"])
        self.intro.add(lights)
        return self

    def done(self, gm):
        assert self.car_pos is not None and self.finish_z is not None, self.title
        assert self.countdown_kind is not None, self.title
        self.start_camera()
        pts, speeds, nitro, air = self.drive_path()
        self.root.c("DrivePath", points=pts, speeds=speeds, nitro=nitro, air=air)
        return self.root


def _dist(a, b):
    return math.sqrt(sum((a[i] - b[i]) ** 2 for i in range(3)))


def _sub(a, b):
    return (a[0] - b[0], a[1] - b[1], a[2] - b[2])


def materials():
    return {
        "grass": [0.25, 0.55, 0.2], "sand": [0.85, 0.75, 0.5], "lava": [0.9, 0.25, 0.05],
        "asphalt": [0.2, 0.2, 0.22], "asphalt_red": [0.35, 0.12, 0.1], "ramp": [0.9, 0.55, 0.1],
        "ramp_back": [0.55, 0.4, 0.2],
        "mega_ramp": [0.85, 0.85, 0.9], "table": [0.45, 0.45, 0.5], "tower": [0.55, 0.55, 0.6],
        "pillar": [0.4, 0.4, 0.42], "gantry": [0.15, 0.15, 0.15], "lamp_red": [1.0, 0.1, 0.1],
        "lamp_green": [0.1, 1.0, 0.2], "drop_burst": [1.0, 0.9, 0.5, 0.6],
    }
