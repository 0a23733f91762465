"""What the service stored about a plant, read for the demo's summaries and
report: the modules with their packets, latest values and notifications,
and the trended value with its stored trend and remaining-life forecast.

The connection takes everything from libpq's defaults, as the service
does: PGHOST, PGPORT, PGDATABASE, PGUSER, PGPASSWORD or ~/.pgpass.
"""

import math
import struct
from dataclasses import dataclass, field
from datetime import datetime, timedelta

import psycopg2

VIBRATION_TYPES = {1, 5, 6, 7, 9, 10, 12, 101, 102}
ELECTRICAL_TYPES = {3}
MODULE_KINDS = [
    (VIBRATION_TYPES, "vibration"),
    (ELECTRICAL_TYPES, "electrical"),
    ({2, 105}, "pressure"),
    ({8, 11, 103}, "temperature"),
    ({104}, "humidity"),
    ({106}, "valve position"),
]

# A stored forecast record: signed 64-bit seconds after the newest trended
# sample and a single-precision value, both little-endian.
FORECAST_RECORD = struct.Struct("<qf")


def module_kind(type_module):
    """What a module type measures; empty for a type the demo does not know."""
    for types, kind in MODULE_KINDS:
        if type_module in types:
            return kind
    return ""


def colour(value, green, yellow, orange):
    """The status colour of a value: the upper bounds of green, yellow and
    orange on the normal scale; the lower bounds where orange does not lie
    above yellow (low values bad)."""
    if value is None:
        return None
    limits = [(green, "green"), (yellow, "yellow"), (orange, "orange")]
    if orange > yellow:
        return next((name for limit, name in limits if value <= limit), "red")
    return next((name for limit, name in limits if value >= limit), "red")


@dataclass
class Value:
    visualization_id: int
    name: str
    place: str
    green: float
    yellow: float
    orange: float
    latest: float
    latest_at: datetime
    measured: bool = True
    median: float = None
    trend: float = None
    monotone: float = None

    @property
    def colour(self):
        return colour(self.latest, self.green, self.yellow, self.orange)


@dataclass
class Notification:
    code: str
    description: str
    count: int
    latest_at: datetime
    latest_text: str


@dataclass
class Module:
    source: int
    type_module: int
    places: str
    packets: int
    measurements: int
    processed: int
    values: list = field(default_factory=list)
    notifications: list = field(default_factory=list)

    @property
    def kind(self):
        return module_kind(self.type_module)


@dataclass
class Forecast:
    """A trended value's history, its stored trend and its forecast, with
    the time it reaches its alarm level (orange threshold) when the
    forecast does."""
    value: Value
    times: list
    values: list
    trend_times: list
    trends: list
    forecast_times: list
    forecast_values: list
    crossing_at: datetime = None
    # The newest remaining-life notification of the value: its code and text.
    notice: Notification = None

    def days_to_alarm(self):
        """Days from the newest trended sample to the crossing."""
        if self.crossing_at is None or not self.trend_times:
            return None
        return (self.crossing_at - self.trend_times[-1]) / timedelta(days=1)

    def forecast_days(self):
        """Whole days from the newest trended sample to the forecast's last
        point, rounded up: the number the service's remaining-life
        notification gives."""
        if not self.forecast_times:
            return None
        return math.ceil((self.forecast_times[-1] - self.trend_times[-1]) / timedelta(days=1))

    def when_text(self):
        """"in 6.4 days" or "within a day"; None without a crossing."""
        days = self.days_to_alarm()
        if days is None:
            return None
        return "within a day" if days < 1 else f"in {days:.1f} days"


def connect():
    return psycopg2.connect("")


def forecast_records(data):
    """(seconds, value) of each whole record of a stored forecast."""
    data = bytes(data or b"")
    usable = len(data) - len(data) % FORECAST_RECORD.size
    return [FORECAST_RECORD.unpack_from(data, at) for at in range(0, usable, FORECAST_RECORD.size)]


def crossing_seconds(records, level):
    """Seconds at which the forecast first reaches `level` from below,
    interpolated between its neighbouring points; None when it does not."""
    previous = None
    for seconds, value in records:
        if value >= level:
            if previous is None or previous[1] >= level:
                return float(seconds)
            s0, v0 = previous
            return s0 + (seconds - s0) * (level - v0) / (value - v0)
        previous = (seconds, value)
    return None


# A visualization with its place, read into a Value (and its stored
# forecast last); NULL thresholds read as 0, as the service reads them.
VALUE_SQL = """
SELECT v.id, v.source, v.name_param, coalesce(a.name || ' / ' || cp.name, cp.name, ''),
       coalesce(v.green, 0), coalesce(v.yellow, 0), coalesce(v.orange, 0), v.latest_raw_value, v.value_at,
       v.latest_middle_value, v.latest_trend_value, v.latest_monotone_value, v.type_param, v.rul_data
FROM visualization v
LEFT JOIN control_point cp ON cp.id = v.control_point_id
LEFT JOIN aggregate a ON a.id = cp.aggregate_id
"""

