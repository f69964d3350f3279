-- Wards, beds and cabins, and the assignments that put a patient into one of them. Only the
-- bed-claim code opens or closes an assignment; the partial unique indexes are the last word
-- when two desks race for the same unit or the same patient.

CREATE TABLE wards (
    id uuid PRIMARY KEY DEFAULT gen_random_uuid(),
    organization_id uuid NOT NULL REFERENCES organizations (id),
    name text NOT NULL,
    ward_type text NOT NULL DEFAULT 'GENERAL',
    floor_number text NOT NULL DEFAULT '',
    total_beds integer NOT NULL DEFAULT 0 CHECK (total_beds >= 0),
    created_at timestamptz NOT NULL DEFAULT now(),
    UNIQUE (organization_id, name),
    UNIQUE (organization_id, id)
);

CREATE TABLE bed_types (
    id uuid PRIMARY KEY DEFAULT gen_random_uuid(),
    organization_id uuid NOT NULL REFERENCES organizations (id),
    name text NOT NULL,
    daily_rate numeric(14, 2) NOT NULL DEFAULT 0 CHECK (daily_rate >= 0),
    created_at timestamptz NOT NULL DEFAULT now(),
    UNIQUE (organization_id, name),
    UNIQUE (organization_id, id)
);

-- A ward or type of another organisation cannot be referred to: the keys carry the organisation.
CREATE TABLE beds (
    id uuid PRIMARY KEY DEFAULT gen_random_uuid(),
    organization_id uuid NOT NULL REFERENCES organizations (id),
    ward_id uuid,
    bed_type_id uuid,
    bed_type text NOT NULL DEFAULT 'General',
    bed_number text NOT NULL CHECK (btrim(bed_number) <> ''),
    daily_rate numeric(14, 2) CHECK (daily_rate >= 0),
    status text NOT NULL DEFAULT 'VACANT' CHECK (status IN ('VACANT', 'OCCUPIED', 'CLEANING', 'MAINTENANCE')),
    is_active boolean NOT NULL DEFAULT true,
    -- Plain until the critical care units exist to reference.
    critical_care_unit_id uuid,
    created_at timestamptz NOT NULL DEFAULT now(),
    updated_at timestamptz NOT NULL DEFAULT now(),
    UNIQUE (organization_id, id),
    FOREIGN KEY (organization_id, ward_id) REFERENCES wards (organization_id, id),
    FOREIGN KEY (organization_id, bed_type_id) REFERENCES bed_types (organization_id, id),
    -- A retired bed is out of use for good until it is brought back.
    CHECK (is_active OR status = 'MAINTENANCE')
);
CREATE UNIQUE INDEX beds_number_key ON beds (organization_id, bed_number) WHERE is_active;
CREATE INDEX beds_ward_idx ON beds (ward_id);

CREATE TABLE cabins (
    id uuid PRIMARY KEY DEFAULT gen_random_uuid(),
    organization_id uuid NOT NULL REFERENCES organizations (id),
    cabin_number text NOT NULL CHECK (btrim(cabin_number) <> ''),
    cabin_type text NOT NULL DEFAULT 'AC_DELUXE' CHECK (cabin_type IN ('AC_DELUXE', 'VIP_SUITE', 'NON_AC_STANDARD')),
    floor_number text NOT NULL DEFAULT '5th Floor',
    daily_rate numeric(14, 2) CHECK (daily_rate >= 0),
    status text NOT NULL DEFAULT 'VACANT' CHECK (status IN ('VACANT', 'OCCUPIED', 'CLEANING', 'MAINTENANCE')),
    amenities text NOT NULL DEFAULT 'AC, TV, Attached Bath',
    is_active boolean NOT NULL DEFAULT true,
    created_at timestamptz NOT NULL DEFAULT now(),
    updated_at timestamptz NOT NULL DEFAULT now(),
    UNIQUE (organization_id, id),
    CHECK (is_active OR status = 'MAINTENANCE')
);
CREATE UNIQUE INDEX cabins_number_key ON cabins (organization_id, cabin_number) WHERE is_active;

