"""The pieces of the demo's reading that need no database: status colours,
stored forecast records and where a forecast reaches a level, the plain
names and units of stored values."""

import os
import struct
import sys
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), os.pardir, os.pardir, "scripts"))

import plant_results  # noqa: E402
import value_names  # noqa: E402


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

    def test_the_life_forecast_crosses_at_its_middle_record(self):
        # rul_method 3: the band's early end with the newest indicator, the
        # forecast with the alarm level, the late end as far above it.
        records = [(3000, 1.2), (5400, 3.0), (9000, 4.8)]
        self.assertEqual(plant_results.crossing_seconds(records, 3.0), 5400.0)


class PlainNames(unittest.TestCase):
    def test_each_kind_of_name_with_its_unit(self):
        cases = [
            # stored name, plain name, unit
            ("VEL_RMS_CF_1_X", "vibration velocity RMS, X", "mm/s"),
            ("VEL_RMS_CF_4", "vibration velocity RMS 10-990 Hz", "mm/s"),  # a one-axis module's
            ("ACC_PEAK2RMS_Y", "vibration acceleration crest factor, Y", ""),  # a ratio has no unit
            ("DSP_PEAK2PEAK_Z", "vibration displacement peak-to-peak, Z", "mm"),
            ("AFRM_2_Y", "rotor line 2x, Y", "mm/s"),
            ("U_A", "voltage, phase A", "V"),
            ("U_AB", "voltage, phases A-B", "V"),
            ("THD_I_C", "current distortion (THD), phase C", "%"),
            ("FREAL", "supply frequency", "Hz"),
            ("VEL_SOMETHING_X", "VEL_SOMETHING_X", ""),  # unknown: as stored
        ]
        for name, plain, unit in cases:
            with self.subTest(name=name):
                self.assertEqual(value_names.plain_name(name), (plain, unit))
        self.assertEqual(value_names.labelled("FRM"), "rotor frequency (Hz)")
        self.assertEqual(value_names.with_unit(4.675, "mm/s"), "4.675 mm/s")
        self.assertEqual(value_names.with_unit(None, "mm/s"), "-")


if __name__ == "__main__":
    unittest.main()
