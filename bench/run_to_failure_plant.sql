-- The plant of bench/run_to_failure.py, loaded on top of db/schema.sql: the
-- test bearing of the run-to-failure rig (13 balls of 3.5 mm on a 25.6 mm
-- pitch, contact angle 0) at control point 1 of one machine, measured by a
-- one-axis module of type 12 (source 12001) on its channel "vibro_x" at
-- 25.6 kHz, 20 mV/g, converter-fed (the rig's shaft runs at 25 to 30 Hz).
-- Shown and trended: the acceleration's peak-to-peak and RMS (its standard
-- deviation), both with a remaining-life forecast whose orange threshold
-- is the alarm level (set per run), and the four more trended values a
-- trend job of the trend module needs; the rotor frequency is shown. The
-- horizon is 30 days, the trend start none: every packet is trended. The
-- bearing lines are measured on the prewhitened envelope (bearing_method
-- 3), as for a rolling-element bearing: the zoom DFT of the option word
-- would add its bearing lines to the rotor lines' own zoom DFTs, most of a
-- packet's time, and gives the forecast values nothing.

INSERT INTO organization_object (alias_name, name, utc_value) VALUES ('rig', 'Bearing rig', 'UTC+0:00');
INSERT INTO observed_node (id, organization_alias, title) VALUES (1, 'rig', 'Test bench');
INSERT INTO gateway (id, node_id, sync_time, connection_status_control)
    VALUES (1, 1, date_trunc('second', localtimestamp), 1);
INSERT INTO module (id, source, type_module, revision, gateway_id, broadcasting_period, config, multichannel)
    VALUES (1, 12001, 12, 1, 1, 10, '0x100', false);
INSERT INTO aggregate (id, node_id, name, type_aggregate_id, type_equipment_id, status_type, rul_days, trend_start)
    VALUES (1, 1, 'Bearing rig', 1, 1, 1, 30, NULL);
INSERT INTO control_point (id, aggregate_id, name, significance_coefficient) VALUES (1, 1, 'Test bearing', 1.0);
INSERT INTO channel (id, source, raw_param, axis_order) VALUES (1, 12001, 'vibro_x', '');
INSERT INTO channel_contol_point (channel_id, control_point_id, active) VALUES (1, 1, true);
INSERT INTO motor (id, power, speed, i, u, p2, class_vibro) VALUES (1, 1, 1800, 1, 380, 1, 1);
INSERT INTO bearing (id, ball_diameter, count_balls, type_bearing, inner_diameter, external_diameter, angle)
    VALUES (1, 3.5, 13, 1, 20.0, 31.2, 0);
INSERT INTO control_point_motor (control_point_id, motor_id) VALUES (1, 1);
INSERT INTO control_point_bearing (control_point_id, bearing_id) VALUES (1, 1);

INSERT INTO module_param (name, value, type_module, type_param, module_revision, type_settings, sub_1_packet) VALUES
    ('fd', 25600, 12, 0, 1, 1, ''), ('g_del', 20, 12, 0, 1, 1, 'vibro_x'), ('level_gate', 0.05, 12, 0, 1, 1, ''),
    ('bearing_method', 3, 12, 0, 1, 1, '');

INSERT INTO observed_param (name, type_corridor) VALUES
    ('FRM', 1), ('ACC_PEAK2PEAK', 1), ('ACC_STD', 1), ('ACC_KURTOSIS', 1), ('ACC_PEAK2RMS', 1), ('VEL_STD', 1),
    ('VEL_PEAK2PEAK', 1);
INSERT INTO visualization (id, source, type_param, channel_id, control_point_id, name_param,
                           green, yellow, orange, kz, active, middle, trend, rul_active) VALUES
    (1, 12001, 1, 1, 1, 'FRM', 100, 200, 300, 1, true, false, false, false),
    (2, 12001, 1, 1, 1, 'ACC_PEAK2PEAK', 1000, 2000, 3000, 1, true, false, true, true),
    (3, 12001, 1, 1, 1, 'ACC_STD', 1000, 2000, 3000, 1, true, false, true, true),
    (4, 12001, 1, 1, 1, 'ACC_KURTOSIS', 1000, 2000, 3000, 1, true, false, true, false),
    (5, 12001, 1, 1, 1, 'ACC_PEAK2RMS', 1000, 2000, 3000, 1, true, false, true, false),
    (6, 12001, 1, 1, 1, 'VEL_STD', 1000, 2000, 3000, 1, true, false, true, false),
    (7, 12001, 1, 1, 1, 'VEL_PEAK2PEAK', 1000, 2000, 3000, 1, true, false, true, false);
SELECT create_result_partition(id) FROM visualization ORDER BY id;

INSERT INTO vsk_calculation (id, lag, last_calculated, settings)
    VALUES (1, 0, 0, '{"analyze_module": 0, "control_task": 0, "log": false}');

-- Each change of a stored forecast, with the newest sample of its value at
-- that moment (the packet whose trend job wrote it): the benchmark reads the
-- forecast that stood at each cut from it.
CREATE TABLE bench_forecasts (
    visualization_id integer,
    written_at       timestamp without time zone,
    rul_data         bytea
);
CREATE FUNCTION bench_log_forecast() RETURNS trigger LANGUAGE plpgsql AS $$
BEGIN
    INSERT INTO bench_forecasts
        SELECT NEW.id, (SELECT max(receipt_date) FROM result_base WHERE visualization_id = NEW.id), NEW.rul_data;
    RETURN NEW;
END $$;
CREATE TRIGGER bench_forecast_written AFTER UPDATE OF rul_data ON visualization
    FOR EACH ROW EXECUTE FUNCTION bench_log_forecast();
