"""The demo's report and summaries on the demo plant run through the
service: the figure's panels, series and threshold lines, the PNG the
script writes, and the summaries that say what the picture shows.

Run by CTest through scripts/with_test_db.sh, which exports the PG*
variables of a throwaway server; CALC_SERVICE names the service program.
"""

import ctypes
import math
import os
import re
import shutil
import signal
import struct
import subprocess
import sys
import tempfile
import unittest

import matplotlib

matplotlib.use("Agg")

import matplotlib.dates as mdates  # noqa: E402
import psycopg2  # noqa: E402

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), os.pardir, os.pardir))
SCRIPTS = os.path.join(ROOT, "scripts")
sys.path.insert(0, SCRIPTS)

import demo_report  # noqa: E402
import plant_results  # noqa: E402
from value_names import plain_name  # noqa: E402

PYTHON = "/usr/bin/python3"
TRENDED = 602  # the fan's velocity on X, with its remaining-life forecast
VIBRATION = {105, 106, 107, 108, 401, 402, 403, 404, 601, 602, 603, 604, 605, 606, 607}
ELECTRICAL = set(range(501, 511))
PNG_SIGNATURE = b"\x89PNG\r\n\x1a\n"
# How long a program the test runs may take on a machine as busy as it gets.
SLOW_MACHINE_LIMIT = 900
PR_SET_PDEATHSIG = 1


TEST_PROCESS = os.getpid()


def ends_with_the_test():
    """Run in the service's process before it starts: killed when the test
    process ends, however it ends (a parent-death signal)."""
    ctypes.CDLL(None, use_errno=True).prctl(PR_SET_PDEATHSIG, signal.SIGKILL)
    if os.getppid() != TEST_PROCESS:
        os.kill(os.getpid(), signal.SIGKILL)


def on_server(statement):
    """A statement outside any transaction, on the server's own database."""
    connection = psycopg2.connect(dbname="postgres")
    connection.autocommit = True
    try:
        connection.cursor().execute(statement)
    finally:
        connection.close()


def lines_by_gid(ax):
    return {line.get_gid(): line for line in ax.get_lines() if line.get_gid()}


