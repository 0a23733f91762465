"""The life forecast's settings script: a run's life read from its
indicator, the Weibull maximum-likelihood fit (the log-likelihood's slopes
vanish there, found by finite differences), and the printed settings."""

import math
import os
import subprocess
import sys
import tempfile
import unittest

SCRIPTS = os.path.join(os.path.dirname(os.path.abspath(__file__)), os.pardir, os.pardir, "scripts")
sys.path.insert(0, SCRIPTS)

import life_settings  # noqa: E402

LIVES = [5140.0, 7860.0, 8700.0, 9100.0, 16180.0, 26640.0]


def log_likelihood(shape, scale):
    return sum(math.log(shape / scale) + (shape - 1.0) * math.log(x / scale) - (x / scale) ** shape for x in LIVES)


class Life(unittest.TestCase):
    def test_a_step_is_reached_where_five_of_nine_samples_lie_above(self):
        times = [10.0 * k for k in range(30)]
        values = [1.0 if t < 110.0 else 5.0 for t in times]
        # The first indicator at 5 is the median of four 1s and five 5s,
        # placed at its window's middle: the step's first sample.
        self.assertEqual(life_settings.life(times, values, 5.0), 110.0)
        # Never reached: the run's end, its failure.
        self.assertEqual(life_settings.life(times, values, 6.0), 290.0)


class WeibullFit(unittest.TestCase):
    def test_the_log_likelihood_is_flat_at_the_fit(self):
        shape, scale = life_settings.weibull_fit(LIVES)
        for d_shape, d_scale in ((1e-4 * shape, 0.0), (0.0, 1e-4 * scale)):
            slope = (log_likelihood(shape + d_shape, scale + d_scale) -
                     log_likelihood(shape - d_shape, scale - d_scale)) / 2.0
            self.assertLess(abs(slope), 1e-6)
        self.assertGreater(log_likelihood(shape, scale), log_likelihood(1.2 * shape, scale))


class Command(unittest.TestCase):
    def test_prints_the_mean_life_in_days_and_the_shape(self):
        with tempfile.TemporaryDirectory() as work:
            paths = []
            for n, life in enumerate((3600.0, 7200.0, 5400.0)):
                path = os.path.join(work, "run%d.csv" % n)
                with open(path, "w") as f:
                    f.write("seconds,value\n")
                    for k in range(int(life / 60.0) + 20):
                        f.write("%g,%g\n" % (60.0 * k, 1.0 if 60.0 * k < life else 9.0))
                paths.append(path)
            done = subprocess.run(["/usr/bin/python3", os.path.join(SCRIPTS, "life_settings.py"), "--alarm", "5",
                                   "--time-scale", "24"] + paths, check=True, stdout=subprocess.PIPE, text=True)
            settings = dict(line.split() for line in done.stdout.splitlines() if not line.startswith("#"))
            shape, scale = life_settings.weibull_fit([24.0 * x for x in (3600.0, 7200.0, 5400.0)])
            self.assertAlmostEqual(float(settings["rul_weibull_shape"]), shape, places=2)
            self.assertAlmostEqual(float(settings["rul_typical_days"]),
                                   scale * math.gamma(1.0 + 1.0 / shape) / 86400.0, places=4)
            one = subprocess.run(["/usr/bin/python3", os.path.join(SCRIPTS, "life_settings.py"), "--alarm", "5",
                                  paths[0]], stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
            self.assertNotEqual(one.returncode, 0)
            self.assertIn("at least two runs", one.stderr)


if __name__ == "__main__":
    unittest.main()
