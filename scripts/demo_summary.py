"""Prints, per module, what the service found: which module ran on how many
packets, its main values with their status colours, its notifications;
then the remaining-life forecast in words. Reads the database that
libpq's PG* variables name."""

import sys
import textwrap

import plant_results
from value_names import plain_name, with_unit

MOST_VALUES = 12
WIDTH = 100


def number(value):
    return "-" if value is None else f"{value:.4g}"


def describe_value(value):
    _, unit = plain_name(value.name)
    text = f"{value.name} {with_unit(value.latest, unit)} {value.colour}"
    extras = []
    if value.median is not None:
        extras.append(f"median {number(value.median)}")
    if value.trend is not None:
        extras.append(f"trend {number(value.trend)}")
    if value.monotone is not None:
        extras.append(f"monotonicity {number(value.monotone)}")
    return text + (f" ({', '.join(extras)})" if extras else "")


def describe_notification(notification):
    text = f"{notification.code} {notification.description}".rstrip()
    if notification.count > 1:
        text += f" ({notification.count} times"
        text += f", the latest: {notification.latest_text})" if notification.latest_text else ")"
    elif notification.latest_text:
        text += f" ({notification.latest_text})"
    return text


def module_summary(module):
    place = module.places or "no control point"
    packets = f"{module.packets} packet{'s' if module.packets != 1 else ''}"
    if module.measurements not in (0, module.packets):
        packets += f" ({module.measurements} measurement{'s' if module.measurements != 1 else ''})"
    done = "all processed" if module.processed == module.packets else f"{module.processed} processed"
    module_name = f"{module.kind} module".lstrip()
    lines = [f"{place}: {module_name} {module.source} (type {module.type_module}), {packets}, {done}"]
    shown = [v for v in module.values if v.measured] or module.values
    if shown:
        described = [describe_value(v) for v in shown[:MOST_VALUES]]
        if len(shown) > MOST_VALUES:
            described.append(f"and {len(shown) - MOST_VALUES} more")
        lines.append(listed("values", described))
    lines.append(listed("notifications", [describe_notification(n) for n in module.notifications] or ["none"]))
    return "\n".join(lines)


# Lines break between the items of a list, not inside one.
def listed(title, items):
    joined = "; ".join(item.replace(" ", "\xa0") for item in items)
    text = textwrap.fill(joined, WIDTH, initial_indent=f"  {title}: ", subsequent_indent="    ",
                         break_long_words=False, break_on_hyphens=False)
    return text.replace("\xa0", " ")


def remaining_life_sentence(forecast):
    """The trended value's forecast in words, beside what the service's
    remaining-life notification says (which counts whole days to the end of
    the forecast, rounded up)."""
    if forecast is None:
        return "Remaining life: no value has been trended."
    value = forecast.value
    name, unit = plain_name(value.name)
    where = f"{value.place}: {with_unit(value.latest, unit)} now, alarm level {with_unit(value.orange, unit)}"
    when = forecast.when_text()
    if when is None:
        return f"Remaining life: the forecast of {value.name} ({name}) does not reach its alarm level ({where})."
    text = (f"Remaining life: {value.name} ({name}) reaches its alarm level {when} after the newest measurement, "
            f"on {forecast.crossing_at:%Y-%m-%d}, where its forecast crosses it ({where}).")
    if forecast.notice is not None:
        text += (f" Notification {forecast.notice.code} says \"{forecast.notice.latest_text}\": "
                 f"{forecast.forecast_days()} days, the whole days to the end of the forecast, rounded up.")
    return text


def main():
    with plant_results.connect() as connection:
        modules = plant_results.read_modules(connection)
        forecast = plant_results.read_forecast(connection)
    for module in modules:
        if module.packets:
            print(module_summary(module))
    print()
    print(textwrap.fill(remaining_life_sentence(forecast), WIDTH))
    return 0


if __name__ == "__main__":
    sys.exit(main())
