"""The 19 cars differ in how they drive, and what the game loads is the car table: every car
prefab's vehicle controller carries the numbers of its row (the garage's stat bars read those
same numbers off the controller)."""

import json
import os
import sys
import unittest

REPO = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", "..", ".."))
sys.path.insert(0, os.path.join(REPO, "tools", "content"))

from stuntgen import cars  # noqa: E402

KEYS = ("top_speed", "acceleration", "grip", "max_steer_angle", "brake_deceleration",
        "boost_acceleration")


def controller_of(i):
    with open(os.path.join(REPO, "content", cars.car_file(i))) as f:
        data = json.load(f)
    for c in data["components"]:
        if c["class"] == "VehicleController":
            return c["fields"]
    raise AssertionError("car %d has no VehicleController" % i)


class CarTable(unittest.TestCase):
    def test_the_prefabs_drive_with_the_table_numbers(self):
        for i in range(len(cars.CARS)):
            with self.subTest(car=i):
                fields = controller_of(i)
                for k, v in cars.driving(i).items():
                    self.assertAlmostEqual(fields[k], v, places=4, msg=k)

    def test_the_cars_differ_in_how_they_drive(self):
        n = len(cars.CARS)
        rows = {tuple(controller_of(i)[k] for k in KEYS) for i in range(n)}
        self.assertEqual(len(rows), n)
        for k in KEYS:
            self.assertGreater(len({controller_of(i)[k] for i in range(n)}), 4, k)
        # The last car is the fastest and the first the slowest.
        speeds = [controller_of(i)["top_speed"] for i in range(n)]
        self.assertEqual(max(speeds), speeds[-1])
        self.assertEqual(min(speeds), speeds[0])


if __name__ == "__main__":
    unittest.main()
