"""Draws what the service found in a plant's database (the one libpq's PG*
variables name) into a PNG: the trended value with its stored trend, its
thresholds and where the forecast crosses the alarm level; the latest
vibration and electrical values, each as a bar on the scale of its unit
against its green, yellow and orange limits, named in plain words.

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
from value_names import labelled, plain_name, with_unit  # noqa: E402

DEFAULT_OUTPUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), os.pardir, ".demo", "report.png")

ZONE_COLOURS = {"green": "#2ca02c", "yellow": "#e6c619", "orange": "#ff7f0e", "red": "#d62728"}
ROW_HEIGHT = 0.5  # inches per value
TREND_HEIGHT = 3.6  # inches


def zones(value, left, right):
    """The colour zones of a value's scale as (start, end, colour) in its
    unit, from `left` to `right`: upper bounds on the normal scale, lower
    bounds on the inverse one (orange not above yellow)."""
    g, y, o = value.green, value.yellow, value.orange
    if o > y:
        return [(left, g, "green"), (g, y, "yellow"), (y, o, "orange"), (o, right, "red")]
    return [(left, o, "red"), (o, y, "orange"), (y, g, "yellow"), (g, right, "green")]


def draw_trend(ax, forecast):
    ax.set_gid("trend")
    if forecast is None:
        ax.set_title("Trend and remaining life: no value has been trended")
        ax.set_axis_off()
        return
    value = forecast.value
    name, unit = plain_name(value.name)
    ax.plot(forecast.times, forecast.values, "o", ms=3.5, color="0.45", label="measured", gid="measured")
    ax.plot(forecast.trend_times, forecast.trends, "-", lw=2, color="tab:blue", label="trend", gid="trend")
    if forecast.forecast_times:
        ax.plot(forecast.forecast_times, forecast.forecast_values, "--", lw=2, color="tab:blue",
                label="forecast", gid="forecast")
    for level_name, level in (("green", value.green), ("yellow", value.yellow), ("orange", value.orange)):
        label = f"{level_name} limit {with_unit(level, unit)}" + (" (alarm level)" if level_name == "orange" else "")
        ax.axhline(level, color=ZONE_COLOURS[level_name], ls=":", lw=1.5, label=label, gid=f"threshold-{level_name}")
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
    ax.set_title(f"{value.place}: {name}, trend and remaining-life forecast", fontsize=11, loc="left")
    ax.set_ylabel(labelled(value.name))
    ax.xaxis.set_major_formatter(mdates.DateFormatter("%d %b"))
    ax.grid(True, color="0.9")
    ax.legend(loc="lower right", fontsize=8, ncol=2)


def draw_bar(ax, value, kind):
    """One value on a scale of its own unit: its bar, the zones of its
    limits and the limits as ticks, named in plain words."""
    ax.set_gid(f"{kind}:{value.visualization_id}")
    name, unit = plain_name(value.name)
    limits = [value.green, value.yellow, value.orange]
    left = min([0.0, value.latest] + limits)
    right = max([value.latest] + limits)
    right += 0.25 * ((right - left) or 1.0)
    for start, end, colour in zones(value, left, right):
        ax.axvspan(start, end, color=ZONE_COLOURS[colour], alpha=0.18, lw=0)
    ax.barh(0, value.latest, height=0.5, color=ZONE_COLOURS[value.colour], edgecolor="0.25", lw=0.6,
            gid=f"value:{value.visualization_id}")
    for level_name, level in zip(("green", "yellow", "orange"), limits):
        ax.vlines(level, -0.45, 0.45, colors=ZONE_COLOURS[level_name], lw=1.6,
                  gid=f"threshold-{level_name}:{value.visualization_id}")
    ax.text(max(value.latest, left), 0, f" {with_unit(value.latest, unit)}", va="center", fontsize=8,
            fontweight="bold", gid=f"value-text:{value.visualization_id}")
    ax.set_xlim(left, right)
    ax.set_ylim(-0.5, 0.5)
    ax.set_yticks([])
    ax.set_xticks(limits, [f"{level:.4g}" for level in limits], fontsize=7)
    ax.tick_params(axis="x", length=2, pad=1)
    ax.set_ylabel(f"{labelled(value.name)}\n{value.place}", rotation=0, ha="right", va="center", fontsize=8)


def draw_bars(panel, values, kind):
    if not values:
        ax = panel.subplots()
        ax.set_gid(kind)
        ax.set_title(f"Latest {kind} values: none stored", fontsize=11, loc="left")
        ax.set_axis_off()
        return
    panel.suptitle(f"Latest {kind} values on the scales of their units, against their green / yellow / orange "
                   "limits (the ticks)", x=0.01, ha="left", fontsize=11)
    for ax, value in zip(panel.subplots(len(values), 1, squeeze=False)[:, 0], values):
        draw_bar(ax, value, kind)


def shown_values(modules, kind):
    return [v for m in modules if m.kind == kind for v in m.values if v.measured and v.latest is not None]


def build_figure(modules, forecast):
    vibration = shown_values(modules, "vibration")
    electrical = shown_values(modules, "electrical")
    heights = [TREND_HEIGHT, 0.6 + ROW_HEIGHT * max(len(vibration), 2), 0.6 + ROW_HEIGHT * max(len(electrical), 2)]
    figure = Figure(figsize=(11, sum(heights) + 0.6), layout="constrained")
    trend_panel, vibration_panel, electrical_panel = figure.subfigures(3, 1, height_ratios=heights)
    draw_trend(trend_panel.subplots(), forecast)
    draw_bars(vibration_panel, vibration, "vibration")
    draw_bars(electrical_panel, electrical, "electrical")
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
