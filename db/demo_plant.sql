-- A small demo plant, loaded on top of db/schema.sql by scripts/run_demo.sh.
--
-- Organization 'demo' with one hall and one gateway. Six wireless modules
-- watch two machines. The pump "Demo pump", through five control points:
--   source 5001, vibration module (type 6) on the drive end (channel 701)
--   source 5002, temperature module (type 8) on the non-drive end (channel 702)
--   source 5003, pressure module (type 2) on the discharge (channel 703)
--   source 5004, zt410 vibration module (type 10) on the motor (channel 704)
--   source 5005, electrical module (type 3) on the motor feeder (channel 705)
-- The fan "Demo fan", through one:
--   source 5006, vibration module (type 6) on the fan bearing (channel 706)
-- The first two have sent telemetry packets over the last hours; the values
-- are shown by the visualizations of packet type 2 (TEMP, RSSI,
-- RESET_COUNT, U_BATTERY), each with its result partition. The temperature
-- module has also sent a measurement every ten minutes (one of them with no
-- sensor on its second input), the pressure module one packet with a series
-- of readings; their values are shown by visualizations of type 1 that ask
-- for moving medians. The vibration module has also sent one measurement
-- (packet 300): two axes of 8000 samples at 4000 Hz carrying the rotor line
-- of the two-pole-pair motor at 25 Hz, 0.4 g on X and 0.2 g on Y. The zt410
-- module has sent one vibration record of its motor (two pole pairs, 2 %
-- slip), whose supply frequency, rotor frequency, speed and imbalance are
-- shown. The electrical module and the fan's module are described with
-- their packets below.
-- Receipt times are relative to now, so the packets pass the service's
-- plausibility check on the time whenever the demo is loaded.

INSERT INTO organization_object (alias_name, name, utc_value) VALUES ('demo', 'Demo plant', 'UTC+0:00');
INSERT INTO observed_node (id, organization_alias, title) VALUES (1, 'demo', 'Pump hall');
INSERT INTO gateway (id, node_id, sync_time, connection_status_control)
    VALUES (1, 1, date_trunc('second', localtimestamp) - interval '2 minutes', 1);

INSERT INTO module (id, source, type_module, revision, gateway_id, broadcasting_period, config, multichannel) VALUES
    (1, 5001, 6, 1, 1, 60, '0x0', false),
    (2, 5002, 8, 1, 1, 60, NULL, false),
    (3, 5003, 2, 1, 1, 60, NULL, false),
    (4, 5004, 10, 1, 1, 60, '0x0', false);

INSERT INTO aggregate (id, node_id, name, type_aggregate_id, type_equipment_id, status_type, rul_days, trend_start)
    VALUES (1, 1, 'Demo pump', 1, 1, 1, 30, NULL);
INSERT INTO control_point (id, aggregate_id, name, significance_coefficient) VALUES
    (11, 1, 'Drive end', 1.0),
    (12, 1, 'Non-drive end', 1.0),
    (13, 1, 'Discharge', 1.0),
    (14, 1, 'Motor', 1.0);
INSERT INTO motor (id, power, speed, i, u, p2, class_vibro) VALUES (1, 55, 1470, 100, 380, 2, 1);
INSERT INTO bearing (id, ball_diameter, count_balls, type_bearing, inner_diameter, external_diameter, angle)
    VALUES (1, 12.5, 9, 1, 40, 90, 15);
INSERT INTO control_point_motor (control_point_id, motor_id) VALUES (14, 1);
INSERT INTO control_point_bearing (control_point_id, bearing_id) VALUES (14, 1);

INSERT INTO channel (id, source, raw_param, axis_order) VALUES
    (701, 5001, '', 'xyz'),
    (702, 5002, '', ''),
    (703, 5003, '', ''),
    (704, 5004, '', 'xyz');
INSERT INTO channel_contol_point (channel_id, control_point_id, active) VALUES
    (701, 11, true),
    (702, 12, true),
    (703, 13, true),
    (704, 14, true);

-- The vibration and zt410 modules watch the same motor and bearing.
INSERT INTO control_point_motor (control_point_id, motor_id) VALUES (11, 1);
INSERT INTO control_point_bearing (control_point_id, bearing_id) VALUES (11, 1);
-- The vibration module samples at 4000 Hz; its sensors give 100 mV/g.
INSERT INTO module_param (name, value, type_module, type_param, module_revision, type_settings, sub_1_packet) VALUES
    ('fd', 4000, 6, 0, 1, 1, ''),
    ('g_del', 100, 6, 0, 1, 1, 'x'),
    ('g_del', 100, 6, 0, 1, 1, 'y');

