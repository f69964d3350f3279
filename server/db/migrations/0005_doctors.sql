-- Departments, the doctor roster and weekly chamber sessions.

CREATE TABLE departments (
    id uuid PRIMARY KEY DEFAULT gen_random_uuid(),
    organization_id uuid NOT NULL REFERENCES organizations (id),
    name text NOT NULL,
    slug text,
    description text,
    is_active boolean NOT NULL DEFAULT true,
    created_at timestamptz NOT NULL DEFAULT now(),
    UNIQUE (organization_id, name)
);

CREATE TABLE doctors (
    id uuid PRIMARY KEY DEFAULT gen_random_uuid(),
    organization_id uuid NOT NULL REFERENCES organizations (id),
    department_id uuid REFERENCES departments (id),
    full_name text NOT NULL,
    specialization text NOT NULL,
    bmdc_reg_number text NOT NULL,
    degrees text NOT NULL DEFAULT 'MBBS',
    designation text NOT NULL DEFAULT 'Medical Officer',
    phone text,
    opd_fee numeric(14, 2) NOT NULL DEFAULT 0 CHECK (opd_fee >= 0),
    room_number text NOT NULL DEFAULT '',
    avatar_url text,
    public_bio text,
    is_active boolean NOT NULL DEFAULT true,
    created_at timestamptz NOT NULL DEFAULT now(),
    updated_at timestamptz NOT NULL DEFAULT now()
);
CREATE INDEX doctors_org_active_idx ON doctors (organization_id, is_active, full_name);

CREATE TABLE doctor_schedules (
    id uuid PRIMARY KEY DEFAULT gen_random_uuid(),
    organization_id uuid NOT NULL REFERENCES organizations (id),
    doctor_id uuid NOT NULL REFERENCES doctors (id),
    day_of_week text NOT NULL
        CHECK (day_of_week IN ('SUNDAY', 'MONDAY', 'TUESDAY', 'WEDNESDAY', 'THURSDAY', 'FRIDAY', 'SATURDAY')),
    start_time text NOT NULL CHECK (start_time ~ '^([01][0-9]|2[0-3]):[0-5][0-9]$'),
    end_time text NOT NULL CHECK (end_time ~ '^([01][0-9]|2[0-3]):[0-5][0-9]$'),
    max_tokens integer NOT NULL DEFAULT 30 CHECK (max_tokens > 0),
    room_number text NOT NULL DEFAULT '',
    is_active boolean NOT NULL DEFAULT true,
    avg_consultation_minutes integer NOT NULL DEFAULT 10,
    created_at timestamptz NOT NULL DEFAULT now(),
    CHECK (end_time > start_time)
);
CREATE INDEX doctor_schedules_doctor_idx ON doctor_schedules (doctor_id, is_active);

ALTER TABLE patient_visits ADD FOREIGN KEY (department_id) REFERENCES departments (id);
ALTER TABLE patient_visits ADD FOREIGN KEY (doctor_id) REFERENCES doctors (id);

DO $$
DECLARE t text;
BEGIN
    FOREACH t IN ARRAY ARRAY['departments', 'doctors', 'doctor_schedules']
    LOOP
        EXECUTE format('ALTER TABLE %I ENABLE ROW LEVEL SECURITY', t);
        EXECUTE format('CREATE POLICY %I ON %I USING (organization_id = current_org_id()) '
                       'WITH CHECK (organization_id = current_org_id())', t || '_org', t);
    END LOOP;
END $$;

-- What anonymous pages may know of departments: only the hospital's active ones, chosen by
-- the service's public actions through the organisation they act for.
CREATE VIEW public_departments_view WITH (security_invoker = true) AS
    SELECT id, organization_id, name, coalesce(slug, lower(regexp_replace(name, '[^A-Za-z0-9]+', '-', 'g'))) AS slug,
           description
    FROM departments WHERE is_active;
