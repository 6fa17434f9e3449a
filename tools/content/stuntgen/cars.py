"""The 19 drivable car models, in the garage's order (index 0 is the free starting car).

Each car is a prefab: the root (tag "Player", inactive in the gameplay scene) carries the body,
its box, the vehicle controller, the event handler `player_Car` and the grip and zone handler
`rotationset`. Its FIRST child is the wreck that a hurdle crash leaves behind (kept hidden until
then), so a crash never strips a visible part of the car. The rest is the look (body, cabin,
wheels, spoiler), the lights that go off at the hand-over, the nitro flame tagged
"nitroparticle" that the boost aid switches, the exhaust nitro effect, the centre-of-mass point
and the pickup sounds.
"""

from .core import Obj, CRef
from .geom import visual
from . import garage_items

# name, body colour, (width, height, length), mass kg, speed0/1/2 km/h, acceleration m/s2, trim
CARS = [
    ("Rookie", (0.85, 0.12, 0.10), (1.80, 0.70, 4.10), 2000, (140, 150, 160), 9.0, "plain"),
    ("Sprinter", (0.10, 0.40, 0.90), (1.80, 0.65, 4.20), 1980, (145, 155, 165), 9.3, "stripe"),
    ("Hornet", (0.95, 0.80, 0.10), (1.75, 0.62, 4.00), 1900, (150, 160, 170), 9.6, "spoiler"),
    ("Viper", (0.10, 0.70, 0.25), (1.85, 0.60, 4.40), 2050, (150, 165, 175), 9.8, "stripe"),
    ("Bulldog", (0.45, 0.45, 0.50), (2.00, 0.85, 4.30), 2300, (145, 160, 170), 9.2, "plain"),
    ("Comet", (0.95, 0.95, 0.95), (1.80, 0.58, 4.30), 1950, (155, 170, 180), 10.0, "spoiler"),
    ("Panther", (0.08, 0.08, 0.10), (1.90, 0.60, 4.50), 2100, (160, 170, 185), 10.2, "stripe"),
    ("Blaze", (1.00, 0.45, 0.05), (1.80, 0.62, 4.20), 1960, (160, 175, 185), 10.3, "spoiler"),
    ("Glacier", (0.55, 0.85, 0.95), (1.85, 0.64, 4.35), 2020, (160, 175, 190), 10.4, "plain"),
    ("Phantom", (0.40, 0.10, 0.55), (1.90, 0.58, 4.60), 2080, (165, 180, 190), 10.6, "spoiler"),
    ("Dune", (0.80, 0.65, 0.40), (2.05, 0.90, 4.20), 2350, (155, 170, 185), 10.0, "plain"),
    ("Raptor", (0.60, 0.05, 0.05), (1.85, 0.60, 4.40), 2000, (170, 180, 195), 10.8, "stripe"),
    ("Neon", (0.10, 0.95, 0.85), (1.75, 0.56, 4.10), 1880, (170, 185, 195), 11.0, "spoiler"),
    ("Titan", (0.25, 0.30, 0.20), (2.10, 0.95, 4.70), 2500, (160, 175, 190), 10.0, "plain"),
    ("Falcon", (0.85, 0.85, 0.20), (1.90, 0.57, 4.55), 2040, (175, 190, 200), 11.2, "spoiler"),
    ("Storm", (0.20, 0.25, 0.60), (1.92, 0.58, 4.60), 2060, (180, 190, 205), 11.4, "stripe"),
    ("Inferno", (0.95, 0.20, 0.45), (1.88, 0.55, 4.50), 2000, (180, 195, 210), 11.6, "spoiler"),
    ("Eclipse", (0.15, 0.15, 0.20), (1.95, 0.55, 4.70), 2080, (185, 200, 215), 11.8, "stripe"),
    ("Legend", (0.85, 0.70, 0.20), (2.00, 0.56, 4.80), 2120, (190, 205, 220), 12.0, "spoiler"),
]