INSERT INTO observed_param (name, type_corridor) VALUES
    ('TEMP', 1), ('RSSI', 1), ('RESET_COUNT', 1), ('U_BATTERY', 1),
    ('SENSOR_T1', 1), ('SENSOR_T2', 1), ('PRESSURE', 1),
    ('FREAL', 1), ('FRM', 1), ('SPEED', 1), ('IMBALANCE_X', 1), ('IMBALANCE_Y', 1), ('ACC_RMS_CF_1_X', 1);

-- Telemetry shown per module: thresholds green / yellow / orange.
INSERT INTO visualization (id, source, type_param, channel_id, control_point_id, name_param,
                           green, yellow, orange, kz, active, middle, trend) VALUES
    (101, 5001, 2, 701, 11, 'TEMP',        40,  60,  80, 1, true, false, false),
    (102, 5001, 2, 701, 11, 'RSSI',       -60, -80, -95, 1, true, false, false),
    (103, 5001, 2, 701, 11, 'RESET_COUNT', 10,  20,  30, 1, true, false, false),
    (104, 5001, 2, 701, 11, 'U_BATTERY',   50,  30,  10, 1, true, false, false),
    (105, 5001, 1, 701, 11, 'FRM',          30,  40,  50, 1, true, false, false),
    (106, 5001, 1, 701, 11, 'IMBALANCE_X', 2.8, 4.5, 7.1, 1, true, false, false),
    (107, 5001, 1, 701, 11, 'IMBALANCE_Y', 2.8, 4.5, 7.1, 1, true, false, false),
    (108, 5001, 1, 701, 11, 'ACC_RMS_CF_1_X', 1, 2,   4, 1, true, false, false),
    (201, 5002, 2, 702, 12, 'TEMP',        40,  60,  80, 1, true, false, false),
    (202, 5002, 2, 702, 12, 'RSSI',       -60, -80, -95, 1, true, false, false),
    (203, 5002, 2, 702, 12, 'RESET_COUNT', 10,  20,  30, 1, true, false, false),
    (204, 5002, 2, 702, 12, 'U_BATTERY',   50,  30,  10, 1, true, false, false),
    (205, 5002, 1, 702, 12, 'SENSOR_T1',   60,  80,  95, 1, true, true,  false),
    (206, 5002, 1, 702, 12, 'SENSOR_T2',   60,  80,  95, 1, true, true,  false),
    (301, 5003, 1, 703, 13, 'PRESSURE',     6,   8,  10, 1, true, true,  false),
    (401, 5004, 1, 704, 14, 'FREAL',       55,  60,  65, 1, true, false, false),
    (402, 5004, 1, 704, 14, 'FRM',         30,  40,  50, 1, true, false, false),
    (403, 5004, 1, 704, 14, 'SPEED',     1800, 2400, 3000, 1, true, false, false),
    (404, 5004, 1, 704, 14, 'IMBALANCE_X',  2.8, 4.5, 7.1, 1, true, false, false);
SELECT create_result_partition(id) FROM visualization ORDER BY id;

INSERT INTO list_of_messages (code, visible, description) VALUES
    ('4',  true, 'module state word is not zero'),
    ('11', true, 'module restarted repeatedly'),
    ('13', true, 'packet time is not correct'),
    ('28', true, 'temperature sensor fault'),
    ('29', true, 'telemetry error'),
    ('2001', true, 'imbalance');

-- Telemetry packets, one per module every hour, the newest ten minutes ago.
-- The vibration module reports a non-zero state word in its last packet.
INSERT INTO param_info (id, source, type_mod, type_param, receipt_date, tu_error, param_settings, module_config, kind)
SELECT row_number() OVER (ORDER BY h DESC, m.source),
       m.source, m.type_module, 0,
       date_trunc('second', localtimestamp) - interval '10 minutes' - h * interval '1 hour',
       format('[{"name_param": "temperature", "value": %s}, {"name_param": "rssi", "value": %s}, '
              '{"name_param": "count0", "value": 3}, {"name_param": "battery", "value": %s}, '
              '{"name_param": "state", "value": %s}]',
              m.temp_base + h % 3, -70 - h, 90 - (5 - h), CASE WHEN h = 0 AND m.source = 5001 THEN 1 ELSE 0 END),
       '', '', 0
