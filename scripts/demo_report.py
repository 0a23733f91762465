"""Draws what the service found in a plant's database (the one libpq's PG*
variables name) into a PNG: the trended value with its stored trend, its
thresholds and where the forecast crosses the alarm level; the latest
vibration and electrical values as bars against their green, yellow and
orange limits.

    /usr/bin/python3 scripts/demo_report.py [--output FILE]   (default .demo/report.png)
"""

import argparse
import os
import sys
from datetime import timedelta

import matplotlib

matplotlib.use("Agg")

import matplotlib.dates as mdates  # noqa: E402
from matplotlib.figure import Figure  # noqa: E402

import plant_results  # noqa: E402

DEFAULT_OUTPUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), os.pardir, ".demo", "report.png")

ZONE_COLOURS = {"green": "#2ca02c", "yellow": "#e6c619", "orange": "#ff7f0e", "red": "#d62728"}
ROW_HEIGHT = 0.32  # inches per bar
TREND_HEIGHT = 3.6  # inches


def zones(value):
    """The colour zones of a value's scale as (start, end, colour), in units
    of its scale (the largest threshold): upper bounds on the normal scale,
    lower bounds on the inverse one (orange not above yellow)."""
    g, y, o = value.green, value.yellow, value.orange
    if o > y:
        return [(0.0, g, "green"), (g, y, "yellow"), (y, o, "orange"), (o, None, "red")]
    return [(0.0, o, "red"), (o, y, "orange"), (y, g, "yellow"), (g, None, "green")]


def scale_of(value):
    largest = max(abs(value.green), abs(value.yellow), abs(value.orange))
    return largest if largest > 0 else 1.0


def draw_trend(ax, forecast):
    ax.set_gid("trend")
    if forecast is None:
        ax.set_title("Trend and remaining life: no value has been trended")
        ax.set_axis_off()
        return
    value = forecast.value
    ax.plot(forecast.times, forecast.values, "o", ms=3.5, color="0.45", label="measured", gid="measured")
    ax.plot(forecast.trend_times, forecast.trends, "-", lw=2, color="tab:blue", label="trend", gid="trend")
    if forecast.forecast_times:
        ax.plot(forecast.forecast_times, forecast.forecast_values, "--", lw=2, color="tab:blue",
                label="forecast", gid="forecast")
    for name, level in (("green", value.green), ("yellow", value.yellow), ("orange", value.orange)):
        label = f"{name} limit {level:.4g}" + (" (alarm level)" if name == "orange" else "")
        ax.axhline(level, color=ZONE_COLOURS[name], ls=":", lw=1.5, label=label, gid=f"threshold-{name}")
    if forecast.crossing_at is not None:
        ax.axvline(forecast.crossing_at, color=ZONE_COLOURS["red"], lw=1, label="forecast reaches the alarm level",
                   gid="crossing")
        ax.plot([forecast.crossing_at], [value.orange], "X", ms=9, color=ZONE_COLOURS["red"], gid="crossing-point")
        ax.annotate(f"alarm level {forecast.when_text()}\n({forecast.crossing_at:%Y-%m-%d %H:%M})",
                    (forecast.crossing_at, value.orange), xytext=(-8, 6), textcoords="offset points",
                    ha="right", va="bottom", fontsize=9, color=ZONE_COLOURS["red"])
    # Room for the annotation above the highest line, and a day after the last point.
    highest = max([value.green, value.yellow, value.orange] + forecast.values + forecast.forecast_values)
    lowest = min([0.0] + forecast.values)
    ax.set_ylim(lowest, highest + 0.2 * (highest - lowest))
    times = forecast.times + forecast.forecast_times + ([forecast.crossing_at] if forecast.crossing_at else [])
    ax.set_xlim(min(times) - timedelta(days=1), max(times) + timedelta(days=1))
    ax.set_title(f"{value.place}: {value.name}, trend and remaining-life forecast", fontsize=11, loc="left")
    ax.set_ylabel(value.name)
    ax.xaxis.set_major_formatter(mdates.DateFormatter("%d %b"))
    ax.grid(True, color="0.9")
    ax.legend(loc="lower right", fontsize=8, ncol=2)


def draw_bars(ax, values, kind):
    ax.set_gid(kind)
    if not values:
        ax.set_title(f"Latest {kind} values: none stored", fontsize=11, loc="left")
        ax.set_axis_off()
        return
    rows = list(reversed(values))  # the first value on top
    ratios = [value.latest / scale_of(value) for value in rows]
    widest = max([1.3] + [ratio * 1.15 for ratio in ratios])
    for row, (value, ratio) in enumerate(zip(rows, ratios)):
        scale = scale_of(value)
        for start, end, name in zones(value):
            left = start / scale
            right = widest if end is None else end / scale
            ax.barh(row, right - left, left=left, height=0.8, color=ZONE_COLOURS[name], alpha=0.18, lw=0)
        ax.barh(row, ratio, height=0.38, color=ZONE_COLOURS[value.colour], edgecolor="0.25", lw=0.6,
                gid=f"value:{value.visualization_id}")
        for name, level in (("green", value.green), ("yellow", value.yellow), ("orange", value.orange)):
            ax.vlines(level / scale, row - 0.4, row + 0.4, colors=ZONE_COLOURS[name], lw=1.6,
                      gid=f"threshold-{name}:{value.visualization_id}")
        ax.text(max(ratio, 0.0) + 0.01, row, f"{value.latest:.4g}", va="center", fontsize=8)
    ax.set_xlim(0, widest)
    ax.set_ylim(-0.6, len(rows) - 0.4)
    ax.set_yticks(range(len(rows)))
    ax.set_yticklabels([f"{v.name}  ({v.place})" for v in rows], fontsize=8)
    ax.set_xlabel("latest value over its largest limit, the orange one where high values are bad "
                  "(ticks: green / yellow / orange limits)", fontsize=8)
    ax.set_title(f"Latest {kind} values against their green / yellow / orange limits", fontsize=11, loc="left")


def shown_values(modules, kind):
    return [v for m in modules if m.kind == kind for v in m.values if v.measured and v.latest is not None]


def build_figure(modules, forecast):
    vibration = shown_values(modules, "vibration")
    electrical = shown_values(modules, "electrical")
    heights = [TREND_HEIGHT, 0.8 + ROW_HEIGHT * max(len(vibration), 2), 0.8 + ROW_HEIGHT * max(len(electrical), 2)]
    figure = Figure(figsize=(11, sum(heights) + 1.2), layout="constrained")
    trend_ax, vibration_ax, electrical_ax = figure.subplots(3, 1, gridspec_kw={"height_ratios": heights})
    draw_trend(trend_ax, forecast)
    draw_bars(vibration_ax, vibration, "vibration")
    draw_bars(electrical_ax, electrical, "electrical")
    return figure


def main(argv=None):
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--output", default=DEFAULT_OUTPUT, help="PNG to write (default .demo/report.png)")
    args = parser.parse_args(argv)
    with plant_results.connect() as connection:
        modules = plant_results.read_modules(connection)
        forecast = plant_results.read_forecast(connection)
    figure = build_figure(modules, forecast)
    output = os.path.normpath(args.output)
    os.makedirs(os.path.dirname(output) or ".", exist_ok=True)
    figure.savefig(output, dpi=110)
    print(output)
    return 0


if __name__ == "__main__":
    sys.exit(main())