CREATE TABLE bed_assignments (
    id uuid PRIMARY KEY DEFAULT gen_random_uuid(),
    organization_id uuid NOT NULL REFERENCES organizations (id),
    visit_id uuid REFERENCES patient_visits (id),
    patient_id uuid NOT NULL REFERENCES patients (id),
    bed_id uuid,
    cabin_id uuid,
    daily_charge numeric(14, 2) NOT NULL DEFAULT 0 CHECK (daily_charge >= 0),
    status text NOT NULL DEFAULT 'ACTIVE' CHECK (status IN ('ACTIVE', 'VACATED', 'TRANSFERRED')),
    assigned_by uuid,
    assigned_at timestamptz NOT NULL DEFAULT now(),
    -- When the patient left the unit, whichever way; a transfer also stamps discharged_at.
    vacated_at timestamptz,
    discharged_at timestamptz,
    vacated_by uuid,
    notes text,
    -- A retried submission finds its first result through this.
    request_id uuid,
    created_at timestamptz NOT NULL DEFAULT now(),
    FOREIGN KEY (organization_id, bed_id) REFERENCES beds (organization_id, id),
    FOREIGN KEY (organization_id, cabin_id) REFERENCES cabins (organization_id, id),
    CHECK ((bed_id IS NULL) <> (cabin_id IS NULL)),
    CHECK ((status = 'ACTIVE') = (vacated_at IS NULL))
);
CREATE UNIQUE INDEX bed_assignments_active_bed_key ON bed_assignments (bed_id) WHERE status = 'ACTIVE';
CREATE UNIQUE INDEX bed_assignments_active_cabin_key ON bed_assignments (cabin_id) WHERE status = 'ACTIVE';
CREATE UNIQUE INDEX bed_assignments_active_patient_key ON bed_assignments (patient_id) WHERE status = 'ACTIVE';
CREATE UNIQUE INDEX bed_assignments_request_key ON bed_assignments (organization_id, request_id)
    WHERE request_id IS NOT NULL;
CREATE INDEX bed_assignments_org_active_idx ON bed_assignments (organization_id) WHERE status = 'ACTIVE';
CREATE INDEX bed_assignments_visit_idx ON bed_assignments (visit_id);
CREATE INDEX bed_assignments_bed_idx ON bed_assignments (bed_id);
CREATE INDEX bed_assignments_cabin_idx ON bed_assignments (cabin_id);

-- What the board's admission dialog records about the stay.
ALTER TABLE patient_visits ADD COLUMN admission_type text;
ALTER TABLE patient_visits ADD COLUMN consultant_name text;

ALTER TABLE patient_transfers ADD COLUMN from_cabin_id uuid REFERENCES cabins (id);
ALTER TABLE patient_transfers ADD COLUMN to_cabin_id uuid REFERENCES cabins (id);
ALTER TABLE patient_transfers ADD COLUMN doctor_id uuid REFERENCES doctors (id);
ALTER TABLE patient_transfers ADD COLUMN doctor_name text;
ALTER TABLE patient_transfers ADD COLUMN request_id uuid;
ALTER TABLE patient_transfers ADD FOREIGN KEY (from_ward_id) REFERENCES wards (id);
ALTER TABLE patient_transfers ADD FOREIGN KEY (to_ward_id) REFERENCES wards (id);
ALTER TABLE patient_transfers ADD FOREIGN KEY (from_bed_id) REFERENCES beds (id);
ALTER TABLE patient_transfers ADD FOREIGN KEY (to_bed_id) REFERENCES beds (id);
CREATE UNIQUE INDEX patient_transfers_request_key ON patient_transfers (organization_id, request_id)
    WHERE request_id IS NOT NULL;
CREATE INDEX patient_transfers_from_bed_idx ON patient_transfers (from_bed_id);
CREATE INDEX patient_transfers_to_bed_idx ON patient_transfers (to_bed_id);
CREATE INDEX patient_transfers_from_cabin_idx ON patient_transfers (from_cabin_id);
CREATE INDEX patient_transfers_to_cabin_idx ON patient_transfers (to_cabin_id);

DO $$
DECLARE t text;
BEGIN
    FOREACH t IN ARRAY ARRAY['wards', 'bed_types', 'beds', 'cabins', 'bed_assignments']
    LOOP
        EXECUTE format('ALTER TABLE %I ENABLE ROW LEVEL SECURITY', t);
        EXECUTE format('CREATE POLICY %I ON %I USING (organization_id = current_org_id()) '
                       'WITH CHECK (organization_id = current_org_id())', t || '_org', t);
    END LOOP;
END $$;
