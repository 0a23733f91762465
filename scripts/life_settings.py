#!/usr/bin/python3
"""The life forecast's settings (rul_method 3) from a plant's own failures.

Reads run-to-failure histories of one value, computes the service's health
indicator of each (the median of the last nine samples, placed at the
window's middle time), takes as each run's life the first time its
indicator reaches the alarm level (or the run's end, its failure, when it
never does), fits a Weibull distribution to the lives by maximum likelihood
and prints the module settings:

    rul_typical_days   the mean life, days
    rul_weibull_shape  the Weibull shape of the lives

A history is either a CSV file of "seconds,value" lines (a header line is
skipped) or, with --value, a `.npz` file of the run-to-failure layout
(`h`: one row of acceleration samples in mg per snapshot, `file_index`: the
snapshot's number, snapshots 10 s apart), whose peak-to-peak (pp) or RMS
(rms) in g is the value.

  life_settings.py --alarm 15.6 [--value pp|rms] [--time-scale 60] RUN...

--time-scale gives the service's seconds per second of the histories (1: the
histories are in real time).
"""
import argparse
import math
import os
import sys

WINDOW = 9
SECONDS_PER_DAY = 86400.0


def read_csv(path):
    times, values = [], []
    with open(path) as f:
        for number, line in enumerate(f, 1):
            fields = line.strip().split(',')
            if not line.strip():
                continue
            try:
                times.append(float(fields[0]))
                values.append(float(fields[1]))
            except (ValueError, IndexError):
                if number == 1:
                    continue  # a header
                raise SystemExit('%s:%d: not "seconds,value": %r' % (path, number, line.strip()))
    return times, values


def read_npz(path, value):
    import numpy
    z = numpy.load(path)
    g = z['h'].astype(numpy.float64) / 1000.0
    times = ((z['file_index'].astype(numpy.float64) - 1.0) * 10.0).tolist()
    values = (g.max(axis=1) - g.min(axis=1)) if value == 'pp' else g.std(axis=1)
    return times, values.tolist()


def median(v):
    s = sorted(v)
    m = len(s)
    return s[m // 2] if m % 2 else 0.5 * (s[m // 2 - 1] + s[m // 2])


def indicator(times, values):
    """(time, indicator) of each sample, as the service computes them."""
    out = []
    for k in range(len(values)):
        first = max(0, k + 1 - WINDOW)
        m = k - first + 1
        t = times[first + (m - 1) // 2] if m % 2 else 0.5 * (times[first + m // 2 - 1] + times[first + m // 2])
        out.append((t, median(values[first:k + 1])))
    return out


def life(times, values, alarm):
    """The first indicator time at the alarm level, else the run's end,
    counted from the run's first sample."""
    for t, v in indicator(times, values):
        if v >= alarm:
            return t - times[0]
    return times[-1] - times[0]


def weibull_fit(lives):
    """Maximum-likelihood (shape, scale): the shape solves
    sum L^b ln L / sum L^b - 1/b = mean ln L (by bisection)."""
    logs = [math.log(x) for x in lives]
    mean_log = sum(logs) / len(logs)

    def excess(b):
        top = max(logs)
        w = [math.exp(b * (x - top)) for x in logs]  # L^b scaled by the largest
        return sum(wi * x for wi, x in zip(w, logs)) / sum(w) - 1.0 / b - mean_log

    low, high = 0.01, 100.0
    for _ in range(200):
        middle = 0.5 * (low + high)
        if excess(middle) > 0:
            high = middle
        else:
            low = middle
    shape = 0.5 * (low + high)
    scale = (sum(x ** shape for x in lives) / len(lives)) ** (1.0 / shape)
    return shape, scale


def main():
    parser = argparse.ArgumentParser(description=__doc__.split('\n\n')[0])
    parser.add_argument('runs', nargs='+', help='CSV files of "seconds,value", or .npz files with --value')
    parser.add_argument('--alarm', type=float, required=True, help='the alarm level (the orange threshold)')
    parser.add_argument('--value', choices=('pp', 'rms'), help='the value of .npz histories')
    parser.add_argument('--time-scale', type=float, default=1.0, help='service seconds per history second')
    args = parser.parse_args()
    if not args.time_scale > 0:
        parser.error('--time-scale must be positive')

    lives = []
    for path in args.runs:
        if path.endswith('.npz'):
            if args.value is None:
                parser.error('%s: a .npz history needs --value pp or rms' % path)
            times, values = read_npz(path, args.value)
        else:
            times, values = read_csv(path)
        if not values:
            parser.error('%s: no samples' % path)
        lives.append(life(times, values, args.alarm) * args.time_scale)
        print('# %s: life %.0f s' % (os.path.basename(path), lives[-1]))
    if len(lives) < 2 or not all(x > 0 for x in lives):
        sys.exit('at least two runs of positive life are needed to fit a spread')
    shape, scale = weibull_fit(lives)
    mean = scale * math.gamma(1.0 + 1.0 / shape)
    print('rul_typical_days %.6g' % (mean / SECONDS_PER_DAY))
    print('rul_weibull_shape %.4g' % shape)


if __name__ == '__main__':
    main()
