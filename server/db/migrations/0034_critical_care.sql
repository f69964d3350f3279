-- Critical care units, their admissions, bedside observations and the alerts the early-warning
-- rule raises. A unit's beds are rows of `beds`, taken and given back only by the bed-claim code.

CREATE TABLE critical_care_units (
    id uuid PRIMARY KEY DEFAULT gen_random_uuid(),
    organization_id uuid NOT NULL REFERENCES organizations (id),
    unit_name text NOT NULL CHECK (btrim(unit_name) <> ''),
    unit_type text NOT NULL CHECK (unit_type IN ('ICU', 'ICCU', 'CCU', 'SICU', 'MICU', 'PICU')),
    floor text NOT NULL DEFAULT '3rd Floor',
    total_beds integer NOT NULL DEFAULT 1 CHECK (total_beds >= 0),
    daily_charge numeric(14, 2) NOT NULL DEFAULT 8000 CHECK (daily_charge >= 0),
    -- False for a unit that records still name, so it could not be deleted.
    is_active boolean NOT NULL DEFAULT true,
    created_at timestamptz NOT NULL DEFAULT now(),
    updated_at timestamptz NOT NULL DEFAULT now(),
    UNIQUE (organization_id, id)
);
CREATE INDEX critical_care_units_org_idx ON critical_care_units (organization_id, unit_type);

ALTER TABLE beds ADD FOREIGN KEY (organization_id, critical_care_unit_id)
    REFERENCES critical_care_units (organization_id, id);
CREATE INDEX beds_critical_care_unit_idx ON beds (critical_care_unit_id);
-- Who lies in the bed since when, kept by the trigger below for every path that fills or frees it.
ALTER TABLE beds ADD COLUMN admitted_at timestamptz;
ALTER TABLE beds ADD COLUMN patient_name text;

CREATE TABLE critical_care_admissions (
    id uuid PRIMARY KEY DEFAULT gen_random_uuid(),
    organization_id uuid NOT NULL REFERENCES organizations (id),
    patient_id uuid NOT NULL REFERENCES patients (id),
    unit_id uuid NOT NULL,
    bed_id uuid NOT NULL,
    bed_number text NOT NULL,
    bed_assignment_id uuid NOT NULL REFERENCES bed_assignments (id),
    visit_id uuid NOT NULL REFERENCES patient_visits (id),
    initial_diagnosis text NOT NULL,
    ventilator_required boolean NOT NULL DEFAULT false,
    admitting_doctor_id uuid,
    -- The unit's charge when the patient came in; episode billing reads it.
    daily_charge numeric(14, 2) NOT NULL CHECK (daily_charge >= 0),
    status text NOT NULL DEFAULT 'admitted' CHECK (status IN ('admitted', 'transferred', 'discharged')),
    notes text,
    final_diagnosis text,
    destination text,
    clinical_notes text,
    discharged_by uuid,
    admission_time timestamptz NOT NULL DEFAULT now(),
    discharge_time timestamptz,
    request_id uuid,
    created_at timestamptz NOT NULL DEFAULT now(),
    UNIQUE (organization_id, id),
    FOREIGN KEY (organization_id, unit_id) REFERENCES critical_care_units (organization_id, id),
    FOREIGN KEY (organization_id, bed_id) REFERENCES beds (organization_id, id),
    CHECK ((status = 'admitted') = (discharge_time IS NULL))
);
CREATE UNIQUE INDEX critical_care_admissions_active_bed_key ON critical_care_admissions (bed_id)
    WHERE status = 'admitted';
CREATE UNIQUE INDEX critical_care_admissions_request_key ON critical_care_admissions (organization_id, request_id)
    WHERE request_id IS NOT NULL;
CREATE INDEX critical_care_admissions_org_active_idx ON critical_care_admissions (organization_id, admission_time DESC)
    WHERE status = 'admitted';
CREATE INDEX critical_care_admissions_unit_idx ON critical_care_admissions (unit_id);
CREATE INDEX critical_care_admissions_assignment_idx ON critical_care_admissions (bed_assignment_id);

