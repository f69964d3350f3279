-- Role grants belong to one hospital organisation: an administrator of one hospital widens
-- what a role may do there, never in another organisation that shares the role names.
ALTER TABLE role_permissions DROP CONSTRAINT role_permissions_role_id_permission_key_key;
ALTER TABLE role_permissions ADD COLUMN organization_id uuid REFERENCES organizations (id);
ALTER TABLE role_permissions ADD COLUMN granted_by uuid REFERENCES auth_users (id) ON DELETE SET NULL;

-- Grants made before organisations were told apart keep applying where they applied.
INSERT INTO role_permissions (organization_id, role_id, permission_key, created_at)
SELECT o.id, rp.role_id, rp.permission_key, rp.created_at
FROM role_permissions rp CROSS JOIN organizations o
WHERE rp.organization_id IS NULL;
DELETE FROM role_permissions WHERE organization_id IS NULL;

ALTER TABLE role_permissions ALTER COLUMN organization_id SET NOT NULL;
ALTER TABLE role_permissions ADD CONSTRAINT role_permissions_grant_key UNIQUE (organization_id, role_id, permission_key);

ALTER TABLE role_permissions ENABLE ROW LEVEL SECURITY;
CREATE POLICY role_permissions_org ON role_permissions
    USING (organization_id = current_org_id()) WITH CHECK (organization_id = current_org_id());

-- Expired access tokens are swept; the sweep finds them by time.
CREATE INDEX auth_access_tokens_expiry_idx ON auth_access_tokens (expires_at);

-- The encounter a consultation on a Dhaka business day records into: the patient's newest open
-- OPD visit admitted that day. An open visit of an earlier day belongs to that day.
CREATE FUNCTION consultation_visit_id(p_organization_id uuid, p_patient_id uuid, p_day date) RETURNS uuid
LANGUAGE sql STABLE SET search_path = public, pg_temp AS $$
    SELECT id FROM patient_visits
    WHERE organization_id = p_organization_id AND patient_id = p_patient_id
      AND visit_type = 'OPD' AND status = 'ACTIVE'
      AND admitted_at >= (p_day::text || ' 00:00:00+06')::timestamptz
      AND admitted_at < ((p_day + 1)::text || ' 00:00:00+06')::timestamptz
    ORDER BY admitted_at DESC, created_at DESC
    LIMIT 1
$$;
