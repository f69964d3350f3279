-- The clinical sign-off of an inpatient stay, printed as the discharge certificate folder. One
-- per visit: a second discharge of the same stay is refused, never stored beside the first.

CREATE TABLE discharge_summaries (
    id uuid PRIMARY KEY DEFAULT gen_random_uuid(),
    organization_id uuid NOT NULL REFERENCES organizations (id),
    visit_id uuid NOT NULL REFERENCES patient_visits (id),
    patient_id uuid NOT NULL REFERENCES patients (id),
    created_at timestamptz NOT NULL DEFAULT now(),
    discharge_type text NOT NULL DEFAULT 'NORMAL'
        CHECK (discharge_type IN ('NORMAL', 'DOR', 'LAMA', 'REFERRED', 'DECEASED')),
    condition_at_discharge text CHECK (condition_at_discharge IN ('STABLE', 'IMPROVED', 'CRITICAL', 'EXPIRED')),
    final_diagnosis text NOT NULL CHECK (length(btrim(final_diagnosis)) >= 2),
    consultant_doctor_id uuid REFERENCES doctors (id),
    consultant_name text NOT NULL,
    consultant_designation text,
    bmdc_reg_number text,
    hospital_course text,
    -- One complaint per element, in the order the doctor wrote them; the folder prints the first four.
    presenting_features jsonb NOT NULL DEFAULT '[]' CHECK (jsonb_typeof(presenting_features) = 'array'),
    investigations_summary text,
    operation_name text,
    indication text,
    operation_date date,
    operation_time text CHECK (operation_time ~ '^([01][0-9]|2[0-3]):[0-5][0-9]$'),
    surgeon_name text,
    assistant_surgeons text,
    assistant_surgeon_1 text,
    assistant_surgeon_2 text,
    anaesthetist_name text,
    anaesthesia_type text,
    operative_findings text,
    baby_sex text CHECK (baby_sex IN ('MALE', 'FEMALE')),
    baby_weight_kg numeric(4, 2) CHECK (baby_weight_kg > 0 AND baby_weight_kg <= 10),
    baby_apgar_score text,
    baby_notes text,
    medications_schedule jsonb NOT NULL DEFAULT '[]' CHECK (jsonb_typeof(medications_schedule) = 'array'),
    rest_duration text,
    heavy_work_restriction text,
    stitch_removal_date date,
    followup_date date,
    followup_instructions text,
    discharge_advice text,
    prepared_by uuid,
    UNIQUE (visit_id)
);
CREATE INDEX discharge_summaries_org_created_idx ON discharge_summaries (organization_id, created_at DESC);

ALTER TABLE discharge_summaries ENABLE ROW LEVEL SECURITY;
CREATE POLICY discharge_summaries_org ON discharge_summaries USING (organization_id = current_org_id())
    WITH CHECK (organization_id = current_org_id());

-- A retried admission finds the visit its first submission opened.
ALTER TABLE patient_visits ADD COLUMN request_id uuid;
CREATE UNIQUE INDEX patient_visits_request_key ON patient_visits (organization_id, request_id)
    WHERE request_id IS NOT NULL;
-- The console lists the organisation's ACTIVE IPD stays, newest first.
CREATE INDEX patient_visits_active_ipd_idx ON patient_visits (organization_id, admitted_at DESC)
    WHERE visit_type = 'IPD' AND status = 'ACTIVE';