CREATE TABLE critical_care_observations (
    id uuid PRIMARY KEY DEFAULT gen_random_uuid(),
    organization_id uuid NOT NULL REFERENCES organizations (id),
    admission_id uuid NOT NULL,
    recorded_by uuid,
    recorded_at timestamptz NOT NULL DEFAULT now(),
    systolic_bp integer CHECK (systolic_bp BETWEEN 40 AND 300),
    diastolic_bp integer CHECK (diastolic_bp BETWEEN 20 AND 200),
    heart_rate integer CHECK (heart_rate BETWEEN 20 AND 300),
    spo2 integer CHECK (spo2 BETWEEN 40 AND 100),
    fio2 integer CHECK (fio2 BETWEEN 21 AND 100),
    gcs_score integer CHECK (gcs_score BETWEEN 3 AND 15),
    clinical_notes text,
    fluid_intake_ml integer NOT NULL DEFAULT 0,
    urine_output_ml integer NOT NULL DEFAULT 0,
    UNIQUE (organization_id, id),
    FOREIGN KEY (organization_id, admission_id) REFERENCES critical_care_admissions (organization_id, id)
);
CREATE INDEX critical_care_observations_admission_idx ON critical_care_observations (admission_id, recorded_at DESC);

CREATE TABLE critical_care_alerts (
    id uuid PRIMARY KEY DEFAULT gen_random_uuid(),
    organization_id uuid NOT NULL REFERENCES organizations (id),
    admission_id uuid NOT NULL,
    observation_id uuid NOT NULL,
    level text NOT NULL CHECK (level IN ('CRITICAL', 'HIGH')),
    alert_text text NOT NULL,
    status text NOT NULL DEFAULT 'TRIGGERED' CHECK (status IN ('TRIGGERED', 'ACKNOWLEDGED', 'REVIEWED', 'RESOLVED')),
    acknowledged_by uuid,
    acknowledged_at timestamptz,
    reviewed_by uuid,
    reviewed_at timestamptz,
    resolved_by uuid,
    resolved_at timestamptz,
    created_at timestamptz NOT NULL DEFAULT now(),
    FOREIGN KEY (organization_id, admission_id) REFERENCES critical_care_admissions (organization_id, id),
    FOREIGN KEY (organization_id, observation_id) REFERENCES critical_care_observations (organization_id, id)
);
CREATE INDEX critical_care_alerts_admission_idx ON critical_care_alerts (admission_id, created_at DESC);

-- Whichever path fills or frees a bed (the unit's own discharge, the board's vacate or transfer,
-- the ward console's discharge), the bed's occupant columns follow, and a critical care stay in
-- it ends with the assignment in the same transaction.
CREATE FUNCTION follow_bed_assignment() RETURNS trigger
LANGUAGE plpgsql SET search_path = public, pg_temp AS $$
BEGIN
    IF NEW.bed_id IS NULL THEN
        RETURN NULL;
    END IF;
    IF NEW.status = 'ACTIVE' THEN
        UPDATE beds SET admitted_at = NEW.assigned_at,
                        patient_name = (SELECT full_name FROM patients WHERE id = NEW.patient_id)
         WHERE id = NEW.bed_id;
    ELSE
        UPDATE beds SET admitted_at = NULL, patient_name = NULL WHERE id = NEW.bed_id;
        UPDATE critical_care_admissions
           SET status = CASE WHEN NEW.status = 'TRANSFERRED' THEN 'transferred' ELSE 'discharged' END,
               discharge_time = coalesce(NEW.vacated_at, now()),
               discharged_by = NEW.vacated_by
         WHERE bed_assignment_id = NEW.id AND status = 'admitted';
    END IF;
    RETURN NULL;
END $$;

CREATE TRIGGER bed_assignments_follow AFTER INSERT OR UPDATE OF status ON bed_assignments
    FOR EACH ROW EXECUTE FUNCTION follow_bed_assignment();

DO $$
DECLARE t text;
BEGIN
    FOREACH t IN ARRAY ARRAY['critical_care_units', 'critical_care_admissions', 'critical_care_observations',
                             'critical_care_alerts']
    LOOP
        EXECUTE format('ALTER TABLE %I ENABLE ROW LEVEL SECURITY', t);
        EXECUTE format('CREATE POLICY %I ON %I USING (organization_id = current_org_id()) '
                       'WITH CHECK (organization_id = current_org_id())', t || '_org', t);
    END LOOP;
END $$;
