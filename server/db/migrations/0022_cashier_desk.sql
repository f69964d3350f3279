-- The cashier desk: payments timed to the instant they were taken (the day's register starts at
-- 00:00 Dhaka time), one payment per page submission and per gateway transaction, the online
-- payment intents the gateway flow records, and the drawer closeouts the cashiers confirm.

ALTER TABLE payments ALTER COLUMN payment_date TYPE timestamptz
    USING ((payment_date::text || ' 00:00:00+06')::timestamptz);
ALTER TABLE payments ALTER COLUMN payment_date SET DEFAULT clock_timestamp();
-- The page's key for one collection: a repeated request returns the stored payment.
ALTER TABLE payments ADD COLUMN request_id uuid;
CREATE UNIQUE INDEX payments_request_key ON payments (organization_id, request_id) WHERE request_id IS NOT NULL;
CREATE UNIQUE INDEX payments_gateway_transaction_key ON payments (organization_id, gateway_transaction_id)
    WHERE gateway_transaction_id IS NOT NULL;
CREATE INDEX payments_org_date_idx ON payments (organization_id, payment_date) INCLUDE (amount, payment_method);

CREATE TABLE payment_intents (
    id uuid PRIMARY KEY DEFAULT gen_random_uuid(),
    organization_id uuid NOT NULL REFERENCES organizations (id),
    intent_reference text NOT NULL CHECK (btrim(intent_reference) <> '' AND length(intent_reference) <= 120),
    invoice_id uuid,
    payable_amount numeric(14, 2) NOT NULL CHECK (payable_amount > 0),
    provider text NOT NULL CHECK (btrim(provider) <> '' AND length(provider) <= 40),
    status text NOT NULL CHECK (btrim(status) <> '' AND length(status) <= 40),
    provider_transaction_id text CHECK (length(provider_transaction_id) <= 120),
    created_at timestamptz NOT NULL DEFAULT clock_timestamp(),
    UNIQUE (organization_id, intent_reference),
    -- An unpaid invoice purged by a super administrator leaves its intents without it.
    FOREIGN KEY (organization_id, invoice_id) REFERENCES invoices (organization_id, id) ON DELETE SET NULL (invoice_id)
);
CREATE INDEX payment_intents_org_created_idx ON payment_intents (organization_id, created_at DESC, id DESC);
CREATE INDEX payment_intents_provider_idx ON payment_intents (organization_id, provider, created_at DESC, id DESC);

-- What the drawer held at the end of a shift. Expected cash is the service's own figure at the
-- moment of the closeout; the variance is kept consistent with it.
CREATE TABLE cash_drawer_closeouts (
    id uuid PRIMARY KEY DEFAULT gen_random_uuid(),
    organization_id uuid NOT NULL REFERENCES organizations (id),
    cashier_id uuid NOT NULL,
    business_date date NOT NULL,
    opening_float numeric(14, 2) NOT NULL CHECK (opening_float >= 0),
    cash_collected numeric(14, 2) NOT NULL CHECK (cash_collected >= 0),
    expected_cash numeric(14, 2) NOT NULL CHECK (expected_cash = opening_float + cash_collected),
    counted_cash numeric(14, 2) NOT NULL CHECK (counted_cash >= 0),
    variance numeric(14, 2) NOT NULL CHECK (variance = counted_cash - expected_cash),
    request_id uuid,
    closed_at timestamptz NOT NULL DEFAULT clock_timestamp()
);
CREATE UNIQUE INDEX cash_drawer_closeouts_request_key ON cash_drawer_closeouts (organization_id, request_id)
    WHERE request_id IS NOT NULL;
CREATE INDEX cash_drawer_closeouts_day_idx ON cash_drawer_closeouts (organization_id, business_date, closed_at DESC);

DO $$
DECLARE t text;
BEGIN
    FOREACH t IN ARRAY ARRAY['payment_intents', 'cash_drawer_closeouts']
    LOOP
        EXECUTE format('ALTER TABLE %I ENABLE ROW LEVEL SECURITY', t);
        EXECUTE format('CREATE POLICY %I ON %I USING (organization_id = current_org_id()) '
                       'WITH CHECK (organization_id = current_org_id())', t || '_org', t);
    END LOOP;
END $$;

-- A closeout is a signed statement of the drawer.
REVOKE UPDATE, DELETE, TRUNCATE ON cash_drawer_closeouts FROM vhms_app;
