-- Patient master records, care episodes, encounters and the clinical entries made at the desk
-- and in the chamber.

CREATE TABLE patients (
    id uuid PRIMARY KEY DEFAULT gen_random_uuid(),
    organization_id uuid NOT NULL REFERENCES organizations (id),
    patient_code text NOT NULL,
    registration_serial text,
    full_name text NOT NULL CHECK (length(btrim(full_name)) >= 2),
    phone text,
    normalized_phone text,
    alternate_phone text,
    email text,
    gender text CHECK (gender IN ('MALE', 'FEMALE', 'OTHER')),
    dob date,
    age integer CHECK (age BETWEEN 0 AND 150),
    blood_group text NOT NULL DEFAULT 'UNKNOWN'
        CHECK (blood_group IN ('UNKNOWN', 'A+', 'A-', 'B+', 'B-', 'AB+', 'AB-', 'O+', 'O-')),
    marital_status text CHECK (marital_status IN ('SINGLE', 'MARRIED', 'DIVORCED', 'WIDOWED')),
    occupation text,
    nid text,
    nid_or_birth_cert text,
    address text,
    guardian_name text,
    emergency_contact_name text,
    emergency_contact_phone text,
    emergency_contact_relation text,
    is_deleted boolean NOT NULL DEFAULT false,
    is_temporary boolean NOT NULL DEFAULT false,
    temp_identifier text,
    created_by uuid,
    created_at timestamptz NOT NULL DEFAULT now(),
    updated_at timestamptz NOT NULL DEFAULT now(),
    UNIQUE (organization_id, patient_code)
);
CREATE UNIQUE INDEX patients_serial_key ON patients (organization_id, registration_serial)
    WHERE registration_serial IS NOT NULL;
-- One living record per identity number, however it was typed.
CREATE UNIQUE INDEX patients_nid_key ON patients (organization_id, regexp_replace(nid_or_birth_cert, '\D', '', 'g'))
    WHERE NOT is_deleted AND nid_or_birth_cert IS NOT NULL AND nid_or_birth_cert <> '';
CREATE INDEX patients_org_created_idx ON patients (organization_id, created_at DESC);
CREATE INDEX patients_normalized_phone_idx ON patients (organization_id, normalized_phone);
CREATE INDEX patients_emergency_phone_idx ON patients (organization_id, emergency_contact_phone);
CREATE INDEX patients_dob_idx ON patients (organization_id, dob);
CREATE INDEX patients_name_trgm ON patients USING gin (full_name gin_trgm_ops);
CREATE INDEX patients_code_trgm ON patients USING gin (patient_code gin_trgm_ops);
CREATE INDEX patients_serial_trgm ON patients USING gin (registration_serial gin_trgm_ops);
CREATE INDEX patients_phone_trgm ON patients USING gin (phone gin_trgm_ops);
CREATE INDEX patients_normalized_phone_trgm ON patients USING gin (normalized_phone gin_trgm_ops);
CREATE INDEX patients_nid_trgm ON patients USING gin (nid_or_birth_cert gin_trgm_ops);

CREATE TABLE patient_identifications (
    id uuid PRIMARY KEY DEFAULT gen_random_uuid(),
    organization_id uuid NOT NULL REFERENCES organizations (id),
    patient_id uuid NOT NULL REFERENCES patients (id) ON DELETE CASCADE,
    id_type text NOT NULL,
    id_number text NOT NULL,
    is_verified boolean NOT NULL DEFAULT false,
    created_at timestamptz NOT NULL DEFAULT now(),
    updated_at timestamptz NOT NULL DEFAULT now(),
    UNIQUE (patient_id, id_type)
);

CREATE TABLE patient_addresses (
    id uuid PRIMARY KEY DEFAULT gen_random_uuid(),
    organization_id uuid NOT NULL REFERENCES organizations (id),
    patient_id uuid NOT NULL REFERENCES patients (id) ON DELETE CASCADE,
    address_type text NOT NULL,
    street_address text,
    district text,
    division text,
    created_at timestamptz NOT NULL DEFAULT now(),
    updated_at timestamptz NOT NULL DEFAULT now(),
    UNIQUE (patient_id, address_type)
);

CREATE TABLE patient_contacts (
    id uuid PRIMARY KEY DEFAULT gen_random_uuid(),
    organization_id uuid NOT NULL REFERENCES organizations (id),
    patient_id uuid NOT NULL REFERENCES patients (id) ON DELETE CASCADE,
    contact_name text NOT NULL,
    relationship text NOT NULL DEFAULT 'Guardian',
    phone text NOT NULL DEFAULT '',
    is_primary_emergency boolean NOT NULL DEFAULT true,
    created_at timestamptz NOT NULL DEFAULT now(),
    updated_at timestamptz NOT NULL DEFAULT now()
);
CREATE UNIQUE INDEX patient_contacts_primary_key ON patient_contacts (patient_id) WHERE is_primary_emergency;

