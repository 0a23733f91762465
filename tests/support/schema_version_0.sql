-- Version 0 of the service's schema, kept as the tests' fixture: the layout
-- of db/schema.sql before the shares of the sources (SOURCE_OWNER) and
-- before the schema carried its version. The upgrade test builds a database
-- from it, runs the upgrade steps of db/upgrades/ and compares the result
-- with a database made by db/schema.sql. Never change it: plants run
-- databases of this layout.
--
-- Schema of the service's database.
--
-- The service creates no tables: this file holds everything its statements
-- expect. Identifiers are unquoted, so the statements may spell them in any
-- case. Every time column is "timestamp without time zone": the service
-- hands the texts the database prints back in later statements.
--
-- Column names are chosen so that the unqualified names of the joined
-- statements stay unambiguous: for example only channel_contol_point has
-- ACTIVE, CHANNEL_ID and CONTROL_POINT_ID among module, channel,
-- channel_contol_point and control_point; only observed_node has
-- ORGANIZATION_ALIAS among gateway, observed_node and organization_object.
--
-- No foreign keys: the statements expect rows whose referenced row is
-- missing (a gateway without its node, an aggregate without its node) and
-- leave them out of their joins.

-- Installation model ---------------------------------------------------------

CREATE TABLE organization_object (
    alias_name        text PRIMARY KEY,
    name              text,
    utc_value         text,              -- e.g. 'UTC+3:00'; the service drops the first three characters
    connection_status integer DEFAULT 0  -- 0 connected, 1 lost
);

CREATE TABLE observed_node (
    id                 integer PRIMARY KEY,
    organization_alias text,
    title              text
);

CREATE TABLE gateway (
    id                        integer PRIMARY KEY,
    node_id                   integer,
    sync_time                 timestamp without time zone,
    connection_status_control integer,           -- 1 judged by sync time, 2 by its modules' data
    connection_status         integer DEFAULT 0  -- 0 connected, 1 lost
);

CREATE TABLE module (
    id                  integer PRIMARY KEY,
    source              bigint NOT NULL,
    type_module         integer,
    revision            integer,
    gateway_id          integer,
    broadcasting_period integer,          -- minutes
    config              text,             -- option word as '0x' and hexadecimal digits
    multichannel        boolean,
    connection_status   integer DEFAULT 0, -- 0 connected, 1 lost, 2 lost with its gateway
    data_in_utc_0       boolean,
    hardware_status     bigint DEFAULT 0   -- set of bits 0..31
);
CREATE INDEX module_source_index ON module (source);

CREATE TABLE aggregate (
    id                integer PRIMARY KEY,
    node_id           integer,
    name              text,
    type_aggregate_id integer,
    type_equipment_id integer,
    status_type       integer,
    rul_days          integer,
    trend_start       timestamp without time zone,
    status            double precision,
    status_max        double precision,
    status_at         timestamp without time zone,
    mode              integer DEFAULT 0   -- 0 unknown, 1 running, 2 not running
);

CREATE TABLE control_point (
    id                       integer PRIMARY KEY,
    aggregate_id             integer,
    name                     text,
    significance_coefficient double precision,
    status                   double precision,
    status_max               double precision,
    status_at                timestamp without time zone
);

CREATE TABLE channel (
    id         integer PRIMARY KEY,
    source     bigint NOT NULL,
    raw_param  text,   -- the fu_raw sub-channel the channel carries
    axis_order text
);
CREATE INDEX channel_source_index ON channel (source);

-- The table name is spelled so by every statement that names it.
CREATE TABLE channel_contol_point (
    channel_id       integer NOT NULL,
    control_point_id integer NOT NULL,
    active           boolean
);

CREATE TABLE motor (
    id          integer PRIMARY KEY,
    power       double precision,  -- kW; the service takes the integer part
    speed       integer,
    i           double precision,
    u           double precision,
    p2          double precision,
    class_vibro integer
);

CREATE TABLE bearing (
    id                integer PRIMARY KEY,
    ball_diameter     double precision,
    count_balls       integer,
    type_bearing      integer,
    inner_diameter    double precision,
    external_diameter double precision,
    angle             double precision   -- contact angle in degrees
);