class DemoReport(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.database = f"demo_report_{os.getpid()}"
        cls.work = tempfile.mkdtemp(prefix="demo_report_")
        on_server(f"DROP DATABASE IF EXISTS {cls.database}")
        on_server(f"CREATE DATABASE {cls.database}")
        os.environ["PGDATABASE"] = cls.database
        with psycopg2.connect("") as connection, connection.cursor() as cursor:
            for name in ("schema.sql", "demo_plant.sql"):
                with open(os.path.join(ROOT, "db", name), encoding="utf-8") as sql:
                    cursor.execute(sql.read())
            cursor.execute("SELECT max(id) FROM param_info")
            last = cursor.fetchone()[0]
            # A packet past the stop id spares the loop its idle pause before stopping.
            cursor.execute("INSERT INTO param_info (id, source, type_mod, type_param, receipt_date) "
                           "VALUES (%s, 9999, 8, 0, LOCALTIMESTAMP)", (last + 1,))
        out_path = os.path.join(cls.work, "service.out")
        with open(out_path, "w") as out:
            status = subprocess.run([os.environ["CALC_SERVICE"], "-name", cls.database, "-s", "1",
                                     "-stop", str(last + 1)], cwd=cls.work, stdout=out, stderr=subprocess.STDOUT,
                                    timeout=SLOW_MACHINE_LIMIT, preexec_fn=ends_with_the_test).returncode
        if status != 0:
            with open(out_path) as out:
                raise AssertionError(f"the service ended with {status}:\n{out.read()[-3000:]}")
        with psycopg2.connect("") as connection, connection.cursor() as cursor:
            cursor.execute("SELECT value FROM result_base WHERE visualization_id = %s ORDER BY receipt_date",
                           (TRENDED,))
            cls.trended_values = [row[0] for row in cursor.fetchall()]
            cursor.execute("SELECT id, latest_raw_value, green, yellow, orange FROM visualization")
            cls.shown = {row[0]: row[1:] for row in cursor.fetchall()}
            cursor.execute("SELECT id, name_param FROM visualization")
            cls.names = dict(cursor.fetchall())
            cursor.execute("SELECT additional_info FROM notification WHERE visualization_id = %s AND "
                           "message_code = '3001' ORDER BY date_of_creation DESC, id DESC LIMIT 1", (TRENDED,))
            cls.life_notice = cursor.fetchone()[0]
            cursor.execute("SELECT rul_data FROM visualization WHERE id = %s", (TRENDED,))
            data = bytes(cursor.fetchone()[0])
            cls.records = [struct.unpack_from("<qf", data, at) for at in range(0, len(data) - 11, 12)]
        with psycopg2.connect("") as connection:
            cls.figure = demo_report.build_figure(plant_results.read_modules(connection),
                                                  plant_results.read_forecast(connection))

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.work, ignore_errors=True)
        on_server(f"DROP DATABASE IF EXISTS {cls.database} WITH (FORCE)")

    def test_draws_with_agg(self):
        self.assertEqual(matplotlib.get_backend().lower(), "agg")
        gids = [ax.get_gid() for ax in self.figure.axes]
        self.assertEqual(gids[0], "trend")
        self.assertEqual(sorted(gids[1:]), sorted([f"vibration:{id}" for id in VIBRATION] +
                                                  [f"electrical:{id}" for id in ELECTRICAL]))

    def test_trend_panel_holds_history_trend_forecast_thresholds_and_crossing(self):
        ax = self.figure.axes[0]
        self.assertIn("vibration velocity RMS, X", ax.get_title(loc="left"))
        self.assertEqual(ax.get_ylabel(), "vibration velocity RMS, X (mm/s)")
        lines = lines_by_gid(ax)
        self.assertLessEqual({"measured", "trend", "forecast", "threshold-green", "threshold-yellow",
                              "threshold-orange", "crossing", "crossing-point"}, set(lines))
        self.assertEqual(list(lines["measured"].get_ydata()), self.trended_values)
        self.assertEqual(len(lines["trend"].get_ydata()), len(self.trended_values))
        forecast = lines["forecast"].get_ydata()
        self.assertEqual(list(forecast), [value for _, value in self.records])
        _, green, yellow, orange = self.shown[TRENDED]
        for gid, level in (("threshold-green", green), ("threshold-yellow", yellow), ("threshold-orange", orange)):
            self.assertEqual(list(lines[gid].get_ydata()), [level, level], gid)

        # The crossing: where the forecast passes the orange threshold, after
        # the newest sample and at most ten minutes past the first point above.
        crossing = mdates.date2num(lines["crossing"].get_xdata()[0])
        newest = mdates.date2num(lines["measured"].get_xdata()[-1])
        first_above = next(i for i, (_, value) in enumerate(self.records) if value >= orange)
        above_at = mdates.date2num(lines["forecast"].get_xdata()[first_above])
        self.assertGreater(crossing, newest)
        self.assertLessEqual(crossing, above_at)
        self.assertGreaterEqual(crossing, above_at - 600 / 86400)
        self.assertEqual(list(lines["crossing-point"].get_ydata()), [orange])
        labels = [text.get_text() for text in ax.get_legend().get_texts()]
        self.assertEqual(labels[:3], ["measured", "trend", "forecast"])
        self.assertIn("orange limit 7.1 mm/s (alarm level)", labels)

    def test_each_bar_holds_its_latest_value_and_limits_in_its_unit(self):
        axes = {ax.get_gid(): ax for ax in self.figure.axes}
        for kind, expected in (("vibration", VIBRATION), ("electrical", ELECTRICAL)):
            for id in expected:
                with self.subTest(kind=kind, visualization=id):
                    ax = axes[f"{kind}:{id}"]
                    latest, green, yellow, orange = self.shown[id]
                    name, unit = plain_name(self.names[id])
                    bars = [patch for patch in ax.patches if patch.get_gid() == f"value:{id}"]
                    self.assertEqual(len(bars), 1)
                    self.assertEqual(bars[0].get_width(), latest)
                    ticks = {collection.get_gid(): collection for collection in ax.collections}
                    for level_name, level in (("green", green), ("yellow", yellow), ("orange", orange)):
                        self.assertEqual(ticks[f"threshold-{level_name}:{id}"].get_segments()[0][0][0], level)
                    self.assertEqual([float(x) for x in ax.get_xticks()], [green, yellow, orange])
                    # A plain name with its unit, and the value in that unit.
                    self.assertNotIn(self.names[id], ax.get_ylabel())
                    self.assertTrue(ax.get_ylabel().startswith(f"{name} ({unit})"), ax.get_ylabel())
                    value_text = [t.get_text() for t in ax.texts if t.get_gid() == f"value-text:{id}"]
                    self.assertEqual(value_text, [f" {latest:.4g} {unit}"])

    def test_script_writes_the_png(self):
        output = os.path.join(self.work, "report", "report.png")
        run = subprocess.run([PYTHON, os.path.join(SCRIPTS, "demo_report.py"), "--output", output],
                             env=dict(os.environ, MPLBACKEND="Agg"), capture_output=True, text=True,
                             timeout=SLOW_MACHINE_LIMIT)
        self.assertEqual(run.returncode, 0, run.stderr)
        self.assertEqual(run.stdout.strip(), output)
        with open(output, "rb") as png:
            head = png.read(24)
        self.assertEqual(head[:8], PNG_SIGNATURE)
        width, height = struct.unpack(">II", head[16:24])
        self.assertEqual(width, 11 * 110)
        self.assertGreater(height, width)

    def test_summaries_say_what_the_picture_shows(self):
        run = subprocess.run([PYTHON, os.path.join(SCRIPTS, "demo_summary.py")], capture_output=True, text=True,
                             timeout=SLOW_MACHINE_LIMIT)
        self.assertEqual(run.returncode, 0, run.stderr)
        text = run.stdout
        for module in ("vibration module 5001 (type 6)", "temperature module 5002 (type 8)",
                       "pressure module 5003 (type 2)", "vibration module 5004 (type 10)",
                       "electrical module 5005 (type 3)", "vibration module 5006 (type 6)"):
            self.assertIn(module, text)
        self.assertRegex(text, r"U_A 231\.3 V green")
        self.assertRegex(text, r"3001 remaining life: the forecast reaches the alarm level")
        sentence = text[text.index("Remaining life:"):].replace("\n", " ")
        days = re.search(r"VEL_RMS_CF_1_X \(vibration velocity RMS, X\) reaches its alarm level in (\d+\.\d) days",
                         sentence)
        self.assertIsNotNone(days, sentence)
        # The days from the stored forecast: its first point above the alarm level.
        first_above = next(seconds for seconds, value in self.records if value >= self.shown[TRENDED][3])
        self.assertLessEqual(abs(float(days.group(1)) - first_above / 86400), 0.05 + 600 / 86400)
        annotation = [t.get_text() for t in self.figure.axes[0].texts]
        self.assertTrue(any(f"in {days.group(1)} days" in t for t in annotation), annotation)
        # Beside it, the stored notification and its number: the whole days
        # to the forecast's last point, rounded up.
        whole_days = math.ceil(self.records[-1][0] / 86400)
        self.assertIn(f'Notification 3001 says "{self.life_notice}": {whole_days} days', sentence)
        self.assertIn(f" {whole_days} ", self.life_notice)


if __name__ == "__main__":
    unittest.main()