# How each car handles, beside the table above (same order): tyre grip (friction coefficient),
# steering lock at low and at top speed (degrees), steering travel per second, full-brake
# deceleration (m/s2) and the nitro's extra engine push (m/s2 at full boost). Light cars turn
# in sharply and stop short; the heavy ones (Bulldog, Dune, Titan) are steady, brake long and
# carry the strongest nitro; the late cars are fast and grippy but twitchy at speed.
HANDLING = [
    (1.40, 32, 9.0, 4.0, 11.0, 5.0),   # Rookie
    (1.45, 33, 9.0, 4.2, 11.5, 5.5),   # Sprinter
    (1.55, 35, 10.0, 4.6, 12.0, 5.0),  # Hornet
    (1.40, 31, 8.5, 4.0, 11.5, 6.5),   # Viper
    (1.30, 28, 8.0, 3.4, 10.0, 8.0),   # Bulldog
    (1.55, 34, 9.5, 4.5, 12.5, 6.0),   # Comet
    (1.50, 32, 9.0, 4.2, 12.0, 7.0),   # Panther
    (1.60, 35, 10.0, 4.8, 12.5, 6.0),  # Blaze
    (1.70, 30, 9.0, 3.8, 13.0, 5.5),   # Glacier
    (1.55, 33, 9.5, 4.4, 13.0, 7.5),   # Phantom
    (1.35, 27, 8.0, 3.2, 10.5, 9.0),   # Dune
    (1.60, 34, 10.0, 4.6, 13.5, 7.0),  # Raptor
    (1.75, 36, 11.0, 5.2, 14.0, 6.0),  # Neon
    (1.30, 26, 7.5, 3.0, 10.0, 9.5),   # Titan
    (1.65, 34, 10.0, 4.8, 14.0, 7.5),  # Falcon
    (1.70, 33, 9.5, 4.6, 14.5, 8.0),   # Storm
    (1.75, 35, 10.5, 5.0, 14.5, 8.0),  # Inferno
    (1.80, 34, 10.0, 5.0, 15.0, 8.5),  # Eclipse
    (1.85, 35, 10.5, 5.2, 15.5, 9.0),  # Legend
]

WHEEL_RADIUS = 0.36
# Height of the car root above the ground when it rests on its wheels.
RIDE_HEIGHT = 0.9


def car_file(i):
    return "prefabs/cars/car_%02d.json" % i


def car_name(i):
    return "Car %02d %s" % (i, CARS[i][0])


def driving(i):
    """The numbers car i's vehicle controller drives with (its VehicleController fields)."""
    name, colour, size, mass, speeds, accel, trim = CARS[i]
    grip, steer, steer_fast, steer_speed, brake, boost = HANDLING[i]
    return {"top_speed": float(speeds[0]), "acceleration": float(accel), "grip": grip,
            "max_steer_angle": float(steer), "high_speed_steer_angle": steer_fast,
            "steer_speed": steer_speed, "brake_deceleration": brake,
            "boost_acceleration": float(boost)}


def _darker(c, f=0.45):
    return tuple(round(x * f, 3) for x in c)


