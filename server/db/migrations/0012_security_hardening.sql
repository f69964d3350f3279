-- A retried or doubled submission of a booking or an intake carries the page's request id and
-- finds the first one's rows instead of writing again.
ALTER TABLE appointments ADD COLUMN request_id uuid;
CREATE UNIQUE INDEX appointments_request_key ON appointments (organization_id, request_id)
    WHERE request_id IS NOT NULL;
ALTER TABLE patient_care_episodes ADD COLUMN request_id uuid;
CREATE UNIQUE INDEX patient_care_episodes_request_key ON patient_care_episodes (organization_id, request_id)
    WHERE request_id IS NOT NULL;
-- A session's seats are counted under the doctor's token counter lock on every booking.
CREATE INDEX appointments_schedule_day_idx ON appointments (schedule_id, appointment_date);
