"""The pieces of the demo's reading that need no database: status colours,
stored forecast records and where a forecast reaches a level."""

import os
import struct
import sys
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), os.pardir, os.pardir, "scripts"))

import plant_results  # noqa: E402


class Colour(unittest.TestCase):
    def test_each_zone_of_both_scales(self):
        cases = [
            # value, green, yellow, orange, colour
            (2.0, 2.8, 4.5, 7.1, "green"),
            (2.8, 2.8, 4.5, 7.1, "green"),  # a limit belongs to the zone below it
            (4.5, 2.8, 4.5, 7.1, "yellow"),
            (7.0, 2.8, 4.5, 7.1, "orange"),
            (7.2, 2.8, 4.5, 7.1, "red"),
            (60.0, 50.0, 30.0, 10.0, "green"),  # inverse: low values are bad
            (30.0, 50.0, 30.0, 10.0, "yellow"),
            (10.0, 50.0, 30.0, 10.0, "orange"),
            (5.0, 50.0, 30.0, 10.0, "red"),
            (5.0, 6.0, 4.0, 4.0, "yellow"),  # equal yellow and orange: the inverse rule
        ]
        for value, green, yellow, orange, expected in cases:
            with self.subTest(value=value, limits=(green, yellow, orange)):
                self.assertEqual(plant_results.colour(value, green, yellow, orange), expected)
        self.assertIsNone(plant_results.colour(None, 1, 2, 3))


class ForecastRecords(unittest.TestCase):
    def test_little_endian_records_and_a_trailing_piece_ignored(self):
        data = struct.pack("<qf", -1200, 70.0) + struct.pack("<qf", 600, 80.0) + b"\x01\x02\x03"
        self.assertEqual(plant_results.forecast_records(data), [(-1200, 70.0), (600, 80.0)])
        # The points of 3600 s and 1.5 as the service stores them.
        self.assertEqual(plant_results.forecast_records(bytes.fromhex("100e0000000000000000c03f")), [(3600, 1.5)])
        self.assertEqual(plant_results.forecast_records(None), [])

    def test_crossing_interpolated_between_the_points_around_it(self):
        records = [(600, 6.0), (1200, 7.0), (1800, 8.0), (2400, 9.0)]
        self.assertEqual(plant_results.crossing_seconds(records, 7.5), 1500.0)
        self.assertEqual(plant_results.crossing_seconds(records, 7.0), 1200.0)
        self.assertEqual(plant_results.crossing_seconds(records, 5.0), 600.0)  # above from the first point
        self.assertIsNone(plant_results.crossing_seconds(records, 9.5))
        self.assertIsNone(plant_results.crossing_seconds([], 1.0))


if __name__ == "__main__":
    unittest.main()
