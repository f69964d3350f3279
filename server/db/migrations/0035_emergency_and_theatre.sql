-- How an emergency visit ended: taken over by an admission (ward, critical care, theatre) or
-- closed at the casualty desk. Only open emergency visits stay on the console and the board.
ALTER TABLE patient_visits ADD COLUMN disposition text CHECK (disposition IN (
    'ADMITTED_IPD', 'ADMITTED_CRITICAL_CARE', 'ADMITTED_THEATRE',
    'DISCHARGED_HOME', 'REFERRED_OUT', 'LEFT_AGAINST_ADVICE', 'DIED'));
ALTER TABLE patient_visits ADD COLUMN disposition_notes text;
ALTER TABLE patient_visits ADD COLUMN disposed_by uuid;
CREATE INDEX patient_visits_open_emergency_idx ON patient_visits (organization_id, created_at DESC)
    WHERE visit_type = 'EMERGENCY' AND status = 'ACTIVE';

-- Operating theatres and their bookings. Two live bookings of one room never overlap: the
-- exclusion constraint is the last word when two desks book the same slot.
CREATE EXTENSION IF NOT EXISTS btree_gist;

CREATE TABLE ot_rooms (
    id uuid PRIMARY KEY DEFAULT gen_random_uuid(),
    organization_id uuid NOT NULL REFERENCES organizations (id),
    room_number text NOT NULL CHECK (btrim(room_number) <> ''),
    room_name text NOT NULL,
    is_major_ot boolean NOT NULL DEFAULT true,
    status text NOT NULL DEFAULT 'AVAILABLE' CHECK (status IN ('AVAILABLE', 'IN_SURGERY', 'STERILIZING')),
    created_at timestamptz NOT NULL DEFAULT now(),
    UNIQUE (organization_id, room_number),
    UNIQUE (organization_id, id)
);

CREATE TABLE ot_bookings (
    id uuid PRIMARY KEY DEFAULT gen_random_uuid(),
    organization_id uuid NOT NULL REFERENCES organizations (id),
    visit_id uuid NOT NULL REFERENCES patient_visits (id),
    ot_room_id uuid NOT NULL,
    procedure_name text NOT NULL CHECK (btrim(procedure_name) <> ''),
    lead_surgeon_id uuid NOT NULL,
    anesthetist_id uuid REFERENCES doctors (id),
    anesthesia_type text NOT NULL DEFAULT 'GENERAL'
        CHECK (anesthesia_type IN ('GENERAL', 'SPINAL', 'EPIDURAL', 'LOCAL', 'SEDATION')),
    scheduled_start timestamptz NOT NULL,
    scheduled_end timestamptz NOT NULL,
    ot_charge numeric(14, 2) NOT NULL DEFAULT 5000 CHECK (ot_charge >= 0),
    status text NOT NULL DEFAULT 'SCHEDULED' CHECK (status IN ('SCHEDULED', 'IN_SURGERY', 'COMPLETED', 'CANCELLED')),
    started_at timestamptz,
    finished_at timestamptz,
    created_by uuid,
    created_at timestamptz NOT NULL DEFAULT now(),
    CHECK (scheduled_end > scheduled_start),
    FOREIGN KEY (organization_id, ot_room_id) REFERENCES ot_rooms (organization_id, id),
    CONSTRAINT ot_bookings_lead_surgeon_id_fkey FOREIGN KEY (lead_surgeon_id) REFERENCES doctors (id),
    CONSTRAINT ot_bookings_no_overlap EXCLUDE USING gist (
        ot_room_id WITH =, tstzrange(scheduled_start, scheduled_end, '[)') WITH &&)
        WHERE (status IN ('SCHEDULED', 'IN_SURGERY'))
);
CREATE INDEX ot_bookings_org_start_idx ON ot_bookings (organization_id, scheduled_start DESC);
CREATE INDEX ot_bookings_visit_idx ON ot_bookings (visit_id);
CREATE INDEX ot_bookings_surgeon_idx ON ot_bookings (lead_surgeon_id);

CREATE TABLE daycare_admissions (
    id uuid PRIMARY KEY DEFAULT gen_random_uuid(),
    organization_id uuid NOT NULL REFERENCES organizations (id),
    admission_number text NOT NULL,
    patient_id uuid NOT NULL REFERENCES patients (id),
    procedure_name text NOT NULL,
    admitted_at timestamptz NOT NULL DEFAULT now(),
    status text NOT NULL DEFAULT 'ADMITTED' CHECK (status IN ('ADMITTED', 'DISCHARGED')),
    created_at timestamptz NOT NULL DEFAULT now(),
    UNIQUE (organization_id, admission_number)
);
CREATE INDEX daycare_admissions_org_idx ON daycare_admissions (organization_id, admitted_at DESC);

DO $$
DECLARE t text;
BEGIN
    FOREACH t IN ARRAY ARRAY['ot_rooms', 'ot_bookings', 'daycare_admissions']
    LOOP
        EXECUTE format('ALTER TABLE %I ENABLE ROW LEVEL SECURITY', t);
        EXECUTE format('CREATE POLICY %I ON %I USING (organization_id = current_org_id()) '
                       'WITH CHECK (organization_id = current_org_id())', t || '_org', t);
    END LOOP;
END $$;
