-- Referral partners, the patients attributed to them, the commission each referred invoice
-- earns and the settlements that pay commissions out. Running totals and snapshots are written
-- by the service in the same transaction as the rows they summarise; the checks keep a row from
-- holding figures that disagree with each other.

CREATE TABLE referral_agents (
    id uuid PRIMARY KEY DEFAULT gen_random_uuid(),
    organization_id uuid NOT NULL REFERENCES organizations (id),
    agent_code text NOT NULL CHECK (agent_code ~ '^REF-[0-9]{5,}$'),
    full_name text NOT NULL CHECK (btrim(full_name) <> '' AND length(full_name) <= 200),
    phone text NOT NULL CHECK (btrim(phone) <> '' AND length(phone) <= 40),
    email text CHECK (length(email) <= 200),
    address text CHECK (length(address) <= 500),
    agent_type text NOT NULL DEFAULT 'COMMUNITY_PC'
        CHECK (agent_type IN ('DOCTOR', 'COMMUNITY_PC', 'ORGANIZATION', 'STAFF')),
    professional_registration_no text CHECK (length(professional_registration_no) <= 60),
    commission_rate_percent numeric(5, 2) NOT NULL DEFAULT 10 CHECK (commission_rate_percent BETWEEN 1 AND 40),
    is_commission_eligible boolean NOT NULL DEFAULT true,
    bmdc_ethics_acknowledged boolean NOT NULL DEFAULT false,
    compliance_notes text CHECK (length(compliance_notes) <= 1000),
    notes text CHECK (length(notes) <= 1000),
    is_active boolean NOT NULL DEFAULT true,
    archived_at timestamptz,
    total_commission_earned numeric(14, 2) NOT NULL DEFAULT 0 CHECK (total_commission_earned >= 0),
    total_commission_settled numeric(14, 2) NOT NULL DEFAULT 0 CHECK (total_commission_settled >= 0),
    created_by uuid,
    created_at timestamptz NOT NULL DEFAULT clock_timestamp(),
    updated_at timestamptz NOT NULL DEFAULT clock_timestamp(),
    UNIQUE (organization_id, agent_code),
    UNIQUE (organization_id, id),
    CHECK (is_active = (archived_at IS NULL))
);
CREATE INDEX referral_agents_org_name_idx ON referral_agents (organization_id, full_name) WHERE archived_at IS NULL;
CREATE INDEX referral_agents_search_idx ON referral_agents
    USING gin ((agent_code || ' ' || full_name || ' ' || phone) gin_trgm_ops) WHERE archived_at IS NULL;

CREATE TABLE referral_rate_history (
    id uuid PRIMARY KEY DEFAULT gen_random_uuid(),
    organization_id uuid NOT NULL REFERENCES organizations (id),
    referral_agent_id uuid NOT NULL,
    old_rate numeric(5, 2) NOT NULL,
    new_rate numeric(5, 2) NOT NULL CHECK (new_rate BETWEEN 1 AND 40),
    reason text NOT NULL CHECK (btrim(reason) <> '' AND length(reason) <= 500),
    changed_by uuid,
    created_at timestamptz NOT NULL DEFAULT clock_timestamp(),
    FOREIGN KEY (organization_id, referral_agent_id) REFERENCES referral_agents (organization_id, id)
);
CREATE INDEX referral_rate_history_agent_idx ON referral_rate_history (referral_agent_id, created_at DESC);