FROM generate_series(5, 0, -1) AS h
CROSS JOIN (VALUES (5001, 6, 31), (5002, 8, 24)) AS m(source, type_module, temp_base);

-- Raw rows hold little-endian numbers: the hexadecimal digits of each
-- number are joined with their byte pairs in reverse order.

-- Temperature measurements (packet type 1) of the last two hours, every ten
-- minutes: four signed 32-bit readings; the third-newest packet reads
-- -32767 (no sensor) on its second input.
INSERT INTO param_info (id, source, type_mod, type_param, receipt_date, tu_error, param_settings, module_config, kind)
SELECT 100 + (13 - n), 5002, 8, 1, date_trunc('second', localtimestamp) - n * interval '10 minutes', '', '', '', 0
FROM generate_series(12, 1, -1) AS n;
INSERT INTO fu_raw (param_info_id, param_type_id, c_type, sub_channel, data, settings)
SELECT 100 + (13 - n), 4, 6, '',
       decode((SELECT string_agg(
                   (SELECT string_agg(substr(h, 2 * i - 1, 2), '' ORDER BY i DESC)
                    FROM generate_series(1, 4) AS i), '' ORDER BY k)
               FROM unnest(t) WITH ORDINALITY AS u(v, k), LATERAL (SELECT lpad(to_hex(v), 8, '0') AS h) AS x),
              'hex'),
       ''
FROM (SELECT n, ARRAY[40 + n % 4, CASE WHEN n = 3 THEN -32767 ELSE 35 + n % 3 END, 20, 21] AS t
      FROM generate_series(12, 1, -1) AS n) AS readings;

-- One pressure packet with a series of twelve converter counts, one a
-- minute: each record is an 8-byte UTC time and an unsigned 32-bit count.
INSERT INTO param_info (id, source, type_mod, type_param, receipt_date, tu_error, param_settings, module_config, kind)
VALUES (200, 5003, 2, 1, date_trunc('second', localtimestamp) - interval '1 minute', '', '', '', 0);
INSERT INTO fu_raw (param_info_id, param_type_id, c_type, sub_channel, data, settings)
SELECT 200, 7, 5, '',
       decode(string_agg(
           (SELECT string_agg(substr(h, 2 * i - 1, 2), '' ORDER BY i DESC)
            FROM generate_series(1, 8) AS i, LATERAL (SELECT lpad(to_hex(
                extract(epoch FROM date_trunc('second', now()))::bigint - 60 * m), 16, '0') AS h) AS x) ||
           (SELECT string_agg(substr(h, 2 * i - 1, 2), '' ORDER BY i DESC)
            FROM generate_series(1, 4) AS i, LATERAL (SELECT lpad(to_hex(4194304 + 40000 * (m % 5)), 8, '0') AS h) AS y),
           '' ORDER BY m DESC), 'hex'),
       ''
FROM generate_series(13, 2, -1) AS m;

-- One vibration measurement (packet type 1) of the last minute: axes x and
-- y as 24-bit converter counts, count = (a * 100 mV/g + 7 mV) * 2^23 / 1200
-- taken modulo 2^24.
INSERT INTO param_info (id, source, type_mod, type_param, receipt_date, tu_error, param_settings, module_config, kind)
VALUES (300, 5001, 6, 1, date_trunc('second', localtimestamp) - interval '1 minute', '', '', '', 0);
INSERT INTO fu_raw (param_info_id, param_type_id, c_type, sub_channel, data, settings)
SELECT 300, 2, 4, axis.letter,
       decode(string_agg(substr(h, 5, 2) || substr(h, 3, 2) || substr(h, 1, 2), '' ORDER BY k), 'hex'),
       ''
FROM (VALUES ('x', 0.4), ('y', 0.2)) AS axis(letter, amplitude)
CROSS JOIN generate_series(0, 7999) AS k,
LATERAL (SELECT lpad(to_hex(((round((axis.amplitude * cos(2 * pi() * 25 * k / 4000) * 100 + 7) * 8388608 / 1200)::bigint
                              % 16777216) + 16777216) % 16777216), 6, '0') AS h) AS c
GROUP BY axis.letter;

