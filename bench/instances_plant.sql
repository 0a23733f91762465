-- The plant of bench/instances_rate.sh, loaded on top of db/schema.sql:
-- :sources telemetry modules (sources :first_source and on; types 6 and 8
-- in turn, as the demo plant's two telemetry modules) behind one gateway,
-- four to a machine, each on a control point of its own with the four
-- telemetry visualizations of packet type 2, and :packets telemetry packets
-- with ids 2, 3, ..., spread over the sources in turn (packet i + 1 from
-- source :first_source + i % :sources), one a minute, the last a minute ago.
-- Id 1 is left for the packets the instances passed before.

INSERT INTO organization_object (alias_name, name, utc_value) VALUES ('bench', 'Bench plant', 'UTC+0:00');
INSERT INTO observed_node (id, organization_alias, title) VALUES (1, 'bench', 'Hall');
INSERT INTO gateway (id, node_id, sync_time, connection_status_control)
    VALUES (1, 1, date_trunc('second', localtimestamp) - interval '2 minutes', 1);

CREATE TEMPORARY TABLE bench_module AS
SELECT m AS n, :first_source + m AS source, CASE WHEN m % 2 = 0 THEN 6 ELSE 8 END AS type_module,
       CASE WHEN m % 2 = 0 THEN 31 ELSE 24 END AS temp_base
FROM generate_series(0, :sources - 1) AS m;

INSERT INTO module (id, source, type_module, revision, gateway_id, broadcasting_period, config, multichannel)
SELECT n + 1, source, type_module, 1, 1, 60, CASE WHEN type_module = 6 THEN '0x0' END, false FROM bench_module;

INSERT INTO aggregate (id, node_id, name, type_aggregate_id, type_equipment_id, status_type, rul_days, trend_start)
SELECT a + 1, 1, 'Machine ' || (a + 1), 1, 1, 1, 30, NULL FROM generate_series(0, (:sources - 1) / 4) AS a;
INSERT INTO control_point (id, aggregate_id, name, significance_coefficient)
SELECT 100 + n, n / 4 + 1, 'Point ' || n, 1.0 FROM bench_module;
INSERT INTO channel (id, source, raw_param, axis_order)
SELECT 1000 + n, source, '', CASE WHEN type_module = 6 THEN 'xyz' ELSE '' END FROM bench_module;
INSERT INTO channel_contol_point (channel_id, control_point_id, active) SELECT 1000 + n, 100 + n, true FROM bench_module;

INSERT INTO observed_param (name, type_corridor) VALUES ('TEMP', 1), ('RSSI', 1), ('RESET_COUNT', 1), ('U_BATTERY', 1);
INSERT INTO visualization (id, source, type_param, channel_id, control_point_id, name_param,
                           green, yellow, orange, kz, active, middle, trend)
SELECT 10 * m.source + v.k, m.source, 2, 1000 + m.n, 100 + m.n, v.name, v.green, v.yellow, v.orange, 1, true, false, false
FROM bench_module AS m
CROSS JOIN (VALUES (1, 'TEMP', 40, 60, 80), (2, 'RSSI', -60, -80, -95), (3, 'RESET_COUNT', 10, 20, 30),
                   (4, 'U_BATTERY', 50, 30, 10)) AS v(k, name, green, yellow, orange);
SELECT create_result_partition(id) FROM visualization ORDER BY id;

INSERT INTO list_of_messages (code, visible, description) VALUES
    ('4',  true, 'module state word is not zero'),
    ('11', true, 'module restarted repeatedly'),
    ('13', true, 'packet time is not correct'),
    ('29', true, 'telemetry error');

INSERT INTO param_info (id, source, type_mod, type_param, receipt_date, tu_error, param_settings, module_config, kind)
SELECT i + 1, m.source, m.type_module, 0,
       date_trunc('second', localtimestamp) - (:packets + 1 - i) * interval '1 minute',
       format('[{"name_param": "temperature", "value": %s}, {"name_param": "rssi", "value": %s}, '
              '{"name_param": "count0", "value": 3}, {"name_param": "battery", "value": %s}, '
              '{"name_param": "state", "value": 0}]', m.temp_base + i % 3, -70 - i % 6, 90 - i % 5),
       '', '', 0
FROM generate_series(1, :packets) AS i
JOIN bench_module AS m ON m.n = i % :sources;
