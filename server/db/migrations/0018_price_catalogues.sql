-- The price catalogues: diagnostic categories, tests and their measured parameters, and the
-- hospital's service tariffs. Every organisation's official tests are its own rows, copied from
-- the built-in price list when the organisation is set up.

CREATE TABLE diagnostic_categories (
    id uuid PRIMARY KEY DEFAULT gen_random_uuid(),
    organization_id uuid NOT NULL REFERENCES organizations (id),
    category_name text NOT NULL,
    category_code text NOT NULL,
    description text,
    created_at timestamptz NOT NULL DEFAULT now(),
    UNIQUE (organization_id, category_code),
    UNIQUE (organization_id, id)
);

CREATE TABLE diagnostic_tests (
    id uuid PRIMARY KEY DEFAULT gen_random_uuid(),
    organization_id uuid NOT NULL REFERENCES organizations (id),
    category_id uuid,
    test_code text NOT NULL CHECK (btrim(test_code) <> ''),
    test_name text NOT NULL CHECK (btrim(test_name) <> ''),
    specimen_type text NOT NULL DEFAULT 'None',
    price numeric(14, 2) NOT NULL DEFAULT 0 CHECK (price >= 0),
    delivery_turnaround_hours integer NOT NULL DEFAULT 2 CHECK (delivery_turnaround_hours > 0),
    has_numerical_parameters boolean NOT NULL DEFAULT false,
    is_active boolean NOT NULL DEFAULT true,
    -- The page's key for one submission: a repeated request returns the stored test.
    request_id uuid,
    created_at timestamptz NOT NULL DEFAULT now(),
    updated_at timestamptz NOT NULL DEFAULT now(),
    UNIQUE (organization_id, test_code),
    UNIQUE (organization_id, id),
    -- A test can only sit in a category of its own organisation.
    FOREIGN KEY (organization_id, category_id) REFERENCES diagnostic_categories (organization_id, id)
);
CREATE UNIQUE INDEX diagnostic_tests_request_key ON diagnostic_tests (organization_id, request_id)
    WHERE request_id IS NOT NULL;
CREATE INDEX diagnostic_tests_org_active_idx ON diagnostic_tests (organization_id, is_active, test_name);
CREATE INDEX diagnostic_tests_org_created_idx ON diagnostic_tests (organization_id, created_at DESC);

CREATE TABLE diagnostic_test_parameters (
    id uuid PRIMARY KEY DEFAULT gen_random_uuid(),
    organization_id uuid NOT NULL REFERENCES organizations (id),
    test_id uuid NOT NULL,
    parameter_name text NOT NULL CHECK (btrim(parameter_name) <> ''),
    parameter_code text,
    unit text,
    reference_range_male text,
    reference_range_female text,
    reference_range_child text,
    created_at timestamptz NOT NULL DEFAULT now(),
    -- Result entry finds a parameter by its test and name.
    UNIQUE (test_id, parameter_name),
    FOREIGN KEY (organization_id, test_id) REFERENCES diagnostic_tests (organization_id, id)
);

CREATE TABLE hospital_service_tariffs (
    id uuid PRIMARY KEY DEFAULT gen_random_uuid(),
    organization_id uuid NOT NULL REFERENCES organizations (id),
    service_code text NOT NULL CHECK (btrim(service_code) <> ''),
    service_name text NOT NULL CHECK (btrim(service_name) <> ''),
    category text NOT NULL DEFAULT '',
    price numeric(14, 2) NOT NULL DEFAULT 0 CHECK (price >= 0),
    unit text NOT NULL DEFAULT 'Per Service',
    description text,
    is_active boolean NOT NULL DEFAULT true,
    request_id uuid,
    created_at timestamptz NOT NULL DEFAULT now(),
    updated_at timestamptz NOT NULL DEFAULT now(),
    UNIQUE (organization_id, service_code)
);
CREATE UNIQUE INDEX hospital_service_tariffs_request_key ON hospital_service_tariffs (organization_id, request_id)
    WHERE request_id IS NOT NULL;
CREATE INDEX hospital_service_tariffs_org_order_idx ON hospital_service_tariffs (organization_id, category, service_name);

DO $$
DECLARE t text;
BEGIN
    FOREACH t IN ARRAY ARRAY['diagnostic_categories', 'diagnostic_tests', 'diagnostic_test_parameters',
                             'hospital_service_tariffs']
    LOOP
        EXECUTE format('ALTER TABLE %I ENABLE ROW LEVEL SECURITY', t);
        EXECUTE format('CREATE POLICY %I ON %I USING (organization_id = current_org_id()) '
                       'WITH CHECK (organization_id = current_org_id())', t || '_org', t);
    END LOOP;
END $$;

-- The built-in price list as the service carries it (config/price_catalogue.json), written here
-- by the service after every migration run; one row.
CREATE TABLE official_price_catalogue (
    singleton boolean PRIMARY KEY DEFAULT true CHECK (singleton),
    body jsonb NOT NULL,
    updated_at timestamptz NOT NULL DEFAULT now()
);
REVOKE ALL ON official_price_catalogue FROM vhms_app;

-- Adds to the organisation the official categories and tests it does not have yet; rows it has
-- (with its own prices, or deactivated) stay as they are.
CREATE FUNCTION seed_official_diagnostic_catalog(p_org uuid) RETURNS void
LANGUAGE sql SET search_path = public, pg_temp AS $$
    INSERT INTO diagnostic_categories (organization_id, category_code, category_name, description)
    SELECT p_org, c->>'category_code', c->>'category_name', c->>'description'
    FROM official_price_catalogue o, jsonb_array_elements(o.body->'diagnosticCategories') c
    ON CONFLICT (organization_id, category_code) DO NOTHING;

    INSERT INTO diagnostic_tests (organization_id, category_id, test_code, test_name, specimen_type, price,
                                  delivery_turnaround_hours, has_numerical_parameters)
    SELECT p_org, dc.id, t->>'test_code', t->>'test_name', t->>'specimen_type', (t->>'price')::numeric,
           (t->>'delivery_turnaround_hours')::integer, (c->>'has_numerical_parameters')::boolean
    FROM official_price_catalogue o
    CROSS JOIN jsonb_array_elements(o.body->'diagnosticCategories') c
    CROSS JOIN jsonb_array_elements(c->'tests') t
    JOIN diagnostic_categories dc ON dc.organization_id = p_org AND dc.category_code = c->>'category_code'
    ON CONFLICT (organization_id, test_code) DO NOTHING;
$$;
REVOKE EXECUTE ON FUNCTION seed_official_diagnostic_catalog(uuid) FROM PUBLIC, vhms_app;

CREATE FUNCTION seed_official_diagnostic_catalog_of_new_organization() RETURNS trigger
LANGUAGE plpgsql SET search_path = public, pg_temp AS $$
BEGIN
    PERFORM seed_official_diagnostic_catalog(NEW.id);
    RETURN NULL;
END $$;
REVOKE EXECUTE ON FUNCTION seed_official_diagnostic_catalog_of_new_organization() FROM PUBLIC, vhms_app;

CREATE TRIGGER organizations_official_diagnostic_catalog AFTER INSERT ON organizations
    FOR EACH ROW EXECUTE FUNCTION seed_official_diagnostic_catalog_of_new_organization();
