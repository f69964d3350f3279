-- Diagnostic orders, their tests and the samples taken for them. A sample barcode, once given,
-- belongs to one order for good: analyzer results carrying it can only reach that patient.

CREATE TABLE diagnostic_orders (
    id uuid PRIMARY KEY DEFAULT gen_random_uuid(),
    organization_id uuid NOT NULL REFERENCES organizations (id),
    order_number text NOT NULL,
    patient_id uuid NOT NULL REFERENCES patients (id),
    visit_id uuid REFERENCES patient_visits (id),
    episode_id uuid REFERENCES patient_care_episodes (id),
    referred_by_doctor_id uuid REFERENCES doctors (id),
    status text NOT NULL DEFAULT 'ORDERED'
        CHECK (status IN ('ORDERED', 'PAID', 'SAMPLE_COLLECTED', 'PROCESSING', 'VERIFIED', 'DELIVERED')),
    clinical_notes text,
    verified_by_profile_id uuid REFERENCES profiles (id),
    verified_at timestamptz,
    pathologist_remarks text,
    -- The page's key for one submission: a repeated request returns the stored order.
    request_id uuid,
    created_by uuid,
    created_at timestamptz NOT NULL DEFAULT now(),
    updated_at timestamptz NOT NULL DEFAULT now(),
    UNIQUE (organization_id, order_number),
    UNIQUE (organization_id, id)
);
CREATE UNIQUE INDEX diagnostic_orders_request_key ON diagnostic_orders (organization_id, request_id)
    WHERE request_id IS NOT NULL;
-- The worklist (newest first, whole or by state) and a patient's orders.
CREATE INDEX diagnostic_orders_org_created_idx ON diagnostic_orders (organization_id, created_at DESC, id DESC);
CREATE INDEX diagnostic_orders_org_status_idx ON diagnostic_orders (organization_id, status, created_at DESC);
CREATE INDEX diagnostic_orders_patient_idx ON diagnostic_orders (patient_id, created_at DESC);
CREATE INDEX diagnostic_orders_number_trgm ON diagnostic_orders USING gin (order_number gin_trgm_ops);

CREATE TABLE diagnostic_order_items (
    id uuid PRIMARY KEY DEFAULT gen_random_uuid(),
    organization_id uuid NOT NULL REFERENCES organizations (id),
    order_id uuid NOT NULL,
    line_number integer NOT NULL CHECK (line_number > 0),
    test_id uuid NOT NULL,
    price numeric(14, 2) NOT NULL CHECK (price >= 0),
    status text NOT NULL DEFAULT 'PENDING' CHECK (status IN ('PENDING', 'SAMPLE_COLLECTED', 'PROCESSING', 'DELIVERED')),
    created_at timestamptz NOT NULL DEFAULT now(),
    updated_at timestamptz NOT NULL DEFAULT now(),
    UNIQUE (order_id, line_number),
    UNIQUE (order_id, test_id),
    UNIQUE (organization_id, order_id, id),
    FOREIGN KEY (organization_id, order_id) REFERENCES diagnostic_orders (organization_id, id),
    FOREIGN KEY (organization_id, test_id) REFERENCES diagnostic_tests (organization_id, id)
);
CREATE INDEX diagnostic_order_items_test_idx ON diagnostic_order_items (test_id);

-- Every barcode an order's samples were ever labelled with, so that none passes to another order.
CREATE TABLE sample_barcodes (
    organization_id uuid NOT NULL REFERENCES organizations (id),
    barcode text NOT NULL CHECK (btrim(barcode) <> ''),
    order_id uuid NOT NULL,
    created_at timestamptz NOT NULL DEFAULT now(),
    PRIMARY KEY (organization_id, barcode),
    UNIQUE (organization_id, barcode, order_id),
    FOREIGN KEY (organization_id, order_id) REFERENCES diagnostic_orders (organization_id, id)
);
CREATE INDEX sample_barcodes_order_idx ON sample_barcodes (order_id);
CREATE INDEX sample_barcodes_barcode_trgm ON sample_barcodes USING gin (barcode gin_trgm_ops);

CREATE TABLE sample_collections (
    id uuid PRIMARY KEY DEFAULT gen_random_uuid(),
    organization_id uuid NOT NULL REFERENCES organizations (id),
    order_id uuid NOT NULL,
    order_item_id uuid NOT NULL UNIQUE,
    barcode text NOT NULL,
    specimen_type text NOT NULL,
    collected_by uuid,
    collected_at timestamptz NOT NULL DEFAULT now(),
    FOREIGN KEY (organization_id, order_id, order_item_id) REFERENCES diagnostic_order_items (organization_id, order_id, id),
    FOREIGN KEY (organization_id, barcode, order_id) REFERENCES sample_barcodes (organization_id, barcode, order_id)
);

DO $$
DECLARE t text;
BEGIN
    FOREACH t IN ARRAY ARRAY['diagnostic_orders', 'diagnostic_order_items', 'sample_barcodes', 'sample_collections']
    LOOP
        EXECUTE format('ALTER TABLE %I ENABLE ROW LEVEL SECURITY', t);
        EXECUTE format('CREATE POLICY %I ON %I USING (organization_id = current_org_id()) '
                       'WITH CHECK (organization_id = current_org_id())', t || '_org', t);
    END LOOP;
END $$;