-- visit_id null: attributed at registration. A newer attribution of the same patient and visit
-- supersedes the one in force.
CREATE TABLE patient_referral_attributions (
    id uuid PRIMARY KEY DEFAULT gen_random_uuid(),
    organization_id uuid NOT NULL REFERENCES organizations (id),
    patient_id uuid NOT NULL REFERENCES patients (id),
    visit_id uuid REFERENCES patient_visits (id),
    referral_agent_id uuid NOT NULL,
    referral_code_snapshot text NOT NULL,
    referral_name_snapshot text NOT NULL,
    assigned_by uuid,
    assigned_at timestamptz NOT NULL DEFAULT clock_timestamp(),
    status text NOT NULL DEFAULT 'ACTIVE' CHECK (status IN ('ACTIVE', 'SUPERSEDED')),
    notes text CHECK (length(notes) <= 500),
    created_at timestamptz NOT NULL DEFAULT clock_timestamp(),
    FOREIGN KEY (organization_id, referral_agent_id) REFERENCES referral_agents (organization_id, id)
);
CREATE UNIQUE INDEX patient_referral_attributions_one_active ON patient_referral_attributions
    (organization_id, patient_id, coalesce(visit_id, '00000000-0000-0000-0000-000000000000'::uuid))
    WHERE status = 'ACTIVE';
CREATE INDEX patient_referral_attributions_patient_idx ON patient_referral_attributions
    (organization_id, patient_id, created_at DESC) WHERE status = 'ACTIVE';
CREATE INDEX patient_referral_attributions_visit_idx ON patient_referral_attributions (visit_id)
    WHERE status = 'ACTIVE' AND visit_id IS NOT NULL;
CREATE INDEX patient_referral_attributions_agent_idx ON patient_referral_attributions
    (referral_agent_id, assigned_at DESC);
CREATE INDEX patient_referral_attributions_org_assigned_idx ON patient_referral_attributions
    (organization_id, assigned_at);

-- One per invoice: the agent, rate and amounts as they stood when the invoice was issued. The
-- invoice may later be removed outright; its number and patient stay here.
CREATE TABLE referral_commissions (
    id uuid PRIMARY KEY DEFAULT gen_random_uuid(),
    organization_id uuid NOT NULL REFERENCES organizations (id),
    referral_agent_id uuid NOT NULL,
    referral_code_snapshot text NOT NULL,
    referral_name_snapshot text NOT NULL,
    invoice_id uuid,
    invoice_number text NOT NULL,
    patient_id uuid NOT NULL REFERENCES patients (id),
    billing_subtotal numeric(14, 2) NOT NULL CHECK (billing_subtotal >= 0),
    discount_amount numeric(14, 2) NOT NULL CHECK (discount_amount >= 0),
    commission_base_amount numeric(14, 2) NOT NULL
        CHECK (commission_base_amount >= 0 AND commission_base_amount = billing_subtotal - discount_amount),
    commission_rate_percent numeric(5, 2) NOT NULL CHECK (commission_rate_percent BETWEEN 1 AND 40),
    commission_amount numeric(14, 2) NOT NULL CHECK (commission_amount >= 0),
    amount_paid numeric(14, 2) NOT NULL DEFAULT 0 CHECK (amount_paid >= 0 AND amount_paid <= commission_amount),
    amount_pending numeric(14, 2) NOT NULL CHECK (amount_pending >= 0),
    approval_status text NOT NULL DEFAULT 'PENDING' CHECK (approval_status IN ('PENDING', 'APPROVED', 'REJECTED')),
    settlement_status text NOT NULL DEFAULT 'PENDING'
        CHECK (settlement_status IN ('PENDING', 'PARTIAL', 'PAID', 'CANCELLED', 'REVERSED')),
    approval_notes text CHECK (length(approval_notes) <= 500),
    approved_by uuid,
    approved_at timestamptz,
    rejection_reason text CHECK (length(rejection_reason) <= 500),
    rejected_by uuid,
    rejected_at timestamptz,
    -- The accrual posted at approval (expense against the payable).
    accrual_entry_id uuid,
    created_at timestamptz NOT NULL DEFAULT clock_timestamp(),
    updated_at timestamptz NOT NULL DEFAULT clock_timestamp(),
    UNIQUE (organization_id, id),
    UNIQUE (invoice_id, referral_agent_id),
    FOREIGN KEY (organization_id, referral_agent_id) REFERENCES referral_agents (organization_id, id),
    FOREIGN KEY (organization_id, invoice_id) REFERENCES invoices (organization_id, id) ON DELETE SET NULL (invoice_id),
    CHECK (settlement_status IN ('CANCELLED', 'REVERSED') OR amount_paid + amount_pending = commission_amount),
    CHECK (settlement_status NOT IN ('CANCELLED', 'REVERSED') OR amount_pending = 0),
    CHECK (approval_status <> 'REJECTED' OR settlement_status = 'CANCELLED'),
    CHECK (settlement_status NOT IN ('PARTIAL', 'PAID') OR approval_status = 'APPROVED')
);
CREATE INDEX referral_commissions_org_created_idx ON referral_commissions (organization_id, created_at DESC, id DESC);
CREATE INDEX referral_commissions_agent_idx ON referral_commissions
    (referral_agent_id, settlement_status, created_at DESC);
