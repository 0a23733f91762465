#!/usr/bin/python3
"""Remaining-life forecasts of the six bearings run to failure, replayed
through the service's main loop and scored leave-one-out.

Each run of ../shared/data/run-to-failure (or of the copy that --data
names; bench/run_to_failure.sh passes its DATA) goes through calc-service as
type-12 packets of the plant bench/run_to_failure_plant.sql: one packet per
kept snapshot (20 s of rig time apart), its horizontal channel as 24-bit
counts at 20 mV/g, the rig's time multiplied by 60, so that a snapshot every
10 s becomes one every 10 minutes, the grid of the trend module's forecast.
Forecasts are made on the peak-to-peak ("ACC_PEAK2PEAK") and the RMS
("ACC_STD") of the acceleration, each with its alarm level as its orange
threshold. Everything a run is given comes from the other five runs only:
- alarm level: the median over the other five of the value's indicator at
  their last snapshot (the median of the last nine values), so that half
  of them had reached it at failure;
- typical life (rul_typical_days): the median life of the other five;
- the shaft speed (shaft_hz): the run's own condition (30, 27.5 or 25 Hz),
  which a plant knows of its drive.
- the life forecast's settings (rul_method 3: rul_typical_days and
  rul_weibull_shape): scripts/life_settings.py on the other five runs'
  peak-to-peak at its alarm level (one setting of the module serves both
  values, as at a plant).
Each run is replayed three times, with rul_method 1 (the cubic forecast),
2 (the degradation forecast) and 3 (the life forecast); the forecast
standing at each cut (30, 40, ... 90 % of the run's life, the last kept
snapshot before it) is read from a log of the stored forecast's changes and
scored with the challenge's function against the actual remaining life (the
run's end is its failure). Method 3's log line says which part made each
forecast (prior, blend or fit); the part of the forecast standing at each
cut is counted.
Beside them, at the same cuts and with the same alarm level: the mean life
of the other runs of the same condition less the elapsed time, and an
exponential fitted to the stored values of the last 2,000 s extrapolated to
the alarm level. A forecast that lies in the past counts as 0 s; none
scores 0.

  run_to_failure.py --service BUILD/calc-service --template DB [--jobs N]

expects PGHOST/PGPORT/PGUSER of a cluster holding DB (schema and plant).
"""
import argparse
import concurrent.futures
import datetime
import math
import os
import struct
import subprocess
import sys
import tempfile
import time

import numpy
import psycopg2

BEARINGS = ['Bearing1_1', 'Bearing1_2', 'Bearing2_1', 'Bearing2_2', 'Bearing3_1', 'Bearing3_2']
SHAFT_HZ = {1: 30.0, 2: 27.5, 3: 25.0}
SCALE = 60.0  # service seconds per rig second
CUTS = (0.3, 0.4, 0.5, 0.6, 0.7, 0.8, 0.9)
EARLIER_CUTS = (0.5, 0.7, 0.9)  # those of the earlier table
METHODS = (1, 2, 3)
VALUES = {'ACC_PEAK2PEAK': 2, 'ACC_STD': 3}  # name: visualization id
G_DEL = 20.0  # mV/g
OFFSET_MV = 7.0001  # a DC offset (removed by the module) that keeps every count off 0
SOURCE = 12001
WINDOW = 9  # the indicator's median window
EXP_SPAN = 2000.0  # rig seconds of the exponential reference
LIFE_SETTINGS = os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', 'scripts', 'life_settings.py')


def condition(bearing):
    return int(bearing[7])


def load(data_dir, bearing):
    z = numpy.load(os.path.join(data_dir, bearing + '.npz'))
    g = z['h'].astype(numpy.float64) / 1000.0
    t = (z['file_index'].astype(numpy.float64) - 1.0) * 10.0
    return {'g': g, 't': t, 'pp': g.max(axis=1) - g.min(axis=1), 'rms': g.std(axis=1)}


def score(actual, forecast):
    if forecast is None:
        return 0.0
    er = 100.0 * (actual - forecast) / actual
    return math.exp(-math.log(0.5) * er / 5.0) if er <= 0 else math.exp(math.log(0.5) * er / 20.0)


def counts_hex(g):
    counts = numpy.rint((g * G_DEL + OFFSET_MV) * 8388608.0 / 1200.0).astype(numpy.int64)
    counts = numpy.where(counts < 0, counts + 16777215, counts)
    out = numpy.empty((counts.size, 3), dtype=numpy.uint8)
    for b in range(3):
        out[:, b] = (counts >> (8 * b)) & 0xFF
    return out.tobytes()


