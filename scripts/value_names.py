"""Plain names and units of the values the service stores, for people: the
name of a visualization (VISUALIZATION.NAME_PARAM) as "vibration velocity
RMS, X" with its unit "mm/s".

The vibration modules give accelerations in g, velocities in mm/s and
displacements in mm; the statistics of their output table are named
quantity_row_axis (VEL_RMS_CF_1_X). A name this module does not know is
shown as it is, without a unit.
"""

import re

QUANTITIES = {"ACC": ("vibration acceleration", "g"), "VEL": ("vibration velocity", "mm/s"),
              "DSP": ("vibration displacement", "mm")}

# The rows of the output table: the statistic's name and whether it has the
# quantity's unit (ratios and shape figures have none).
ROWS = {
    "MEAN": ("mean", True),
    "STD": ("standard deviation", True),
    "SKEWNESS": ("skewness", False),
    "KURTOSIS": ("kurtosis", False),
    "PEAK2PEAK": ("peak-to-peak", True),
    "PEAK2RMS": ("crest factor", False),
    "RMS_CF_1": ("RMS", True),
    "RMS_CF_2": ("RMS 500-2500 Hz", True),
    "RMS_CF_3": ("RMS 2500-5000 Hz", True),
    "RMS_CF_4": ("RMS 10-990 Hz", True),
    "RMS_CF_5": ("RMS 2-65 Hz", True),
    "RMS_CF_6": ("RMS 65-300 Hz", True),
}

NAMES = {
    "FRM": ("rotor frequency", "Hz"),
    "FREAL": ("supply frequency", "Hz"),
    "SPEED": ("rotor speed", "rpm"),
    "SAD": ("slip", ""),
    "BEARING_OUTER_RING": ("bearing outer ring", "g"),
    "BEARING_INNER_RING": ("bearing inner ring", "g"),
    "FTF": ("bearing cage", "g"),
    "BSF": ("bearing rolling element", "g"),
    "OIL_WHIRL_INSTABILITY": ("oil whirl", "mm/s"),
    "P": ("active power", "kW"),
    "TEMP": ("module temperature", "°C"),
    "TEMPERATURE": ("temperature", "°C"),
    "RSSI": ("radio signal", "dBm"),
    "RESET_COUNT": ("restarts", ""),
    "U_BATTERY": ("battery", "%"),
    # The pressure conversion reads a transducer that gives 0.5 V at zero
    # and 0.4 V more per bar (0 to 10 bar on 0.5 to 4.5 V).
    "PRESSURE": ("pressure", "bar"),
}

# Names with an axis or a phase: a pattern, the plain name with {} for it, the unit.
PATTERNS = [
    (r"IMBALANCE_([XYZ])", "imbalance, {}", "mm/s"),
    (r"AFRM_([1-3])_([XYZ])", "rotor line {}x, {}", "mm/s"),
    (r"U_([ABC])", "voltage, phase {}", "V"),
    (r"U_([ABC])([ABC])", "voltage, phases {}-{}", "V"),
    (r"I_([ABC])", "current, phase {}", "A"),
    (r"THD_U_([ABC])", "voltage distortion (THD), phase {}", "%"),
    (r"THD_I_([ABC])", "current distortion (THD), phase {}", "%"),
    (r"SENSOR_T([1-4])", "temperature, sensor {}", "°C"),
]


def plain_name(name):
    """(plain name, unit) of a stored value's name; the unit is "" for a
    value without one."""
    if name in NAMES:
        return NAMES[name]
    table = re.fullmatch(r"(ACC|VEL|DSP)_(.+?)(?:_([XYZ]))?", name)
    if table and table.group(2) in ROWS:
        quantity, unit = QUANTITIES[table.group(1)]
        row, has_unit = ROWS[table.group(2)]
        axis = f", {table.group(3)}" if table.group(3) else ""
        return f"{quantity} {row}{axis}", unit if has_unit else ""
    for pattern, text, unit in PATTERNS:
        match = re.fullmatch(pattern, name)
        if match:
            return text.format(*match.groups()), unit
    return name, ""


def with_unit(number, unit):
    """A number as "4.31 mm/s" ("4.31" without a unit)."""
    text = "-" if number is None else f"{number:.4g}"
    return f"{text} {unit}" if unit and number is not None else text


def labelled(name):
    """"vibration velocity RMS, X (mm/s)": the plain name and its unit."""
    text, unit = plain_name(name)
    return f"{text} ({unit})" if unit else text