CREATE INDEX referral_commissions_invoice_idx ON referral_commissions (invoice_id);

CREATE TABLE referral_commission_settlements (
    id uuid PRIMARY KEY DEFAULT gen_random_uuid(),
    organization_id uuid NOT NULL REFERENCES organizations (id),
    settlement_number text NOT NULL CHECK (btrim(settlement_number) <> ''),
    settlement_date date NOT NULL,
    referral_agent_id uuid NOT NULL,
    payment_method text NOT NULL
        CHECK (payment_method IN ('BANK_TRANSFER', 'CASH', 'BKASH', 'NAGAD', 'ROCKET', 'UPAY')),
    transaction_reference text CHECK (length(transaction_reference) <= 120),
    notes text CHECK (length(notes) <= 500),
    net_paid_amount numeric(14, 2) NOT NULL CHECK (net_paid_amount > 0),
    status text NOT NULL DEFAULT 'COMPLETED' CHECK (status IN ('COMPLETED')),
    journal_entry_id uuid,
    request_id uuid,
    settled_by uuid,
    created_at timestamptz NOT NULL DEFAULT clock_timestamp(),
    UNIQUE (organization_id, settlement_number),
    UNIQUE (organization_id, id),
    FOREIGN KEY (organization_id, referral_agent_id) REFERENCES referral_agents (organization_id, id)
);
CREATE UNIQUE INDEX referral_settlements_request_key ON referral_commission_settlements (organization_id, request_id)
    WHERE request_id IS NOT NULL;
CREATE INDEX referral_settlements_org_created_idx ON referral_commission_settlements
    (organization_id, created_at DESC, id DESC);
CREATE INDEX referral_settlements_agent_idx ON referral_commission_settlements (referral_agent_id, created_at DESC);

-- A commission is paid in full, once: it has at most one line.
CREATE TABLE referral_commission_settlement_lines (
    id uuid PRIMARY KEY DEFAULT gen_random_uuid(),
    organization_id uuid NOT NULL REFERENCES organizations (id),
    settlement_id uuid NOT NULL,
    commission_id uuid NOT NULL UNIQUE,
    amount_paid numeric(14, 2) NOT NULL CHECK (amount_paid > 0),
    FOREIGN KEY (organization_id, settlement_id) REFERENCES referral_commission_settlements (organization_id, id),
    FOREIGN KEY (organization_id, commission_id) REFERENCES referral_commissions (organization_id, id)
);
CREATE INDEX referral_settlement_lines_settlement_idx ON referral_commission_settlement_lines (settlement_id);

DO $$
DECLARE t text;
BEGIN
    FOREACH t IN ARRAY ARRAY['referral_agents', 'referral_rate_history', 'patient_referral_attributions',
                             'referral_commissions', 'referral_commission_settlements',
                             'referral_commission_settlement_lines']
    LOOP
        EXECUTE format('ALTER TABLE %I ENABLE ROW LEVEL SECURITY', t);
        EXECUTE format('CREATE POLICY %I ON %I USING (organization_id = current_org_id()) '
                       'WITH CHECK (organization_id = current_org_id())', t || '_org', t);
    END LOOP;
END $$;

-- History: rate changes and payouts are never rewritten.
REVOKE UPDATE, DELETE, TRUNCATE ON referral_rate_history, referral_commission_settlements,
    referral_commission_settlement_lines FROM vhms_app;