def build_car(i):
    """Return the prefab root of car i."""
    name, colour, (w, h, l), mass, speeds, accel, trim = CARS[i]
    car = Obj(car_name(i), tag="Player")
    # Heavy and stiffly sprung: the grip mode's downforce grows with speed (about 44 kN at
    # 40 m/s) and must not push the body onto the road.
    car.c("RigidBody", mass=float(mass), drag=0.05, angular_drag=0.05, use_gravity=True,
          kinematic=False)
    car.c("BoxCollider", size=(w, h, l), is_trigger=False)
    # Wheel mount points are left to the controller, which places them from the body's box.
    car.c("VehicleController", spring_frequency=2.6, damping_ratio=0.6, center_of_mass=None,
          **driving(i))
    half_w, half_l = w / 2 - 0.15, l / 2 - 0.75
    wheel_y = -h / 2 - 0.1

    # 0: the wreck, the car's first child (a hurdle crash detaches and shows it).
    wreck = car.child("Wreck", active=False)
    wreck.add(visual("Burnt Body", "box", (w * 0.95, h * 0.7, l * 0.9), "wreck",
                     pos=(0, -h * 0.1, 0), euler=(4, 7, -9)))
    wreck.add(visual("Smoke", "sphere", (1.6, 1.6, 1.6), "smoke", pos=(0, h, 0)))

    car.add(visual("Body", "box", (w, h * 0.6, l), "car_paint_%02d" % i, pos=(0, -h * 0.1, 0),
                   color=colour + (1.0,)))
    car.add(visual("Cabin", "box", (w * 0.85, h * 0.55, l * 0.45), "car_glass",
                   pos=(0, h * 0.45, -l * 0.05)))
    if trim == "stripe":
        car.add(visual("Stripe", "box", (0.35, h * 0.61, l * 1.001), "car_stripe",
                       pos=(0, -h * 0.1, 0)))
    elif trim == "spoiler":
        car.add(visual("Spoiler", "box", (w * 0.9, 0.08, 0.35), "car_trim",
                       pos=(0, h * 0.45, -l / 2 + 0.2), color=_darker(colour) + (1.0,)))
    wheels = car.child("Wheels")
    for wn, (x, z) in (("Wheel FL", (-half_w, half_l)), ("Wheel FR", (half_w, half_l)),
                       ("Wheel RL", (-half_w, -half_l)), ("Wheel RR", (half_w, -half_l))):
        wheels.add(visual(wn, "cylinder", (WHEEL_RADIUS * 2, 0.28, WHEEL_RADIUS * 2), "tyre",
                          pos=(x, wheel_y, z), euler=(0, 0, 90)))

    lights = car.child("Lights")
    lights.add(visual("Headlight L", "box", (0.35, 0.15, 0.05), "headlight",
                      pos=(-w / 2 + 0.35, 0, l / 2)))
    lights.add(visual("Headlight R", "box", (0.35, 0.15, 0.05), "headlight",
                      pos=(w / 2 - 0.35, 0, l / 2)))
    lights.add(visual("Beam", "box", (w, 0.02, 6.0), "light_beam", pos=(0, -0.2, l / 2 + 3)))

    car.add(visual("Nitro", "box", (0.5, 0.3, 1.2), "nitro_flame", pos=(0, -0.1, -l / 2 - 0.6)))
    car.find("Nitro").tag = "nitroparticle"
    car.find("Nitro").active = False
    car.add(visual("Exhaust Nitro", "sphere", (0.4, 0.4, 0.9), "nitro_flame",
                   pos=(0.45, -0.2, -l / 2 - 0.4)))
    car.find("Exhaust Nitro").active = False

    com = car.child("COM", pos=(0, -0.25, 0))
    car.set_fields("VehicleController", center_of_mass=com)

    coin_sound = car.child("Coin Sound").c("AudioSource", clip="coin", length=0.4, volume=1.0,
                                             loop=False, play_on_awake=False)
    star_sound = car.child("Star Sound").c("AudioSource", clip="star", length=0.8, volume=1.0,
                                             loop=False, play_on_awake=False)

    # The scene-side references (cameras, dance scene, camera effect) are patched on each
    # instance in the gameplay scene; here only the car's own parts.
    car.c("player_Car",
          anicam=None, orgcam=None, Player_Car_Camera=None,
          speed0=speeds[0], speed1=speeds[1], speed2=speeds[2],
          danceboy=None, deathobj=wreck, nosbol=False, brakebol=False,
          m_Rigidbody=CRef(car, "RigidBody"), cam=None, cameffect=None,
          nitroefect=car.find("Exhaust Nitro"), finishpoint=False, Speed=150.0)
    car.c("rotationset",
          FrontLeftWheelCollider=CRef(car, "VehicleController"),
          FrontRightWheelCollider=CRef(car, "VehicleController"),
          RearLeftWheelCollider=CRef(car, "VehicleController"),
          RearRightWheelCollider=CRef(car, "VehicleController"),
          coin=CRef(coin_sound, "AudioSource"), star=CRef(star_sound, "AudioSource"),
          coineffect=None, coineffecttime=1.0, tireGrip=1000.0, downforce=55000.0,
          gripdown=False, timer=0.0, inairtime=0.0, rigidbodybool=False, inair=False,
          inground=False, sideonbool=False, orbitonff=False, xVel=0.0, zVel=0.0,
          rigid=CRef(car, "RigidBody"))
    garage_items.fit(car, i)
    return car


def car_materials():
    out = {
        "wreck": [0.12, 0.1, 0.09], "smoke": [0.25, 0.25, 0.25, 0.6], "car_glass": [0.1, 0.15, 0.2],
        "car_stripe": [0.95, 0.95, 0.95], "car_trim": [0.1, 0.1, 0.1], "tyre": [0.05, 0.05, 0.05],
        "headlight": [1.0, 0.95, 0.7], "light_beam": [1.0, 0.95, 0.6, 0.25],
        "nitro_flame": [0.3, 0.6, 1.0, 0.8],
    }
    for i, c in enumerate(CARS):
        out["car_paint_%02d" % i] = list(c[1])
    out.update(garage_items.materials())
    return out
