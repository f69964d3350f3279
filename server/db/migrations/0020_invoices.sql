-- Invoices with their lines, the payments and refunds made against them, and the per-hospital
-- billing settings. Amounts are kept as the service computed them; the checks below keep a row
-- from ever holding totals that disagree with each other.

CREATE TABLE invoices (
    id uuid PRIMARY KEY DEFAULT gen_random_uuid(),
    organization_id uuid NOT NULL REFERENCES organizations (id),
    invoice_number text NOT NULL CHECK (btrim(invoice_number) <> ''),
    patient_id uuid NOT NULL REFERENCES patients (id),
    visit_id uuid REFERENCES patient_visits (id),
    subtotal numeric(14, 2) NOT NULL CHECK (subtotal >= 0),
    discount_amount numeric(14, 2) NOT NULL DEFAULT 0 CHECK (discount_amount >= 0),
    discount_reason text CHECK (length(discount_reason) <= 500),
    tax_amount numeric(14, 2) NOT NULL DEFAULT 0 CHECK (tax_amount >= 0),
    grand_total numeric(14, 2) NOT NULL CHECK (grand_total = greatest(0, subtotal - discount_amount + tax_amount)),
    paid_amount numeric(14, 2) NOT NULL DEFAULT 0 CHECK (paid_amount >= 0),
    due_amount numeric(14, 2) NOT NULL CHECK (due_amount >= 0),
    status text NOT NULL CHECK (status IN ('UNPAID', 'PARTIAL', 'PAID', 'VOID')),
    is_voided boolean NOT NULL DEFAULT false,
    void_reason text,
    voided_by uuid,
    voided_at timestamptz,
    -- The referral decision taken at the counter: null when none was taken, the nil uuid for an
    -- explicit "no referral", else the agent.
    referral_agent_id uuid,
    referral_commission_rate numeric(5, 2) CHECK (referral_commission_rate BETWEEN 0 AND 100),
    is_episode_settlement boolean NOT NULL DEFAULT false,
    -- The one posted charge entry of the invoice (null only while nothing is chargeable).
    journal_entry_id uuid,
    -- The page's key for one submission: a repeated request returns the stored invoice.
    request_id uuid,
    created_by uuid,
    is_deleted boolean NOT NULL DEFAULT false,
    deleted_at timestamptz,
    deleted_by uuid,
    delete_reason text,
    created_at timestamptz NOT NULL DEFAULT clock_timestamp(),
    updated_at timestamptz NOT NULL DEFAULT clock_timestamp(),
    UNIQUE (organization_id, invoice_number),
    UNIQUE (organization_id, id),
    CHECK (is_voided = (status = 'VOID')),
    CHECK (is_voided OR (paid_amount <= grand_total AND due_amount = grand_total - paid_amount)),
    CHECK (NOT is_voided OR due_amount = 0),
    CHECK (NOT is_deleted OR is_voided)
);
CREATE UNIQUE INDEX invoices_request_key ON invoices (organization_id, request_id) WHERE request_id IS NOT NULL;
CREATE INDEX invoices_org_created_idx ON invoices (organization_id, created_at DESC, id DESC) WHERE NOT is_deleted;
CREATE INDEX invoices_org_status_idx ON invoices (organization_id, status, created_at DESC, id DESC)
    WHERE NOT is_deleted;
CREATE INDEX invoices_patient_idx ON invoices (organization_id, patient_id, created_at DESC, id DESC);

