-- Bookings, their tokens and the OPD waiting queue.

CREATE TABLE appointments (
    id uuid PRIMARY KEY DEFAULT gen_random_uuid(),
    organization_id uuid NOT NULL REFERENCES organizations (id),
    patient_id uuid NOT NULL REFERENCES patients (id),
    doctor_id uuid NOT NULL REFERENCES doctors (id),
    schedule_id uuid REFERENCES doctor_schedules (id),
    appointment_date date NOT NULL,
    token_number integer NOT NULL CHECK (token_number > 0),
    status text NOT NULL DEFAULT 'WAITING' CHECK (status IN ('WAITING', 'IN_CHAMBER', 'COMPLETED', 'NO_SHOW')),
    source text NOT NULL DEFAULT 'WALKIN',
    notes text,
    created_by uuid,
    created_at timestamptz NOT NULL DEFAULT now(),
    updated_at timestamptz NOT NULL DEFAULT now()
);
-- Backs the token counter: one number per doctor per business day.
CREATE UNIQUE INDEX appointments_token_key ON appointments (organization_id, doctor_id, appointment_date, token_number);
CREATE INDEX appointments_patient_idx ON appointments (patient_id);

CREATE TABLE waiting_queue (
    id uuid PRIMARY KEY DEFAULT gen_random_uuid(),
    organization_id uuid NOT NULL REFERENCES organizations (id),
    appointment_id uuid NOT NULL UNIQUE REFERENCES appointments (id),
    doctor_id uuid NOT NULL REFERENCES doctors (id),
    room_number text NOT NULL DEFAULT '',
    token_number integer NOT NULL,
    queue_status text NOT NULL DEFAULT 'WAITING'
        CHECK (queue_status IN ('WAITING', 'CALLED', 'IN_ROOM', 'COMPLETED', 'SKIPPED')),
    called_at timestamptz,
    started_at timestamptz,
    finished_at timestamptz,
    created_at timestamptz NOT NULL DEFAULT now()
);
CREATE INDEX waiting_queue_live_idx ON waiting_queue (organization_id, token_number)
    WHERE queue_status IN ('WAITING', 'CALLED', 'IN_ROOM');
CREATE INDEX waiting_queue_doctor_idx ON waiting_queue (organization_id, doctor_id, queue_status);

CREATE TABLE token_calls (
    id uuid PRIMARY KEY DEFAULT gen_random_uuid(),
    organization_id uuid NOT NULL REFERENCES organizations (id),
    waiting_queue_id uuid NOT NULL REFERENCES waiting_queue (id),
    called_by uuid,
    called_at timestamptz NOT NULL DEFAULT now()
);
CREATE INDEX token_calls_queue_idx ON token_calls (waiting_queue_id);

DO $$
DECLARE t text;
BEGIN
    FOREACH t IN ARRAY ARRAY['appointments', 'waiting_queue', 'token_calls']
    LOOP
        EXECUTE format('ALTER TABLE %I ENABLE ROW LEVEL SECURITY', t);
        EXECUTE format('CREATE POLICY %I ON %I USING (organization_id = current_org_id()) '
                       'WITH CHECK (organization_id = current_org_id())', t || '_org', t);
    END LOOP;
END $$;
