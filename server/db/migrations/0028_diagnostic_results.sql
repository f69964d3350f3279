-- Results of ordered tests: one row per item with its narrative findings, one value per measured
-- parameter, and the verifier's signature on the order.

CREATE TABLE diagnostic_results (
    id uuid PRIMARY KEY DEFAULT gen_random_uuid(),
    organization_id uuid NOT NULL REFERENCES organizations (id),
    order_id uuid NOT NULL,
    order_item_id uuid NOT NULL UNIQUE,
    descriptive_findings text,
    technician_remarks text,
    technician_id uuid,
    entered_at timestamptz NOT NULL DEFAULT now(),
    created_at timestamptz NOT NULL DEFAULT now(),
    UNIQUE (organization_id, id),
    FOREIGN KEY (organization_id, order_id, order_item_id)
        REFERENCES diagnostic_order_items (organization_id, order_id, id)
);
CREATE INDEX diagnostic_results_order_idx ON diagnostic_results (order_id);

CREATE TABLE diagnostic_result_values (
    id uuid PRIMARY KEY DEFAULT gen_random_uuid(),
    organization_id uuid NOT NULL REFERENCES organizations (id),
    result_id uuid NOT NULL,
    parameter_id uuid NOT NULL REFERENCES diagnostic_test_parameters (id),
    observed_value text NOT NULL,
    is_abnormal boolean NOT NULL DEFAULT false,
    -- The report lists the values in the order they were first entered.
    created_at timestamptz NOT NULL DEFAULT clock_timestamp(),
    updated_at timestamptz NOT NULL DEFAULT now(),
    UNIQUE (result_id, parameter_id),
    FOREIGN KEY (organization_id, result_id) REFERENCES diagnostic_results (organization_id, id)
);
CREATE INDEX diagnostic_result_values_parameter_idx ON diagnostic_result_values (parameter_id);

-- Who verified and when, hashed; recomputable from the order, the verifier and verified_at.
ALTER TABLE diagnostic_orders ADD COLUMN signature_hash text;

DO $$
DECLARE t text;
BEGIN
    FOREACH t IN ARRAY ARRAY['diagnostic_results', 'diagnostic_result_values']
    LOOP
        EXECUTE format('ALTER TABLE %I ENABLE ROW LEVEL SECURITY', t);
        EXECUTE format('CREATE POLICY %I ON %I USING (organization_id = current_org_id()) '
                       'WITH CHECK (organization_id = current_org_id())', t || '_org', t);
    END LOOP;
END $$;
