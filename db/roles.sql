-- The database role of the calculation service, with only what the service
-- needs in a database that db/schema.sql has set up. Run it as the owner
-- of the tables (or a superuser); running it twice does no harm. The
-- upgrade steps of db/upgrades/ grant the role what it needs of the tables
-- they make, so an upgrade needs no second run:
--
--     psql -d plant -f db/roles.sql                        (the role calc_service)
--     psql -d plant -v role=calc_plant2 -f db/roles.sql    (a role of another name)
--
-- It makes the role (LOGIN, no password) when it does not exist yet; give it
-- a password of your own afterwards:  psql -d plant -c '\password calc_service'
--
-- What the role may do:
--   - connect, and make the temporary scratch table of each session;
--   - read the equipment model, the settings, the packets and everything
--     the service stored;
--   - write what the service writes: results (RESULT_BASE, whose partitions
--     RESULT_<id> it reaches through the partitioned table alone, so a new
--     partition needs no grant), the wide results, processing records,
--     defects, statuses, notifications, its instance row, the shares of
--     the sources and the progress of recalculation requests; in the
--     equipment model only the columns the service keeps up to date
--     (latest values, remaining-life data, statuses, connection states).
-- It may not create, change or drop tables, change thresholds, settings or
-- packets, or delete anything but the defects of a packet processed again.
\set ON_ERROR_STOP on
\if :{?role}
\else
\set role calc_service
\endif

SELECT format('CREATE ROLE %I LOGIN', :'role')
WHERE NOT EXISTS (SELECT 1 FROM pg_roles WHERE rolname = :'role') \gexec

GRANT CONNECT, TEMPORARY ON DATABASE :"DBNAME" TO :"role";
GRANT USAGE ON SCHEMA public TO :"role";

-- The equipment model, the settings and the packets, and what the service
-- stored: read.
GRANT SELECT ON organization_object, observed_node, gateway, module, aggregate, control_point, channel,
                channel_contol_point, motor, bearing, control_point_motor, control_point_bearing, module_param,
                observed_param, visualization, param_info, fu_raw, list_of_messages, recommendation, vsk_calculation,
                source_owner, schema_version, recalculation, result_base, result, math_history, defects,
                status_aggregate, status_element, notification
    TO :"role";

-- The columns of the equipment model that the service keeps up to date.
GRANT UPDATE (latest_raw_value, latest_middle_value, latest_trend_value, latest_monotone_value, value_at, rul_data)
    ON visualization TO :"role";
GRANT UPDATE (hardware_status, connection_status) ON module TO :"role";
GRANT UPDATE (connection_status) ON gateway, organization_object TO :"role";
GRANT UPDATE (status, status_max, status_at) ON control_point TO :"role";
GRANT UPDATE (status, status_max, status_at, mode) ON aggregate TO :"role";

-- Its instance row, the shares of the sources, the requests' progress.
GRANT INSERT, UPDATE (ip, lag, sync_time, last_calculated, version) ON vsk_calculation TO :"role";
GRANT INSERT, UPDATE (instance_id, passed_to, catch_up_to) ON source_owner TO :"role";
GRANT UPDATE (state, time_calculation) ON recalculation TO :"role";

-- Results, processing records, defects, statuses and notifications.
GRANT INSERT, UPDATE (value, status_calc, middle, trend, monotone) ON result_base TO :"role";
GRANT INSERT, UPDATE (value, status_calc, status_vector) ON result TO :"role";
GRANT INSERT, UPDATE (calculated_at, status_calc, status_vector, has_raw_data) ON math_history TO :"role";
GRANT INSERT, DELETE ON defects TO :"role";
GRANT INSERT, UPDATE (status) ON status_aggregate, status_element TO :"role";
GRANT INSERT, UPDATE (status) ON notification TO :"role";
GRANT USAGE ON SEQUENCE result_base_id_seq, id_result, status_aggregate_id_seq, status_element_id_seq, id_seq_rec
    TO :"role";
