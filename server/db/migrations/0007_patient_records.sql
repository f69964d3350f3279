-- The clinical records the Patient 360 view reads, and the indexes the desk's exact look-ups
-- (duplicate screening, identity numbers) need at a million patients.

ALTER TABLE patients ADD COLUMN is_deceased boolean NOT NULL DEFAULT false;

-- Duplicate screening compares whole values (identity numbers go through patients_nid_key).
CREATE INDEX patients_phone_idx ON patients (organization_id, phone);
CREATE INDEX patient_identifications_number_idx ON patient_identifications (organization_id, id_type, id_number);
CREATE INDEX patient_visits_org_type_idx ON patient_visits (organization_id, visit_type, admitted_at DESC);
CREATE INDEX vital_signs_patient_idx ON vital_signs (patient_id, recorded_at DESC);

CREATE TABLE patient_diagnoses (
    id uuid PRIMARY KEY DEFAULT gen_random_uuid(),
    organization_id uuid NOT NULL REFERENCES organizations (id),
    patient_id uuid NOT NULL REFERENCES patients (id),
    visit_id uuid REFERENCES patient_visits (id),
    diagnosis_name text NOT NULL,
    diagnosis_type text NOT NULL DEFAULT 'PROVISIONAL',
    icd_code text,
    notes text,
    recorded_by uuid,
    recorded_at timestamptz NOT NULL DEFAULT now()
);
CREATE INDEX patient_diagnoses_patient_idx ON patient_diagnoses (patient_id, recorded_at DESC);

CREATE TABLE patient_allergies (
    id uuid PRIMARY KEY DEFAULT gen_random_uuid(),
    organization_id uuid NOT NULL REFERENCES organizations (id),
    patient_id uuid NOT NULL REFERENCES patients (id),
    allergen text NOT NULL,
    reaction text,
    severity text NOT NULL DEFAULT 'MODERATE',
    status text NOT NULL DEFAULT 'ACTIVE' CHECK (status IN ('ACTIVE', 'INACTIVE', 'RESOLVED')),
    recorded_by uuid,
    created_at timestamptz NOT NULL DEFAULT now()
);
CREATE INDEX patient_allergies_patient_idx ON patient_allergies (patient_id) WHERE status = 'ACTIVE';

CREATE TABLE clinical_alerts (
    id uuid PRIMARY KEY DEFAULT gen_random_uuid(),
    organization_id uuid NOT NULL REFERENCES organizations (id),
    patient_id uuid NOT NULL REFERENCES patients (id),
    alert_type text NOT NULL,
    message text NOT NULL,
    severity text NOT NULL DEFAULT 'WARNING',
    is_active boolean NOT NULL DEFAULT true,
    created_by uuid,
    created_at timestamptz NOT NULL DEFAULT now()
);
CREATE INDEX clinical_alerts_patient_idx ON clinical_alerts (patient_id) WHERE is_active;

-- Ward and bed ids stay plain until the bed inventory exists to reference.
CREATE TABLE patient_transfers (
    id uuid PRIMARY KEY DEFAULT gen_random_uuid(),
    organization_id uuid NOT NULL REFERENCES organizations (id),
    patient_id uuid NOT NULL REFERENCES patients (id),
    visit_id uuid REFERENCES patient_visits (id),
    from_ward_id uuid,
    to_ward_id uuid,
    from_bed_id uuid,
    to_bed_id uuid,
    reason text,
    transfer_time timestamptz NOT NULL DEFAULT now(),
    authorized_by uuid,
    created_at timestamptz NOT NULL DEFAULT now()
);
CREATE INDEX patient_transfers_visit_idx ON patient_transfers (visit_id);
CREATE INDEX patient_transfers_patient_idx ON patient_transfers (patient_id, transfer_time DESC);

CREATE TABLE patient_documents (
    id uuid PRIMARY KEY DEFAULT gen_random_uuid(),
    organization_id uuid NOT NULL REFERENCES organizations (id),
    patient_id uuid NOT NULL REFERENCES patients (id),
    visit_id uuid REFERENCES patient_visits (id),
    file_name text NOT NULL,
    file_type text,
    storage_path text,
    uploaded_by uuid,
    created_at timestamptz NOT NULL DEFAULT now()
);
CREATE INDEX patient_documents_patient_idx ON patient_documents (patient_id, created_at DESC);

DO $$
DECLARE t text;
BEGIN
    FOREACH t IN ARRAY ARRAY['patient_diagnoses', 'patient_allergies', 'clinical_alerts', 'patient_transfers',
                             'patient_documents']
    LOOP
        EXECUTE format('ALTER TABLE %I ENABLE ROW LEVEL SECURITY', t);
        EXECUTE format('CREATE POLICY %I ON %I USING (organization_id = current_org_id()) '
                       'WITH CHECK (organization_id = current_org_id())', t || '_org', t);
    END LOOP;
END $$;