CREATE TABLE invoice_items (
    id uuid PRIMARY KEY DEFAULT gen_random_uuid(),
    organization_id uuid NOT NULL REFERENCES organizations (id),
    invoice_id uuid NOT NULL,
    line_number integer NOT NULL CHECK (line_number > 0),
    item_name text NOT NULL CHECK (btrim(item_name) <> '' AND length(item_name) <= 200),
    service_category text NOT NULL CHECK (service_category IN ('CONSULTATION', 'LAB', 'XRAY', 'USG', 'ECG',
        'PHARMACY', 'BED', 'CABIN', 'OT', 'AMBULANCE', 'MISC')),
    unit_price numeric(14, 2) NOT NULL CHECK (unit_price >= 0),
    quantity numeric(10, 2) NOT NULL CHECK (quantity > 0),
    total_price numeric(14, 2) NOT NULL CHECK (total_price >= 0),
    -- The accrued charge the line settles; free again once its invoice is voided.
    reference_id text CHECK (btrim(reference_id) <> '' AND length(reference_id) <= 200),
    invoice_voided boolean NOT NULL DEFAULT false,
    created_at timestamptz NOT NULL DEFAULT now(),
    UNIQUE (invoice_id, line_number),
    FOREIGN KEY (organization_id, invoice_id) REFERENCES invoices (organization_id, id) ON DELETE CASCADE
);
CREATE UNIQUE INDEX invoice_items_live_reference ON invoice_items (organization_id, reference_id)
    WHERE reference_id IS NOT NULL AND NOT invoice_voided;
CREATE INDEX invoice_items_invoice_idx ON invoice_items (invoice_id, line_number);

CREATE TABLE payments (
    id uuid PRIMARY KEY DEFAULT gen_random_uuid(),
    organization_id uuid NOT NULL REFERENCES organizations (id),
    invoice_id uuid NOT NULL,
    patient_id uuid NOT NULL REFERENCES patients (id),
    receipt_number text NOT NULL CHECK (btrim(receipt_number) <> ''),
    payment_method text NOT NULL CHECK (btrim(payment_method) <> '' AND length(payment_method) <= 40),
    amount numeric(14, 2) NOT NULL CHECK (amount > 0),
    payment_date date NOT NULL,
    gateway_transaction_id text CHECK (length(gateway_transaction_id) <= 120),
    cashier_id uuid,
    notes text CHECK (length(notes) <= 500),
    journal_entry_id uuid,
    created_at timestamptz NOT NULL DEFAULT clock_timestamp(),
    UNIQUE (organization_id, receipt_number),
    FOREIGN KEY (organization_id, invoice_id) REFERENCES invoices (organization_id, id)
);
CREATE INDEX payments_invoice_idx ON payments (invoice_id, created_at);

CREATE TABLE refunds (
    id uuid PRIMARY KEY DEFAULT gen_random_uuid(),
    organization_id uuid NOT NULL REFERENCES organizations (id),
    invoice_id uuid NOT NULL,
    payment_id uuid REFERENCES payments (id),
    refund_number text NOT NULL,
    amount numeric(14, 2) NOT NULL CHECK (amount > 0),
    refund_method text NOT NULL,
    reason text,
    refunded_by uuid,
    journal_entry_id uuid,
    created_at timestamptz NOT NULL DEFAULT clock_timestamp(),
    UNIQUE (organization_id, refund_number),
    FOREIGN KEY (organization_id, invoice_id) REFERENCES invoices (organization_id, id)
);
CREATE INDEX refunds_invoice_idx ON refunds (invoice_id, created_at);

CREATE TABLE organization_settings (
    organization_id uuid PRIMARY KEY REFERENCES organizations (id),
    cashier_can_edit_bills boolean NOT NULL DEFAULT false,
    updated_by uuid,
    updated_at timestamptz NOT NULL DEFAULT now()
);

DO $$
DECLARE t text;
BEGIN
    FOREACH t IN ARRAY ARRAY['invoices', 'invoice_items', 'payments', 'refunds', 'organization_settings']
    LOOP
        EXECUTE format('ALTER TABLE %I ENABLE ROW LEVEL SECURITY', t);
        EXECUTE format('CREATE POLICY %I ON %I USING (organization_id = current_org_id()) '
                       'WITH CHECK (organization_id = current_org_id())', t || '_org', t);
    END LOOP;
END $$;

-- Receipts and refunds are history; only their invoice's deletion (when nothing was paid) removes lines.
REVOKE UPDATE, DELETE, TRUNCATE ON payments, refunds FROM vhms_app;