CREATE TABLE control_point_motor (
    control_point_id integer NOT NULL,
    motor_id         integer NOT NULL
);

CREATE TABLE control_point_bearing (
    control_point_id integer NOT NULL,
    bearing_id       integer NOT NULL
);

CREATE TABLE module_param (
    name            text,
    value           real,
    type_module     integer,
    type_param      integer,   -- 0: every packet type
    module_revision integer,
    type_settings   integer,
    sub_1_packet    text
);

CREATE TABLE observed_param (
    name          text PRIMARY KEY,
    type_corridor integer   -- 2: corridor evaluation
);

CREATE TABLE visualization (
    id                    integer PRIMARY KEY,
    source                bigint,
    type_param            integer,
    channel_id            integer,
    control_point_id      integer,
    name_param            text,
    green                 real,
    yellow                real,
    orange                real,
    kz                    real,
    active                boolean,
    middle                boolean,
    trend                 boolean,
    latest_raw_value      double precision,
    latest_middle_value   double precision,
    latest_trend_value    double precision,
    latest_monotone_value double precision,
    value_at              timestamp without time zone,
    rul_active            boolean,
    corridor_zero         integer,
    corridor_active       boolean,
    message_settings      text,
    rul_data              bytea
);
CREATE INDEX visualization_source_index ON visualization (source);

-- Packets ------------------------------------------------------------------

CREATE TABLE param_info (
    id             integer PRIMARY KEY,
    source         bigint,
    type_mod       integer,
    type_param     integer,   -- 0: telemetry packet
    receipt_date   timestamp without time zone,
    tu_error       text,
    param_settings text,
    module_config  text,
    kind           integer
);
CREATE INDEX param_info_source_receipt_index ON param_info (source, receipt_date);

CREATE TABLE fu_raw (
    id            bigserial PRIMARY KEY,
    param_info_id integer NOT NULL,
    param_type_id integer,
    c_type        integer,
    sub_channel   text,
    data          bytea,
    settings      text
);
CREATE INDEX fu_raw_param_info_index ON fu_raw (param_info_id);

-- Results ------------------------------------------------------------------

CREATE SEQUENCE result_base_id_seq AS bigint;

-- One row per named value of a result. Each visualization's rows live in
-- the partition RESULT_<visualization id>, made by create_result_partition.
CREATE TABLE result_base (
    id               bigint NOT NULL DEFAULT nextval('result_base_id_seq'),
    param_info_id    integer,
    receipt_date     timestamp without time zone NOT NULL,
    source           bigint,
    value            double precision,
    status_calc      bigint,
    visualization_id integer NOT NULL,
    has_raw_data     boolean,
    middle           double precision,
    trend            double precision,
    monotone         double precision
) PARTITION BY LIST (visualization_id);
ALTER SEQUENCE result_base_id_seq OWNED BY result_base.id;

-- One value per visualization and receipt time. A partition's own index is
-- named after this one, so that a rejected duplicate's message names it.
CREATE UNIQUE INDEX result_visualization_id_index ON result_base (visualization_id, receipt_date);
CREATE INDEX result_base_param_info_index ON result_base (param_info_id);

-- Creates the result partition of a visualization unless it exists.
CREATE FUNCTION create_result_partition(visualization integer) RETURNS void
LANGUAGE plpgsql AS $$
DECLARE
    part text := 'result_' || visualization;
BEGIN
    IF to_regclass(part) IS NOT NULL THEN
        RETURN;
    END IF;
    EXECUTE format('CREATE TABLE %I (LIKE result_base INCLUDING DEFAULTS)', part);
    EXECUTE format('CREATE UNIQUE INDEX %I ON %I (visualization_id, receipt_date)',
                   'result_visualization_id_index_' || visualization, part);
    EXECUTE format('ALTER TABLE result_base ATTACH PARTITION %I FOR VALUES IN (%s)', part, visualization);
END;
$$;

