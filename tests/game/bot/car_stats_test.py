"""The garage's stat bars follow the numbers the cars drive with: read back from the car
prefabs the game loads, every bar equals the bar of the car's own VehicleController numbers,
and a faster, quicker, harder-braking or grippier car shows the longer bar."""

import json
import os
import sys
import unittest

REPO = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", "..", ".."))
sys.path.insert(0, os.path.join(REPO, "tools", "content"))

from stuntgen import cars  # noqa: E402


def controller_of(i):
    with open(os.path.join(REPO, "content", cars.car_file(i))) as f:
        data = json.load(f)
    for c in data["components"]:
        if c["class"] == "VehicleController":
            return c["fields"]
    raise AssertionError("car %d has no VehicleController" % i)


class CarStats(unittest.TestCase):
    def test_bars_are_those_of_the_prefab_numbers(self):
        for i in range(len(cars.CARS)):
            with self.subTest(car=i):
                self.assertEqual(cars.stat_bars(i), cars.bars_of(controller_of(i)))

    def test_a_better_number_shows_a_longer_bar(self):
        n = len(cars.CARS)
        fields = [controller_of(i) for i in range(n)]
        bars = [cars.stat_bars(i) for i in range(n)]
        for a in range(n):
            for b in range(n):
                fa, fb = fields[a], fields[b]
                if fa["top_speed"] > fb["top_speed"]:
                    self.assertGreater(bars[a][0], bars[b][0], (a, b))
                if fa["brake_deceleration"] > fb["brake_deceleration"]:
                    self.assertGreater(bars[a][2], bars[b][2], (a, b))
                if fa["grip"] > fb["grip"] and fa["max_steer_angle"] >= fb["max_steer_angle"]:
                    self.assertGreater(bars[a][3], bars[b][3], (a, b))

    def test_the_cars_differ_in_how_they_drive(self):
        keys = ("top_speed", "acceleration", "grip", "max_steer_angle", "brake_deceleration",
                "boost_acceleration")
        rows = {tuple(controller_of(i)[k] for k in keys) for i in range(len(cars.CARS))}
        self.assertEqual(len(rows), len(cars.CARS))
        for k in keys:
            self.assertGreater(len({controller_of(i)[k] for i in range(len(cars.CARS))}), 4, k)


if __name__ == "__main__":
    unittest.main()
