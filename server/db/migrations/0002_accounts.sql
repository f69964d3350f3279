-- Accounts, sign-in sessions, second factors, roles and permissions.

CREATE TABLE auth_users (
    id uuid PRIMARY KEY DEFAULT gen_random_uuid(),
    email text NOT NULL CHECK (email = lower(btrim(email)) AND email <> ''),
    password_hash text NOT NULL,
    email_confirmed_at timestamptz DEFAULT now(),
    password_changed_at timestamptz NOT NULL DEFAULT now(),
    created_at timestamptz NOT NULL DEFAULT now(),
    updated_at timestamptz NOT NULL DEFAULT now()
);
CREATE UNIQUE INDEX auth_users_email_key ON auth_users (email);

CREATE TABLE profiles (
    id uuid PRIMARY KEY REFERENCES auth_users (id) ON DELETE CASCADE,
    full_name text,
    email text,
    phone text,
    employee_code text,
    organization_id uuid REFERENCES organizations (id),
    active_organization_id uuid REFERENCES organizations (id),
    is_active boolean NOT NULL DEFAULT true,
    account_status text CHECK (account_status IN ('ACTIVE', 'SUSPENDED', 'DISABLED')),
    must_change_password boolean NOT NULL DEFAULT false,
    temporary_password_set_at timestamptz,
    created_at timestamptz NOT NULL DEFAULT now(),
    updated_at timestamptz NOT NULL DEFAULT now()
);
CREATE INDEX profiles_organization_idx ON profiles (organization_id);

CREATE TABLE roles (
    id uuid PRIMARY KEY DEFAULT gen_random_uuid(),
    name text NOT NULL UNIQUE,
    description text,
    created_at timestamptz NOT NULL DEFAULT now()
);

CREATE TABLE user_roles (
    id uuid PRIMARY KEY DEFAULT gen_random_uuid(),
    user_id uuid NOT NULL REFERENCES auth_users (id) ON DELETE CASCADE,
    role_id uuid NOT NULL REFERENCES roles (id),
    organization_id uuid NOT NULL REFERENCES organizations (id),
    assigned_by uuid REFERENCES auth_users (id),
    created_at timestamptz NOT NULL DEFAULT now(),
    UNIQUE (user_id, organization_id, role_id)
);

CREATE TABLE role_permissions (
    id uuid PRIMARY KEY DEFAULT gen_random_uuid(),
    role_id uuid NOT NULL REFERENCES roles (id) ON DELETE CASCADE,
    permission_key text NOT NULL,
    created_at timestamptz NOT NULL DEFAULT now(),
    UNIQUE (role_id, permission_key)
);

-- One row per sign-in. Tokens are never stored, only their SHA-256 digests.
CREATE TABLE auth_sessions (
    id uuid PRIMARY KEY DEFAULT gen_random_uuid(),
    user_id uuid NOT NULL REFERENCES auth_users (id) ON DELETE CASCADE,
    aal text NOT NULL DEFAULT 'aal1' CHECK (aal IN ('aal1', 'aal2')),
    created_at timestamptz NOT NULL DEFAULT now(),
    last_seen_at timestamptz NOT NULL DEFAULT now(),
    expires_at timestamptz NOT NULL,
    revoked_at timestamptz,
    ip_address text,
    user_agent text
);
CREATE INDEX auth_sessions_user_idx ON auth_sessions (user_id) WHERE revoked_at IS NULL;

CREATE TABLE auth_access_tokens (
    token_hash bytea PRIMARY KEY,
    session_id uuid NOT NULL REFERENCES auth_sessions (id) ON DELETE CASCADE,
    expires_at timestamptz NOT NULL
);
CREATE INDEX auth_access_tokens_session_idx ON auth_access_tokens (session_id);

CREATE TABLE auth_refresh_tokens (
    token_hash bytea PRIMARY KEY,
    session_id uuid NOT NULL REFERENCES auth_sessions (id) ON DELETE CASCADE,
    created_at timestamptz NOT NULL DEFAULT now(),
    used_at timestamptz
);
CREATE INDEX auth_refresh_tokens_session_idx ON auth_refresh_tokens (session_id);

CREATE TABLE auth_factors (
    id uuid PRIMARY KEY DEFAULT gen_random_uuid(),
    user_id uuid NOT NULL REFERENCES auth_users (id) ON DELETE CASCADE,
    factor_type text NOT NULL DEFAULT 'totp' CHECK (factor_type = 'totp'),
    friendly_name text,
    status text NOT NULL DEFAULT 'unverified' CHECK (status IN ('unverified', 'verified')),
    secret_sealed text NOT NULL,
    last_used_step bigint NOT NULL DEFAULT 0,
    created_at timestamptz NOT NULL DEFAULT now(),
    updated_at timestamptz NOT NULL DEFAULT now()
);
CREATE INDEX auth_factors_user_idx ON auth_factors (user_id);

CREATE TABLE auth_challenges (
    id uuid PRIMARY KEY DEFAULT gen_random_uuid(),
    factor_id uuid NOT NULL REFERENCES auth_factors (id) ON DELETE CASCADE,
    session_id uuid NOT NULL REFERENCES auth_sessions (id) ON DELETE CASCADE,
    created_at timestamptz NOT NULL DEFAULT now(),
    expires_at timestamptz NOT NULL,
    verified_at timestamptz
);

-- Recovery links and PKCE authorisation codes: single use, short-lived, stored as digests.
CREATE TABLE auth_one_time_tokens (
    token_hash bytea PRIMARY KEY,
    user_id uuid NOT NULL REFERENCES auth_users (id) ON DELETE CASCADE,
    kind text NOT NULL CHECK (kind IN ('recovery', 'pkce')),
    code_challenge text,
    created_at timestamptz NOT NULL DEFAULT now(),
    expires_at timestamptz NOT NULL,
    used_at timestamptz
);
CREATE INDEX auth_one_time_tokens_user_idx ON auth_one_time_tokens (user_id);

INSERT INTO roles (name, description) VALUES
    ('super_admin', 'Full administrative & system authority'),
    ('hospital_administrator', 'Hospital operations & department manager'),
    ('accountant', 'Billing, invoices, accounts & cash collection'),
    ('doctor', 'OPD, prescriptions, clinical notes & orders'),
    ('nurse', 'Vitals, bed management & ward care'),
    ('lab_technologist', 'Diagnostic specimen tests & lab reports'),
    ('pharmacist', 'Medicine dispensing & inventory stock'),
    ('hr_payroll', 'Staff attendance, salary & rosters'),
    ('receptionist', 'Patient registration & appointment tokens'),
    ('viewer', 'Read-only dashboards and reports');