VALUES_SQL = VALUE_SQL + """
WHERE v.active AND v.latest_raw_value IS NOT NULL
ORDER BY v.source, v.type_param <> 1, v.id
"""

FORECAST_SQL = VALUE_SQL + """
WHERE v.trend AND EXISTS (SELECT 1 FROM result_base r WHERE r.visualization_id = v.id AND r.trend IS NOT NULL)
ORDER BY v.rul_data IS NULL OR length(v.rul_data) = 0, v.id
LIMIT 1
"""

MODULES_SQL = """
SELECT m.source, m.type_module,
       coalesce((SELECT string_agg(DISTINCT coalesce(a.name || ' / ', '') || cp.name, ', ')
                 FROM channel c
                 JOIN channel_contol_point l ON l.channel_id = c.id AND l.active
                 JOIN control_point cp ON cp.id = l.control_point_id
                 LEFT JOIN aggregate a ON a.id = cp.aggregate_id
                 WHERE c.source = m.source), ''),
       (SELECT count(*) FROM param_info p WHERE p.source = m.source),
       (SELECT count(*) FROM param_info p WHERE p.source = m.source AND p.type_param <> 0),
       (SELECT count(DISTINCT p.id) FROM param_info p JOIN math_history h ON h.param_info_id = p.id
        WHERE p.source = m.source)
FROM module m
ORDER BY m.source
"""

# The newest remaining-life notification (message type 6) of a visualization.
RUL_NOTICE_SQL = """
SELECT n.message_code, coalesce(l.description, ''), count(*) OVER (), n.date_of_creation,
       coalesce(n.additional_info, '')
FROM notification n LEFT JOIN list_of_messages l ON l.code = n.message_code
WHERE n.visualization_id = %s AND n.type_message_id = 6
ORDER BY n.date_of_creation DESC, n.id DESC
LIMIT 1
"""

NOTIFICATIONS_SQL = """
SELECT n.source, n.message_code, coalesce(l.description, ''), count(*), max(n.date_of_creation),
       (array_agg(coalesce(n.additional_info, '') ORDER BY n.date_of_creation DESC, n.id DESC))[1]
FROM notification n LEFT JOIN list_of_messages l ON l.code = n.message_code
GROUP BY n.source, n.message_code, l.description
ORDER BY n.source, max(n.date_of_creation) DESC, n.message_code
"""


# Visualizations of packet type 2 show telemetry; the others measured values.
TELEMETRY_TYPE = 2


def _value(row):
    return Value(visualization_id=row[0], name=row[2], place=row[3], green=row[4], yellow=row[5], orange=row[6],
                 latest=row[7], latest_at=row[8], measured=row[12] != TELEMETRY_TYPE, median=row[9],
                 trend=row[10], monotone=row[11])


def read_modules(connection):
    """Every module with its packets, the latest values of its
    visualizations (measured values first) and its notifications."""
    with connection.cursor() as cursor:
        cursor.execute(MODULES_SQL)
        modules = {row[0]: Module(*row) for row in cursor.fetchall()}
        cursor.execute(VALUES_SQL)
        for row in cursor.fetchall():
            if row[1] in modules:
                modules[row[1]].values.append(_value(row))
        cursor.execute(NOTIFICATIONS_SQL)
        for row in cursor.fetchall():
            if row[0] in modules:
                modules[row[0]].notifications.append(Notification(*row[1:]))
    return list(modules.values())


def read_forecast(connection):
    """The trended value to show: the first one (by visualization id) with
    a stored forecast, else the first one with stored trends; None when no
    value has been trended."""
    with connection.cursor() as cursor:
        cursor.execute(FORECAST_SQL)
        row = cursor.fetchone()
        if row is None:
            return None
        value = _value(row)
        cursor.execute("""
            SELECT receipt_date, value, trend FROM result_base
            WHERE visualization_id = %s AND value IS NOT NULL ORDER BY receipt_date""", (value.visualization_id,))
        history = cursor.fetchall()
        cursor.execute(RUL_NOTICE_SQL, (value.visualization_id,))
        notice = cursor.fetchone()
    trended = [(at, trend) for at, _, trend in history if trend is not None]
    forecast = Forecast(value=value, times=[at for at, _, _ in history], values=[v for _, v, _ in history],
                        trend_times=[at for at, _ in trended], trends=[t for _, t in trended],
                        forecast_times=[], forecast_values=[],
                        notice=Notification(*notice) if notice else None)
    records = forecast_records(row[13])
    if records and trended:
        # The stored offsets count from the newest sample of the evaluation
        # that stored them, where its trend ends.
        newest = forecast.trend_times[-1]
        forecast.forecast_times = [newest + timedelta(seconds=s) for s, _ in records]
        forecast.forecast_values = [v for _, v in records]
        seconds = crossing_seconds(records, value.orange)
        if seconds is not None:
            forecast.crossing_at = newest + timedelta(seconds=seconds)
    return forecast
