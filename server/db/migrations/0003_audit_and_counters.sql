-- The audit trail and per-organisation business number counters.

-- The user a transaction acts for; empty for anonymous and operator work.
CREATE FUNCTION current_app_user_id() RETURNS uuid LANGUAGE sql STABLE AS
$$ SELECT nullif(current_setting('vhms.user_id', true), '')::uuid $$;

CREATE TABLE audit_logs (
    id uuid PRIMARY KEY DEFAULT gen_random_uuid(),
    organization_id uuid NOT NULL REFERENCES organizations (id),
    user_id uuid,
    action text NOT NULL,
    module text NOT NULL,
    entity_type text NOT NULL,
    entity_id text,
    old_values jsonb,
    new_values jsonb,
    ip_address text,
    user_agent text,
    created_at timestamptz NOT NULL DEFAULT clock_timestamp()
);
CREATE INDEX audit_logs_org_created_idx ON audit_logs (organization_id, created_at DESC);
CREATE INDEX audit_logs_entity_id_trgm ON audit_logs USING gin (entity_id gin_trgm_ops);
CREATE INDEX audit_logs_entity_type_trgm ON audit_logs USING gin (entity_type gin_trgm_ops);
-- Append-only for the service.
REVOKE UPDATE, DELETE, TRUNCATE ON audit_logs FROM vhms_app;

ALTER TABLE audit_logs ENABLE ROW LEVEL SECURITY;
CREATE POLICY audit_logs_org ON audit_logs
    USING (organization_id = current_org_id()) WITH CHECK (organization_id = current_org_id());

-- Invoice, receipt, token, visit and voucher numbers: one row per organisation, series and
-- scope (a day, a doctor and day, ...), incremented under its row lock.
CREATE TABLE business_counters (
    organization_id uuid NOT NULL REFERENCES organizations (id),
    series text NOT NULL,
    scope text NOT NULL DEFAULT '',
    last_value bigint NOT NULL,
    PRIMARY KEY (organization_id, series, scope)
);
ALTER TABLE business_counters ENABLE ROW LEVEL SECURITY;
CREATE POLICY business_counters_org ON business_counters
    USING (organization_id = current_org_id()) WITH CHECK (organization_id = current_org_id());

ALTER TABLE organizations ENABLE ROW LEVEL SECURITY;
CREATE POLICY organizations_visible ON organizations
    USING (id = current_org_id()
           OR id IN (SELECT organization_id FROM user_roles WHERE user_id = current_app_user_id()));
