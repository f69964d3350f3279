-- The runtime role (vhms_app) reads and writes rows but owns nothing; every table is created
-- by the migration owner.
CREATE EXTENSION IF NOT EXISTS pg_trgm;
CREATE EXTENSION IF NOT EXISTS pgcrypto;

REVOKE ALL ON SCHEMA public FROM PUBLIC;
GRANT USAGE ON SCHEMA public TO vhms_app;
ALTER DEFAULT PRIVILEGES GRANT SELECT, INSERT, UPDATE, DELETE ON TABLES TO vhms_app;
ALTER DEFAULT PRIVILEGES GRANT USAGE, SELECT ON SEQUENCES TO vhms_app;
ALTER DEFAULT PRIVILEGES GRANT EXECUTE ON FUNCTIONS TO vhms_app;

CREATE TABLE organizations (
    id uuid PRIMARY KEY DEFAULT gen_random_uuid(),
    name text NOT NULL,
    code text,
    created_at timestamptz NOT NULL DEFAULT now()
);

-- The organisation the current transaction acts for; empty outside an organisation's work.
CREATE FUNCTION current_org_id() RETURNS uuid LANGUAGE sql STABLE AS
$$ SELECT nullif(current_setting('vhms.org_id', true), '')::uuid $$;