class Replay:
    """One run through the service with the settings of its other five."""

    def __init__(self, args, runs, bearing, method):
        self.args, self.runs, self.bearing, self.method = args, runs, bearing, method
        self.database = 'rtf_%s_m%d' % (bearing.lower(), method)
        others = [b for b in BEARINGS if b != bearing]
        self.alarms = {
            'ACC_PEAK2PEAK': float(numpy.median([numpy.median(runs[b]['pp'][-WINDOW:]) for b in others])),
            'ACC_STD': float(numpy.median([numpy.median(runs[b]['rms'][-WINDOW:]) for b in others])),
        }
        self.typical = float(numpy.median([runs[b]['t'][-1] for b in others]))  # rig seconds
        self.same_condition = [runs[b]['t'][-1] for b in others if condition(b) == condition(bearing)]
        self.life_settings = self.fit_life_settings(others) if method == 3 else []

    def fit_life_settings(self, others):
        """scripts/life_settings.py's settings from the other runs' peak-to-peak."""
        done = subprocess.run(['/usr/bin/python3', LIFE_SETTINGS, '--alarm', repr(self.alarms['ACC_PEAK2PEAK']),
                               '--value', 'pp', '--time-scale', repr(SCALE)] +
                              [os.path.join(self.args.data, b + '.npz') for b in others],
                              check=True, stdout=subprocess.PIPE, text=True)
        return [(line.split()[0], float(line.split()[1])) for line in done.stdout.splitlines()
                if line and not line.startswith('#')]

    @staticmethod
    def run_sql(database, work):
        """work(cursor) on its own autocommitting connection (a connection
        used as a context manager would open a transaction)."""
        connection = psycopg2.connect(dbname=database)
        connection.autocommit = True
        try:
            with connection.cursor() as c:
                return work(c)
        finally:
            connection.close()

    def prepare(self):
        self.run_sql('postgres', lambda c: (c.execute('DROP DATABASE IF EXISTS %s' % self.database),
                                            c.execute('CREATE DATABASE %s TEMPLATE %s' %
                                                      (self.database, self.args.template))))
        run = self.runs[self.bearing]
        self.packets = len(run['t'])
        self.base = datetime.datetime.now().replace(microsecond=0) - datetime.timedelta(
            seconds=SCALE * run['t'][-1] + 3600)
        self.run_sql(self.database, self.store_plant)

    def store_plant(self, c):
        run = self.runs[self.bearing]
        n = self.packets
        c.execute('BEGIN')
        for name, alarm in self.alarms.items():
            c.execute('UPDATE visualization SET green = %s, yellow = %s, orange = %s WHERE name_param = %s',
                      (alarm / 4, alarm / 2, alarm, name))
        settings = [('shaft_hz', SHAFT_HZ[condition(self.bearing)])]
        if self.method == 3:
            settings += [('rul_method', 3)] + self.life_settings
        else:
            settings.append(('rul_typical_days', self.typical * SCALE / 86400.0))
        if self.method == 2:
            settings.append(('rul_method', 2))
        for name, value in settings:
            c.execute("INSERT INTO module_param (name, value, type_module, type_param, module_revision, "
                      "type_settings, sub_1_packet) VALUES (%s, %s, 12, 0, 1, 1, '')", (name, value))
        for k in range(n):
            c.execute('INSERT INTO param_info (id, source, type_mod, type_param, receipt_date, kind) '
                      'VALUES (%s, %s, 12, 1, %s, 0)', (k + 1, SOURCE, self.time_of(run['t'][k])))
            c.execute("INSERT INTO fu_raw (param_info_id, param_type_id, c_type, sub_channel, data, settings) "
                      "VALUES (%s, 2, 4, 'x', %s, '')", (k + 1, psycopg2.Binary(counts_hex(run['g'][k]))))
        # Past the stop id, so that the loop never waits for a packet.
        c.execute('INSERT INTO param_info (id, source, type_mod, type_param, receipt_date, kind) '
                  'VALUES (%s, %s, 12, 0, %s, 0)', (n + 1, SOURCE, self.time_of(run['t'][-1] + 10.0)))
        c.execute('COMMIT')

    def time_of(self, rig_seconds):
        return self.base + datetime.timedelta(seconds=SCALE * float(rig_seconds))

    def rig_seconds(self, when):
        return (when - self.base).total_seconds() / SCALE

    def replay(self):
        self.prepare()
        with tempfile.TemporaryDirectory() as work:
            start = time.monotonic()
            with open(os.path.join(work, 'out.log'), 'w+') as out:
                done = subprocess.run([self.args.service, '-name', self.database, '-stop', str(self.packets + 1)],
                                      cwd=work, stdout=out, stderr=subprocess.PIPE, text=True)
                self.seconds = time.monotonic() - start
                out.seek(0)
                self.read_parts(out)
        if done.returncode != 0:
            raise RuntimeError('%s exited with %d: %s' % (self.database, done.returncode, done.stderr[-2000:]))
        self.run_sql(self.database, self.read_results)
        if not self.args.keep:
            self.run_sql('postgres', lambda c: c.execute('DROP DATABASE %s' % self.database))
        return self

    def read_parts(self, log):
        """The part named by each forecast log line of a value ("rul: NAME :
        v id: ID : DAYS (PART)" or "... : no forecast"), one per packet."""
        self.parts = {name: [] for name in VALUES}
        for line in log:
            fields = line.rstrip('\n').split(' : ')
            if len(fields) == 3 and fields[0].startswith('rul: ') and fields[0][5:] in VALUES:
                last = fields[2]
                self.parts[fields[0][5:]].append(last[last.find('(') + 1:-1] if last.endswith(')') else '-')

    def part_at(self, name, packet):
        """The part of the forecast of the packet (0-based); '?' when the log
        does not hold one line per packet."""
        parts = self.parts[name]
        return parts[packet] if len(parts) == self.packets else '?'

    def read_results(self, c):
        c.execute('SELECT count(*) FROM math_history')
        stored = c.fetchone()[0]
        if stored != self.packets:
            raise RuntimeError('%s: %d of %d packets stored' % (self.database, stored, self.packets))
        c.execute('SELECT visualization_id, written_at, rul_data FROM bench_forecasts ORDER BY written_at')
        self.forecasts = c.fetchall()
        self.stored = {}
        for name, vid in VALUES.items():
            c.execute('SELECT receipt_date, value FROM result_base WHERE visualization_id = %s '
                      'ORDER BY receipt_date', (vid,))
            rows = c.fetchall()
            self.stored[name] = (numpy.array([self.rig_seconds(r[0]) for r in rows]),
                                 numpy.array([r[1] for r in rows], dtype=numpy.float64))

    def standing(self, name, cut_time):
        """The forecast standing after the packet of the cut: (basis, remaining rig seconds)."""
        vid = VALUES[name]
        cut_at = self.time_of(cut_time)
        latest = None
        for v, written, data in self.forecasts:
            if v == vid and written <= cut_at:
                latest = (written, data)
        if latest is None or latest[1] is None:
            return '-', None
        written, data = latest
        data = bytes(data)
        records = [struct.unpack('<qf', data[i:i + 12]) for i in range(0, len(data) - 11, 12)]
        if not records:
            return '-', None
        if self.method == 3:
            basis, (offset, _) = 'life', records[1]
        elif self.method == 2:
            basis, (offset, _) = ('deg', records[1]) if len(records) == 3 else ('typ', records[0])
        else:
            alarm = numpy.float32(self.alarms[name])
            reached = [r for r in records if numpy.float32(r[1]) >= alarm]
            basis, (offset, _) = 'cub', (reached[0] if reached else records[-1])
        crossing = written + datetime.timedelta(seconds=offset)
        return basis, max(0.0, (crossing - cut_at).total_seconds() / SCALE)

    def references(self, name, cut_time):
        mean_life = max(0.0, float(numpy.mean(self.same_condition)) - cut_time)
        t, v = self.stored[name]
        keep = (t >= cut_time - EXP_SPAN) & (t <= cut_time) & (v > 0)
        exponential = None
        if keep.sum() >= 2:
            rate, intercept = numpy.polyfit(t[keep] - cut_time, numpy.log(v[keep]), 1)
            if rate > 0:
                exponential = max(0.0, (math.log(self.alarms[name]) - intercept) / rate)
        return mean_life, exponential


