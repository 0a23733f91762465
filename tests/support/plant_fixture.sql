-- A small plant for pipeline tests, loaded on top of db/schema.sql.
--
-- Organization 'org_a' with one node, gateway and sensor module (source
-- 1001, module type 1, revision 2). The module measures aggregate 100
-- "Pump 1" through four channels:
--   301 the module's own channel (no raw_param), axis order 'zxy' -> control point 201
--   302 'vibro_x'                                                 -> control point 201
--   303 'vibro_y'                                                 -> control point 202
--   304 'spare', inactive link                                    -> control point 202
-- Control points 201 (KZ 1), 202 (KZ 1) and 203 (KZ 0.5, no channel).
-- Control point 201 has motor 401 and bearings 501 (type 1) and 502 (type 3);
-- 202 has neither.
-- Source 1002 is a module without channels; source 1003 has only an
-- inactive channel link.
-- Packet 1 is a measurement packet of source 1001 with one int16 waveform
-- row (samples 1, -2, 300) and one row of another form.

INSERT INTO organization_object (alias_name, name, utc_value) VALUES ('org_a', 'Plant A', 'UTC+3:00');
INSERT INTO observed_node (id, organization_alias, title) VALUES (1, 'org_a', 'Hall 1');
INSERT INTO gateway (id, node_id, sync_time, connection_status_control) VALUES (1, 1, '2026-03-05 07:00:00', 1);

INSERT INTO module (id, source, type_module, revision, gateway_id, broadcasting_period, config, multichannel) VALUES
    (10, 1001, 1, 2, 1, 10, '0x2A', false),
    (11, 1002, 8, 1, 1, 10, NULL, false),
    (12, 1003, 1, 1, 1, 10, NULL, false);

INSERT INTO aggregate (id, node_id, name, type_aggregate_id, type_equipment_id, status_type, rul_days, trend_start)
    VALUES (100, 1, 'Pump 1', 3, 1, 1, 30, '2026-01-01 00:00:00');

INSERT INTO control_point (id, aggregate_id, name, significance_coefficient) VALUES
    (201, 100, 'Drive end', 1.0),
    (202, 100, 'Non-drive end', 1.0),
    (203, 100, 'Gearbox', 0.5);

INSERT INTO channel (id, source, raw_param, axis_order) VALUES
    (301, 1001, '', 'zxy'),
    (302, 1001, 'vibro_x', ''),
    (303, 1001, 'vibro_y', ''),
    (304, 1001, 'spare', ''),
    (305, 1003, '', 'xyz');
INSERT INTO channel_contol_point (channel_id, control_point_id, active) VALUES
    (301, 201, true),
    (302, 201, true),
    (303, 202, true),
    (304, 202, false),
    (305, 201, false);

INSERT INTO motor (id, power, speed, i, u, p2, class_vibro) VALUES (401, 55, 1480, 100, 380, 2, 1);
INSERT INTO bearing (id, ball_diameter, count_balls, type_bearing, inner_diameter, external_diameter, angle) VALUES
    (501, 12.5, 9, 1, 40, 90, 15),
    (502, NULL, NULL, 3, NULL, NULL, NULL);
INSERT INTO control_point_motor (control_point_id, motor_id) VALUES (201, 401);
INSERT INTO control_point_bearing (control_point_id, bearing_id) VALUES (201, 501), (201, 502);

INSERT INTO module_param (name, value, type_module, type_param, module_revision, type_settings, sub_1_packet) VALUES
    ('ku_vx', 0.5, 1, 0, 2, 1, 'vibro'),
    ('g_del_x', 2, 1, 0, 2, 1, 'vibro'),
    ('ku_vx', 0.7, 1, 0, 3, 1, 'vibro');

INSERT INTO observed_param (name, type_corridor) VALUES ('SPEED', NULL), ('FRM', 1), ('VEL_RMS', 2);

-- 605 names a value without an observed parameter and is never read.
INSERT INTO visualization (id, source, type_param, channel_id, control_point_id, name_param,
                           green, yellow, orange, kz, active, middle, trend) VALUES
    (601, 1001, 1, 301, 201, 'SPEED', 1, 2, 3, 1, true, true, false),
    (602, 1001, 1, 301, 201, 'FRM', 1, 2, 3, 1, true, false, true),
    (603, 1001, 2, 303, 202, 'VEL_RMS', 2.38, 4.5, 11.2, 1, true, NULL, NULL),
    (604, 1001, 3, 301, 201, 'VEL_RMS', 2.38, 4.5, 11.2, 1, false, false, false),
    (605, 1001, 1, 301, 201, 'NOT_OBSERVED', 1, 2, 3, 1, true, false, false);
SELECT create_result_partition(v) FROM generate_series(601, 605) AS v;

INSERT INTO list_of_messages (code, visible, description) VALUES
    ('30', true, 'equipment status'),
    ('2012', true, 'defect 12'),
    ('2005', true, 'defect 5'),
    ('27', true, 'duplicate result');

INSERT INTO param_info (id, source, type_mod, type_param, receipt_date, tu_error, param_settings, module_config, kind)
    VALUES (1, 1001, 1, 1, '2026-03-05 07:04:09', '', '', '', 0);
INSERT INTO fu_raw (param_info_id, param_type_id, c_type, sub_channel, data, settings) VALUES
    (1, 2, 2, 'x', decode('0100FEFF2C01', 'hex'), '[{"name_param": "fd", "value": 2000}]'),
    (1, 16, 2, 'x', decode('00', 'hex'), '');
