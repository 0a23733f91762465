-- Step 1, from version 0: the shares of the sources among instances
-- (SOURCE_OWNER) and the table of the schema's version.
--
-- `calc-service -upgrade-database` runs each step in one transaction with
-- the version it reaches, as the owner of the tables; a step that fails
-- leaves the database as it was. A database on which an operator already
-- made SOURCE_OWNER by hand keeps it: the step makes only what is missing.
--
-- The service's role, whose name each plant chooses, is not named here: a
-- step grants what db/roles.sql grants on its tables to every role that may
-- insert into VSK_CALCULATION without owning it, which db/roles.sql grants
-- the service's role alone.

CREATE TABLE IF NOT EXISTS source_owner (
    source      bigint PRIMARY KEY,
    instance_id integer,           -- NULL: given up, waiting to be taken
    passed_to   integer NOT NULL,  -- the source's packets up to this id are dealt with
    catch_up_to integer NOT NULL   -- the owner catches up on the source's packets up to this id
);
CREATE INDEX IF NOT EXISTS source_owner_given_up_index ON source_owner (source) WHERE instance_id IS NULL;

CREATE TABLE IF NOT EXISTS schema_version (
    version    integer NOT NULL,
    applied_at timestamp without time zone NOT NULL,
    applied_by text NOT NULL,                              -- the program version, or db/schema.sql
    single     boolean PRIMARY KEY DEFAULT true CHECK (single)  -- one row only
);

DO $$
DECLARE
    service_role name;
BEGIN
    FOR service_role IN
        SELECT DISTINCT pg_get_userbyid(granted.grantee)
        FROM pg_class, aclexplode(pg_class.relacl) AS granted
        WHERE pg_class.oid = 'vsk_calculation'::regclass AND granted.privilege_type = 'INSERT'
          AND granted.grantee NOT IN (0, pg_class.relowner)
    LOOP
        EXECUTE format('GRANT SELECT, INSERT, UPDATE (instance_id, passed_to, catch_up_to) ON source_owner TO %I',
                       service_role);
        EXECUTE format('GRANT SELECT ON schema_version TO %I', service_role);
    END LOOP;
END
$$;