-- One episode per intake: the frame that later billing and admissions hang on.
CREATE TABLE patient_care_episodes (
    id uuid PRIMARY KEY DEFAULT gen_random_uuid(),
    organization_id uuid NOT NULL REFERENCES organizations (id),
    patient_id uuid NOT NULL REFERENCES patients (id),
    episode_number text NOT NULL,
    status text NOT NULL DEFAULT 'OPEN' CHECK (status IN ('OPEN', 'CLOSED')),
    opened_at timestamptz NOT NULL DEFAULT now(),
    closed_at timestamptz,
    referral_agent_id uuid,
    admission_discount_amount numeric(14, 2) NOT NULL DEFAULT 0,
    admission_discount_percentage numeric(5, 2) NOT NULL DEFAULT 0,
    admission_discount_reason text,
    created_by uuid,
    created_at timestamptz NOT NULL DEFAULT now(),
    UNIQUE (organization_id, episode_number)
);
CREATE INDEX patient_care_episodes_patient_idx ON patient_care_episodes (patient_id);

CREATE TABLE patient_visits (
    id uuid PRIMARY KEY DEFAULT gen_random_uuid(),
    organization_id uuid NOT NULL REFERENCES organizations (id),
    patient_id uuid NOT NULL REFERENCES patients (id),
    episode_id uuid REFERENCES patient_care_episodes (id),
    visit_number text NOT NULL,
    visit_type text NOT NULL CHECK (visit_type IN ('OPD', 'IPD', 'EMERGENCY', 'SURGERY')),
    status text NOT NULL DEFAULT 'ACTIVE' CHECK (status IN ('ACTIVE', 'DISCHARGED')),
    department_id uuid,
    doctor_id uuid,
    chief_complaint text,
    priority text NOT NULL DEFAULT 'NORMAL' CHECK (priority IN ('NORMAL', 'URGENT', 'CRITICAL')),
    triage_priority text,
    admitted_at timestamptz NOT NULL DEFAULT now(),
    discharged_at timestamptz,
    created_by uuid,
    created_at timestamptz NOT NULL DEFAULT now(),
    UNIQUE (organization_id, visit_number)
);
CREATE INDEX patient_visits_patient_idx ON patient_visits (patient_id, status, admitted_at DESC);

CREATE TABLE vital_signs (
    id uuid PRIMARY KEY DEFAULT gen_random_uuid(),
    organization_id uuid NOT NULL REFERENCES organizations (id),
    patient_id uuid REFERENCES patients (id),
    visit_id uuid NOT NULL REFERENCES patient_visits (id),
    systolic_bp integer CHECK (systolic_bp BETWEEN 40 AND 300),
    diastolic_bp integer,
    pulse_rate integer,
    temperature_c numeric(4, 1) CHECK (temperature_c BETWEEN 30 AND 45),
    respiratory_rate integer,
    spo2_pct integer,
    weight_kg numeric(6, 2),
    height_cm numeric(6, 2),
    recorded_by uuid,
    recorded_at timestamptz NOT NULL DEFAULT now()
);
CREATE INDEX vital_signs_visit_idx ON vital_signs (visit_id);

CREATE TABLE clinical_notes (
    id uuid PRIMARY KEY DEFAULT gen_random_uuid(),
    organization_id uuid NOT NULL REFERENCES organizations (id),
    patient_id uuid NOT NULL REFERENCES patients (id),
    visit_id uuid REFERENCES patient_visits (id),
    note_type text NOT NULL,
    note_content text NOT NULL,
    author_id uuid,
    author_name text,
    created_at timestamptz NOT NULL DEFAULT now()
);
CREATE INDEX clinical_notes_patient_idx ON clinical_notes (patient_id, created_at DESC);

DO $$
DECLARE t text;
BEGIN
    FOREACH t IN ARRAY ARRAY['patients', 'patient_identifications', 'patient_addresses', 'patient_contacts',
                             'patient_care_episodes', 'patient_visits', 'vital_signs', 'clinical_notes']
    LOOP
        EXECUTE format('ALTER TABLE %I ENABLE ROW LEVEL SECURITY', t);
        EXECUTE format('CREATE POLICY %I ON %I USING (organization_id = current_org_id()) '
                       'WITH CHECK (organization_id = current_org_id())', t || '_org', t);
    END LOOP;
END $$;
