-- Electronic prescriptions: the header a doctor signs and its numbered medicines.

CREATE TABLE prescriptions (
    id uuid PRIMARY KEY DEFAULT gen_random_uuid(),
    organization_id uuid NOT NULL REFERENCES organizations (id),
    prescription_number text NOT NULL,
    patient_id uuid NOT NULL REFERENCES patients (id),
    doctor_id uuid NOT NULL REFERENCES doctors (id),
    visit_id uuid REFERENCES patient_visits (id),
    chief_complaints text,
    clinical_findings text,
    diagnosis text NOT NULL CHECK (btrim(diagnosis) <> ''),
    investigation_advice text,
    general_advice text,
    followup_date date,
    -- The page's key for one submission: a repeated request returns the stored prescription.
    request_id uuid,
    created_by uuid,
    created_at timestamptz NOT NULL DEFAULT now(),
    UNIQUE (organization_id, prescription_number)
);
CREATE UNIQUE INDEX prescriptions_request_key ON prescriptions (organization_id, request_id)
    WHERE request_id IS NOT NULL;
CREATE INDEX prescriptions_org_created_idx ON prescriptions (organization_id, created_at DESC);
CREATE INDEX prescriptions_patient_idx ON prescriptions (patient_id, created_at DESC);

CREATE TABLE prescription_items (
    id uuid PRIMARY KEY DEFAULT gen_random_uuid(),
    organization_id uuid NOT NULL REFERENCES organizations (id),
    prescription_id uuid NOT NULL REFERENCES prescriptions (id) ON DELETE CASCADE,
    medicine_name text NOT NULL CHECK (btrim(medicine_name) <> ''),
    generic_name text,
    dosage_pattern text NOT NULL CHECK (btrim(dosage_pattern) <> ''),
    duration text NOT NULL CHECK (btrim(duration) <> ''),
    meal_instruction text NOT NULL DEFAULT 'After meal',
    special_notes text,
    display_order integer NOT NULL CHECK (display_order > 0),
    UNIQUE (prescription_id, display_order)
);

DO $$
DECLARE t text;
BEGIN
    FOREACH t IN ARRAY ARRAY['prescriptions', 'prescription_items']
    LOOP
        EXECUTE format('ALTER TABLE %I ENABLE ROW LEVEL SECURITY', t);
        EXECUTE format('CREATE POLICY %I ON %I USING (organization_id = current_org_id()) '
                       'WITH CHECK (organization_id = current_org_id())', t || '_org', t);
    END LOOP;
END $$;