CREATE SEQUENCE id_result AS bigint;

-- The older wide result table: one row per named value with its name.
CREATE TABLE result (
    id               bigint PRIMARY KEY DEFAULT nextval('id_result'),
    param_info_id    integer,
    receipt_date     timestamp without time zone,
    source           bigint,
    name_param       text,
    value            double precision,
    status_calc      bigint,
    status_vector    bigint,
    visualization_id integer,
    has_raw_data     boolean
);
ALTER SEQUENCE id_result OWNED BY result.id;
CREATE INDEX result_param_info_index ON result (param_info_id);

CREATE TABLE math_history (
    param_info_id integer NOT NULL,
    calculated_at timestamp without time zone,
    status_calc   bigint,
    status_vector bigint,
    has_raw_data  boolean
);
CREATE INDEX math_history_param_info_index ON math_history (param_info_id);

CREATE TABLE defects (
    id          integer NOT NULL,   -- the packet id
    defect_code integer,
    defect_type integer             -- the level of the defect
);
CREATE INDEX defects_id_index ON defects (id);

-- Scratch rows of the moving medians and trends, empty between two jobs.
CREATE TABLE result_temp (
    v_id         integer,
    receipt_date timestamp without time zone,
    value        double precision
);

-- Statuses -----------------------------------------------------------------

CREATE SEQUENCE status_aggregate_id_seq AS bigint;
CREATE TABLE status_aggregate (
    id            bigint PRIMARY KEY DEFAULT nextval('status_aggregate_id_seq'),
    aggregate_id  integer,
    status        double precision,
    calculated_at timestamp without time zone
);
ALTER SEQUENCE status_aggregate_id_seq OWNED BY status_aggregate.id;
CREATE INDEX status_aggregate_time_index ON status_aggregate (aggregate_id, calculated_at);

CREATE SEQUENCE status_element_id_seq AS bigint;
CREATE TABLE status_element (
    id               bigint PRIMARY KEY DEFAULT nextval('status_element_id_seq'),
    source           bigint,
    status           double precision,
    param_info_id    integer,
    channel_id       integer,
    control_point_id integer
);
ALTER SEQUENCE status_element_id_seq OWNED BY status_element.id;

-- Notifications ------------------------------------------------------------

CREATE TABLE list_of_messages (
    code        text PRIMARY KEY,
    visible     boolean,
    description text
);

CREATE TABLE recommendation (
    id              integer PRIMARY KEY,
    message_code    text,
    type_message_id integer,   -- NULL: every message type
    enabled         boolean,
    description     text
);

CREATE SEQUENCE id_seq_rec AS bigint;
CREATE TABLE notification (
    id                 bigint PRIMARY KEY DEFAULT nextval('id_seq_rec'),
    source             bigint,
    gateway_id         integer,
    date_of_creation   timestamp without time zone,
    additional_info    text,
    type_message_id    integer,
    status             integer,   -- 0 active, 1 event or closed
    active_days        integer,
    organization_alias text,
    recommendation_id  integer,
    channel_id         integer,
    control_point_id   integer,
    visualization_id   integer,
    message_code       text,
    diagnostic_mode    boolean
);
ALTER SEQUENCE id_seq_rec OWNED BY notification.id;
CREATE INDEX notification_key_index ON notification (message_code, source, date_of_creation);

-- Service instances and recalculation requests -----------------------------

CREATE TABLE vsk_calculation (
    id              integer PRIMARY KEY,
    ip              text,
    lag             integer,
    sync_time       timestamp without time zone,
    last_calculated integer,
    version         text,
    settings        text   -- instance settings JSON, read only by the service
);

CREATE TABLE recalculation (
    id               serial PRIMARY KEY,
    source           bigint,
    time_start       timestamp without time zone,
    time_stop        timestamp without time zone,
    time_calculation timestamp without time zone,
    state            integer DEFAULT 1,   -- 1 waiting or paused, 2 running, 3 finished
    control          integer DEFAULT 1,   -- 1 run, 2 pause, 3 stop
    created_at       timestamp without time zone DEFAULT now()
);
