-- What a care episode accrues before its settlement invoice: the services staff add by hand,
-- the charges waived for good, the OPD fee a visit was opened at, and the episode's discharge.

ALTER TABLE patient_visits ADD COLUMN opd_fee_snapshot numeric(14, 2) CHECK (opd_fee_snapshot >= 0);

-- Whichever desk opens an OPD visit, the fee it bills is the one in force at that moment: the
-- doctor's OPD fee, else the hospital's consultation tariff, else nothing.
CREATE FUNCTION snapshot_opd_fee() RETURNS trigger
LANGUAGE plpgsql SET search_path = public, pg_temp AS $$
BEGIN
    IF NEW.visit_type = 'OPD' AND NEW.opd_fee_snapshot IS NULL THEN
        NEW.opd_fee_snapshot := coalesce(
            (SELECT nullif(opd_fee, 0) FROM doctors
              WHERE id = NEW.doctor_id AND organization_id = NEW.organization_id),
            (SELECT price FROM hospital_service_tariffs
              WHERE organization_id = NEW.organization_id AND category = 'CONSULTATION' AND is_active AND price > 0
              ORDER BY service_name, id LIMIT 1),
            0);
    END IF;
    RETURN NEW;
END $$;

CREATE TRIGGER patient_visits_opd_fee BEFORE INSERT ON patient_visits
    FOR EACH ROW EXECUTE FUNCTION snapshot_opd_fee();

ALTER TABLE patient_care_episodes
    ADD COLUMN discharge_type text CHECK (discharge_type IN ('NORMAL', 'DOR', 'LAMA', 'REFERRED', 'DECEASED')),
    ADD COLUMN final_diagnosis text CHECK (length(final_diagnosis) <= 2000),
    ADD COLUMN hospital_course text CHECK (length(hospital_course) <= 5000),
    ADD COLUMN discharge_advice text CHECK (length(discharge_advice) <= 5000),
    ADD COLUMN followup_instructions text CHECK (length(followup_instructions) <= 5000),
    ADD COLUMN discharged_at timestamptz,
    ADD COLUMN discharged_by uuid;
CREATE INDEX patient_care_episodes_open_idx ON patient_care_episodes (organization_id, patient_id, opened_at DESC)
    WHERE status = 'OPEN';

ALTER TABLE invoices ADD COLUMN episode_id uuid REFERENCES patient_care_episodes (id);
CREATE INDEX invoices_episode_idx ON invoices (episode_id, created_at) WHERE episode_id IS NOT NULL;

CREATE TABLE episode_service_charges (
    id uuid PRIMARY KEY DEFAULT gen_random_uuid(),
    organization_id uuid NOT NULL REFERENCES organizations (id),
    episode_id uuid NOT NULL REFERENCES patient_care_episodes (id),
    patient_id uuid NOT NULL REFERENCES patients (id),
    service_category text NOT NULL CHECK (service_category IN ('PROCEDURE', 'INVESTIGATION', 'PHARMACY', 'NURSING',
        'OXYGEN', 'AMBULANCE', 'EQUIPMENT', 'MISC')),
    item_name text NOT NULL CHECK (btrim(item_name) <> '' AND length(item_name) <= 200),
    quantity numeric(10, 2) NOT NULL CHECK (quantity > 0),
    unit_price numeric(14, 2) NOT NULL CHECK (unit_price >= 0),
    notes text CHECK (length(notes) <= 500),
    created_by uuid,
    created_at timestamptz NOT NULL DEFAULT clock_timestamp(),
    updated_at timestamptz NOT NULL DEFAULT clock_timestamp()
);
CREATE INDEX episode_service_charges_episode_idx ON episode_service_charges (episode_id, created_at);

-- A waiver covers `quantity` of the reference's units (days of a stay, else the one service);
-- restoring it puts the charge back on the next settlement.
CREATE TABLE episode_service_waivers (
    id uuid PRIMARY KEY DEFAULT gen_random_uuid(),
    organization_id uuid NOT NULL REFERENCES organizations (id),
    episode_id uuid NOT NULL REFERENCES patient_care_episodes (id),
    patient_id uuid NOT NULL REFERENCES patients (id),
    reference_id text NOT NULL CHECK (btrim(reference_id) <> '' AND length(reference_id) <= 200),
    service_category text NOT NULL,
    item_name text NOT NULL CHECK (length(item_name) <= 200),
    quantity numeric(10, 2) NOT NULL CHECK (quantity > 0),
    waived_amount numeric(14, 2) NOT NULL CHECK (waived_amount >= 0),
    waiver_reason text NOT NULL CHECK (length(btrim(waiver_reason)) >= 3 AND length(waiver_reason) <= 500),
    waived_by uuid,
    waived_by_name text,
    status text NOT NULL DEFAULT 'ACTIVE' CHECK (status IN ('ACTIVE', 'RESTORED')),
    restoration_reason text CHECK (length(restoration_reason) <= 500),
    restored_by uuid,
    restored_at timestamptz,
    created_at timestamptz NOT NULL DEFAULT clock_timestamp(),
    CHECK ((status = 'RESTORED') = (restored_at IS NOT NULL))
);
CREATE UNIQUE INDEX episode_service_waivers_active_key ON episode_service_waivers (episode_id, reference_id)
    WHERE status = 'ACTIVE';

DO $$
DECLARE t text;
BEGIN
    FOREACH t IN ARRAY ARRAY['episode_service_charges', 'episode_service_waivers']
    LOOP
        EXECUTE format('ALTER TABLE %I ENABLE ROW LEVEL SECURITY', t);
        EXECUTE format('CREATE POLICY %I ON %I USING (organization_id = current_org_id()) '
                       'WITH CHECK (organization_id = current_org_id())', t || '_org', t);
    END LOOP;
END $$;