-- One vibration record of the zt410 module: on each magnet row 5,000
-- samples at 500 Hz of the 50 Hz supply with the rotor side lines at 25.5
-- and 74.5 Hz, on each axis row 8,000 samples at 4,000 Hz of a 24.5 Hz
-- rotor line of 0.1, 0.05 and 0.025 g at a full scale of 2 g; every sample
-- is a signed 16-bit count on a DC offset.
INSERT INTO param_info (id, source, type_mod, type_param, receipt_date, tu_error, param_settings, module_config, kind)
VALUES (201, 5004, 10, 9, date_trunc('second', localtimestamp) - interval '30 seconds', '', '', '', 0);
INSERT INTO fu_raw (param_info_id, param_type_id, c_type, sub_channel, data, settings)
SELECT 201, r.form, 2, r.axis,
       decode(string_agg(substr(h, 3, 2) || substr(h, 1, 2), '' ORDER BY k), 'hex'), r.settings
FROM (VALUES (1, 'x', 0.0, '[{"name_param": "fd", "value": 500}]'),
             (1, 'y', 0.0, '[{"name_param": "fd", "value": 500}]'),
             (1, 'z', 0.0, '[{"name_param": "fd", "value": 500}]'),
             (2, 'x', 0.1, '[{"name_param": "fd", "value": 4000}, {"name_param": "FS", "value": 2}]'),
             (2, 'y', 0.05, '[{"name_param": "fd", "value": 4000}, {"name_param": "FS", "value": 2}]'),
             (2, 'z', 0.025, '[{"name_param": "fd", "value": 4000}, {"name_param": "FS", "value": 2}]'))
         AS r(form, axis, g, settings)
CROSS JOIN LATERAL generate_series(0, CASE r.form WHEN 1 THEN 4999 ELSE 7999 END) AS k
CROSS JOIN LATERAL (SELECT CASE r.form
           WHEN 1 THEN 1200 + 1000 * cos(2 * pi() * 50 * k / 500.0) + 50 * cos(2 * pi() * 25.5 * k / 500.0)
                       + 50 * cos(2 * pi() * 74.5 * k / 500.0)
           ELSE 5000 + r.g * 32768 / 2 * sin(2 * pi() * 24.5 * k / 4000.0) END AS v) AS c
CROSS JOIN LATERAL (SELECT lpad(to_hex(round(c.v)::integer & 65535), 4, '0') AS h) AS x
GROUP BY r.form, r.axis, r.settings;

-- The fan: a second machine of the hall, whose impeller gathers dirt, so
-- that its imbalance grows. Its vibration module (source 5006, type 6,
-- channel 706 at control point 21) has sent a short record every day for
-- three weeks (packets 400 to 420, the newest three hours ago): 1024
-- samples at 4000 Hz on X and Y of the rotor line at 24.5 Hz (the
-- 2-pole-pair fan motor at 1470 rpm), whose velocity on X rises from 1.6
-- mm/s towards its alarm level (orange threshold) of 7.1 mm/s, faster and
-- faster, with some scatter; Y carries 55 % of it. Six values of the record
-- are trended (the trend evaluation needs at least six), the velocity on X
-- with a remaining-life forecast over the fan's horizon of 30 days: once
-- the forecast reaches the alarm level it raises notification 3001 with
-- its recommendation. The modules store displacements in mm: their limits
-- are 50, 80 and 130 µm peak-to-peak, written in mm.
INSERT INTO aggregate (id, node_id, name, type_aggregate_id, type_equipment_id, status_type, rul_days, trend_start)
    VALUES (2, 1, 'Demo fan', 1, 1, 1, 30, NULL);
INSERT INTO control_point (id, aggregate_id, name, significance_coefficient) VALUES (21, 2, 'Fan bearing', 1.0);
INSERT INTO module (id, source, type_module, revision, gateway_id, broadcasting_period, config, multichannel)
    VALUES (6, 5006, 6, 1, 1, 480, '0x0', false);
INSERT INTO motor (id, power, speed, i, u, p2, class_vibro) VALUES (2, 15, 1470, 28, 380, 2, 1);
INSERT INTO control_point_motor (control_point_id, motor_id) VALUES (21, 2);
INSERT INTO control_point_bearing (control_point_id, bearing_id) VALUES (21, 1);
INSERT INTO channel (id, source, raw_param, axis_order) VALUES (706, 5006, '', 'xyz');
INSERT INTO channel_contol_point (channel_id, control_point_id, active) VALUES (706, 21, true);
INSERT INTO observed_param (name, type_corridor) VALUES
    ('VEL_RMS_CF_1_X', 1), ('VEL_RMS_CF_1_Y', 1), ('ACC_RMS_CF_1_Y', 1), ('DSP_PEAK2PEAK_X', 1), ('DSP_PEAK2PEAK_Y', 1);