def main():
    parser = argparse.ArgumentParser(description=__doc__.split('\n\n')[0])
    parser.add_argument('--service', required=True)
    parser.add_argument('--template', required=True)
    parser.add_argument('--data', default=os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..',
                                                        'shared', 'data', 'run-to-failure'))
    parser.add_argument('--jobs', type=int, default=2)
    parser.add_argument('--keep', action='store_true', help='keep the databases of the replays')
    parser.add_argument('--bearings', nargs='*', default=BEARINGS)
    args = parser.parse_args()

    runs = {b: load(args.data, b) for b in BEARINGS}
    load_before = open('/proc/loadavg').read().split()[:3]
    started = time.monotonic()
    replays = [Replay(args, runs, b, m) for b in args.bearings for m in METHODS]
    with concurrent.futures.ThreadPoolExecutor(max_workers=args.jobs) as pool:
        done = {(r.bearing, r.method): r for r in pool.map(Replay.replay, replays)}
    total = time.monotonic() - started
    load_after = open('/proc/loadavg').read().split()[:3]

    labels = ['method %d' % m for m in METHODS] + ['mean life', 'exponential']
    print('| bearing | cut | value | actual s | ' + ' | '.join(labels) + ' |')
    print('|---|---|---|---|' + '---|' * len(labels))
    scores = []  # (cut, value, label, score)
    parts = []  # (cut, part of method 3)
    for bearing in args.bearings:
        t = runs[bearing]['t']
        end = t[-1]
        for cut in CUTS:
            packet = numpy.searchsorted(t, cut * end, side='right') - 1
            cut_time = t[packet]
            actual = end - cut_time
            for name in VALUES:
                cells = []
                for method in METHODS:
                    replay = done[(bearing, method)]
                    basis, forecast = replay.standing(name, cut_time)
                    if method == 3 and forecast is not None:
                        basis = replay.part_at(name, packet)
                    if method == 3:
                        parts.append((cut, basis if forecast is not None else 'none'))
                    s = score(actual, forecast)
                    scores.append((cut, name, 'method %d' % method, s))
                    cells.append('%s %s: %.3f' % (basis, '-' if forecast is None else '%.0f' % forecast, s))
                for label, forecast in zip(('mean life', 'exponential'), done[(bearing, 2)].references(name, cut_time)):
                    s = score(actual, forecast)
                    scores.append((cut, name, label, s))
                    cells.append('%s: %.3f' % ('-' if forecast is None else '%.0f' % forecast, s))
                print('| %s | %.0f %% | %s | %.0f | %s |' % (bearing, 100 * cut, name, actual, ' | '.join(cells)))
    for title, cuts in (('cuts at 50, 70 and 90 %', EARLIER_CUTS), ('cuts at 30, 40, ... 90 %', CUTS)):
        chosen = [x for x in scores if x[0] in cuts]
        print()
        print('| score (mean), %s | ' % title + ' | '.join(VALUES) + ' | both |')
        print('|---|---|---|---|')
        for label in labels:
            by_value = [numpy.mean([x[3] for x in chosen if x[1] == n and x[2] == label]) for n in VALUES]
            both = numpy.mean([x[3] for x in chosen if x[2] == label])
            print('| %s | %s | %.3f |' % (label, ' | '.join('%.3f' % v for v in by_value), both))
        counted = [p for c, p in parts if c in cuts]
        print('method 3 forecasts standing at these cuts, by the part that made them: ' +
              ', '.join('%s %d' % (p, counted.count(p)) for p in sorted(set(counted))))
    print()
    print('alarm levels and typical lives (leave-one-out):')
    for bearing in args.bearings:
        r = done[(bearing, 2)]
        print('  %s: peak-to-peak %.3f g, RMS %.4f g, typical life %.0f s (%.2f days scaled); method 3: %s' % (
            bearing, r.alarms['ACC_PEAK2PEAK'], r.alarms['ACC_STD'], r.typical, r.typical * SCALE / 86400.0,
            ', '.join('%s %.4g' % kv for kv in done[(bearing, 3)].life_settings)))
    print()
    for (bearing, method), r in sorted(done.items()):
        print('replay %s method %d: %d packets in %.1f s (%.1f packets/s)' % (
            bearing, method, r.packets, r.seconds, r.packets / r.seconds))
    print('all replays: %.0f s with %d at a time; load average %s before, %s after; %d cores' % (
        total, args.jobs, ' '.join(load_before), ' '.join(load_after), os.cpu_count()))
    # The service's values against the recordings' own: the alarm levels
    # come from the latter.
    worst = 0.0
    for bearing in args.bearings:
        for name, key in (('ACC_PEAK2PEAK', 'pp'), ('ACC_STD', 'rms')):
            stored = done[(bearing, 1)].stored[name][1]
            if len(stored) == len(runs[bearing][key]):
                worst = max(worst, float(numpy.max(numpy.abs(stored / runs[bearing][key] - 1.0))))
    print('largest relative difference of a stored value from the recording\'s own: %.2e' % worst)


if __name__ == '__main__':
    sys.exit(main())
