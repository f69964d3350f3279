-- Messages left on the public contact form, and the read behind the emergency lobby board.

CREATE TABLE public_contact_inquiries (
    id uuid PRIMARY KEY DEFAULT gen_random_uuid(),
    organization_id uuid NOT NULL REFERENCES organizations (id),
    -- The service measures as the page does (UTF-16 units); these bounds only back it up.
    name text NOT NULL CHECK (length(name) BETWEEN 1 AND 120),
    phone text NOT NULL CHECK (phone ~ '^01[3-9][0-9]{8}$'),
    email text CHECK (length(email) <= 150),
    subject text NOT NULL CHECK (length(subject) BETWEEN 1 AND 150),
    message text NOT NULL CHECK (length(message) BETWEEN 1 AND 2000),
    status text NOT NULL DEFAULT 'NEW' CHECK (status IN ('NEW', 'IN_PROGRESS', 'CLOSED')),
    client_ip text,
    created_at timestamptz NOT NULL DEFAULT now()
);
CREATE INDEX public_contact_inquiries_org_created_idx ON public_contact_inquiries (organization_id, created_at DESC);

ALTER TABLE public_contact_inquiries ENABLE ROW LEVEL SECURITY;
CREATE POLICY public_contact_inquiries_org ON public_contact_inquiries
    USING (organization_id = current_org_id()) WITH CHECK (organization_id = current_org_id());

-- The triage board asks every five seconds from every lobby screen for the open emergency
-- visits, newest first: a small partial index keeps that from reading all visits.
CREATE INDEX patient_visits_emergency_board_idx ON patient_visits (organization_id, admitted_at DESC)
    WHERE visit_type = 'EMERGENCY' AND status = 'ACTIVE';