INSERT INTO visualization (id, source, type_param, channel_id, control_point_id, name_param,
                           green, yellow, orange, kz, active, middle, trend, rul_active, message_settings) VALUES
    (601, 5006, 1, 706, 21, 'FRM',             30,  40,   50,  1, true, false, false, false, NULL),
    (602, 5006, 1, 706, 21, 'VEL_RMS_CF_1_X',  2.8, 4.5,  7.1, 1, true, false, true,  true,
     '{"rulActive": [{"codeMessage": "3001", "recommendations": [1]}]}'),
    (603, 5006, 1, 706, 21, 'VEL_RMS_CF_1_Y',  2.8, 4.5,  7.1, 1, true, false, true,  false, NULL),
    (604, 5006, 1, 706, 21, 'ACC_RMS_CF_1_X',  1,   2,    4,   1, true, false, true,  false, NULL),
    (605, 5006, 1, 706, 21, 'ACC_RMS_CF_1_Y',  1,   2,    4,   1, true, false, true,  false, NULL),
    (606, 5006, 1, 706, 21, 'DSP_PEAK2PEAK_X', 0.05, 0.08, 0.13, 1, true, false, true,  false, NULL),
    (607, 5006, 1, 706, 21, 'DSP_PEAK2PEAK_Y', 0.05, 0.08, 0.13, 1, true, false, true,  false, NULL);
SELECT create_result_partition(id) FROM visualization WHERE id BETWEEN 601 AND 607 ORDER BY id;
INSERT INTO list_of_messages (code, visible, description)
    VALUES ('3001', true, 'remaining life: the forecast reaches the alarm level');
INSERT INTO recommendation (id, message_code, type_message_id, enabled, description)
    VALUES (1, '3001', 6, true, 'clean and balance the impeller before the forecast date');

-- Velocity RMS on X of packet n (0 the oldest, 20 the newest) in mm/s: a
-- quadratic rise and a deterministic scatter of up to 0.25 mm/s. The axis
-- rows take the acceleration peak of that velocity at 24.5 Hz, 24-bit
-- counts as in packet 300.
INSERT INTO param_info (id, source, type_mod, type_param, receipt_date, tu_error, param_settings, module_config, kind)
SELECT 400 + n, 5006, 6, 1, date_trunc('second', localtimestamp) - interval '3 hours' - (20 - n) * interval '1 day',
       '', '', '', 0
FROM generate_series(0, 20) AS n;
INSERT INTO fu_raw (param_info_id, param_type_id, c_type, sub_channel, data, settings)
SELECT 400 + n, 2, 4, axis.letter,
       decode(string_agg(substr(h, 5, 2) || substr(h, 3, 2) || substr(h, 1, 2), '' ORDER BY k), 'hex'),
       ''
FROM generate_series(0, 20) AS n
CROSS JOIN LATERAL (SELECT 1.6 + 2.7 * (n / 20.0) ^ 2
                           + 0.5 * (mod(abs(sin(n * 12.9898) * 43758.5453)::numeric, 1) - 0.5) AS v) AS level
CROSS JOIN (VALUES ('x', 1.0), ('y', 0.55)) AS axis(letter, share)
CROSS JOIN generate_series(0, 1023) AS k
CROSS JOIN LATERAL (SELECT axis.share * level.v * sqrt(2) * 2 * pi() * 24.5 / 9806.65 AS g) AS peak
CROSS JOIN LATERAL (SELECT peak.g * sin(2 * pi() * 24.5 * k / 4000) AS a) AS sample
CROSS JOIN LATERAL (SELECT lpad(to_hex(((round((sample.a * 100 + 7) * 8388608 / 1200)::bigint
                              % 16777216) + 16777216) % 16777216), 6, '0') AS h) AS c
GROUP BY n, axis.letter;

-- The motor feeder of the pump: an electrical module (source 5005, type 3,
-- channel 705 at control point 15) measures the phase voltages and
-- currents of the 55 kW motor, four-wire, and its power with three
-- wattmeters (option word 0x10001). Packet 500 of five minutes ago is a
-- full record (packet type 21): one second at 10,000 Hz of 50 Hz phase
-- voltages of 231, 229 and 230 V with 4 % third and 3 % fifth harmonic, and
-- currents of 86, 84 and 85 A lagging 25 degrees with 2 % fifth harmonic
-- (the fundamentals' RMS values), as signed
-- 32-bit converter counts on an offset of 500 counts. Each row's settings
-- give amplifier code rk 1, range code rn 0 and factor ku 1: one count is
-- 0.0049417429956896556 / 1.05453125 V or A.
INSERT INTO control_point (id, aggregate_id, name, significance_coefficient) VALUES (15, 1, 'Motor feeder', 1.0);
INSERT INTO module (id, source, type_module, revision, gateway_id, broadcasting_period, config, multichannel)
    VALUES (5, 5005, 3, 1, 1, 60, '0x10001', false);
INSERT INTO control_point_motor (control_point_id, motor_id) VALUES (15, 1);
INSERT INTO control_point_bearing (control_point_id, bearing_id) VALUES (15, 1);
INSERT INTO channel (id, source, raw_param, axis_order) VALUES (705, 5005, '', '');
INSERT INTO channel_contol_point (channel_id, control_point_id, active) VALUES (705, 15, true);
INSERT INTO observed_param (name, type_corridor) VALUES
    ('U_A', 1), ('U_B', 1), ('U_C', 1), ('U_AB', 1), ('THD_U_A', 1),
    ('I_A', 1), ('I_B', 1), ('I_C', 1), ('THD_I_A', 1), ('P', 1);
INSERT INTO visualization (id, source, type_param, channel_id, control_point_id, name_param,
                           green, yellow, orange, kz, active, middle, trend) VALUES
    (501, 5005, 1, 705, 15, 'U_A',     240, 250, 260, 1, true, false, false),
    (502, 5005, 1, 705, 15, 'U_B',     240, 250, 260, 1, true, false, false),
    (503, 5005, 1, 705, 15, 'U_C',     240, 250, 260, 1, true, false, false),
    (504, 5005, 1, 705, 15, 'U_AB',    415, 430, 450, 1, true, false, false),
    (505, 5005, 1, 705, 15, 'THD_U_A', 4,   8,   12,  1, true, false, false),
    (506, 5005, 1, 705, 15, 'I_A',     100, 110, 120, 1, true, false, false),
    (507, 5005, 1, 705, 15, 'I_B',     100, 110, 120, 1, true, false, false),
    (508, 5005, 1, 705, 15, 'I_C',     100, 110, 120, 1, true, false, false),
    (509, 5005, 1, 705, 15, 'THD_I_A', 4,   8,   12,  1, true, false, false),
    (510, 5005, 1, 705, 15, 'P',       55,  60,  66,  1, true, false, false);
SELECT create_result_partition(id) FROM visualization WHERE id BETWEEN 501 AND 510 ORDER BY id;

INSERT INTO param_info (id, source, type_mod, type_param, receipt_date, tu_error, param_settings, module_config, kind)
VALUES (500, 5005, 3, 21, date_trunc('second', localtimestamp) - interval '5 minutes', '', '', '', 0);
INSERT INTO fu_raw (param_info_id, param_type_id, c_type, sub_channel, data, settings)
SELECT 500, r.form, 6, r.phase,
       decode(string_agg(substr(h, 7, 2) || substr(h, 5, 2) || substr(h, 3, 2) || substr(h, 1, 2), '' ORDER BY k),
              'hex'),
       '[{"name_param": "rk", "value": 1}, {"name_param": "ku", "value": 1}, {"name_param": "rn", "value": 0}]'
FROM (VALUES (5, 'a', 231.0, 0.0, 0.04, 0.03), (5, 'b', 229.0, -120.0, 0.04, 0.03), (5, 'c', 230.0, 120.0, 0.04, 0.03),
             (6, 'a', 86.0, -25.0, 0.0, 0.02), (6, 'b', 84.0, -145.0, 0.0, 0.02), (6, 'c', 85.0, 95.0, 0.0, 0.02))
         AS r(form, phase, rms, degrees, third, fifth)
CROSS JOIN generate_series(0, 9999) AS k
CROSS JOIN LATERAL (SELECT 2 * pi() * 50 * k / 10000 + radians(r.degrees) AS w) AS angle
CROSS JOIN LATERAL (SELECT r.rms * sqrt(2) * (cos(angle.w) + r.third * cos(3 * angle.w) + r.fifth * cos(5 * angle.w))
                           / (0.0049417429956896556 / 1.05453125) + 500 AS v) AS c
CROSS JOIN LATERAL (SELECT lpad(to_hex(round(c.v)::integer), 8, '0') AS h) AS x
GROUP BY r.form, r.phase;

-- Instance 1 processes every source and keeps its main log in a file.
INSERT INTO vsk_calculation (id, lag, settings) VALUES (1, 0, '{"calc_source": 0, "log": true}');
