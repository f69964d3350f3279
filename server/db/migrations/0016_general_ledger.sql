-- The general ledger: chart of accounts, journal entries with their lines, fiscal periods.
--
-- Entries and lines are history: the service may add them but never edit or delete them; an
-- entry only moves from POSTED to REVERSED, pointing at the entry that reverses it. Balances
-- are summed from the lines when read, so no row is updated by every posting.

CREATE TABLE chart_of_accounts (
    id uuid PRIMARY KEY DEFAULT gen_random_uuid(),
    organization_id uuid NOT NULL REFERENCES organizations (id),
    account_code text NOT NULL CHECK (btrim(account_code) <> '' AND length(account_code) <= 20),
    account_name text NOT NULL CHECK (btrim(account_name) <> '' AND length(account_name) <= 120),
    account_type text NOT NULL CHECK (account_type IN ('ASSET', 'LIABILITY', 'EQUITY', 'REVENUE', 'EXPENSE')),
    parent_account_id uuid,
    -- Accounts the modules post to are found by this key, so renaming or renumbering one never
    -- breaks posting; null for accounts the accountants keep.
    system_key text,
    is_active boolean NOT NULL DEFAULT true,
    created_at timestamptz NOT NULL DEFAULT now(),
    UNIQUE (organization_id, account_code),
    UNIQUE (organization_id, id),
    FOREIGN KEY (organization_id, parent_account_id) REFERENCES chart_of_accounts (organization_id, id)
);
CREATE UNIQUE INDEX chart_of_accounts_system_key ON chart_of_accounts (organization_id, system_key)
    WHERE system_key IS NOT NULL;

CREATE TABLE journal_entries (
    id uuid PRIMARY KEY DEFAULT gen_random_uuid(),
    organization_id uuid NOT NULL REFERENCES organizations (id),
    entry_number text NOT NULL CHECK (btrim(entry_number) <> '' AND length(entry_number) <= 60),
    entry_date date NOT NULL,
    reference_type text NOT NULL DEFAULT 'MANUAL',
    reference_id text,
    description text NOT NULL DEFAULT '',
    status text NOT NULL DEFAULT 'POSTED' CHECK (status IN ('POSTED', 'REVERSED')),
    -- The module that posted the entry (BILLING, ...) and alone may reverse it; null for vouchers
    -- typed on the accounting page.
    source_module text,
    total_debit numeric(14, 2) NOT NULL CHECK (total_debit > 0),
    total_credit numeric(14, 2) NOT NULL CHECK (total_credit = total_debit),
    reversal_of uuid,
    reversed_by uuid,
    -- The page's key for one submission: a repeated request returns the stored entry.
    request_id uuid,
    posted_by uuid,
    created_at timestamptz NOT NULL DEFAULT clock_timestamp(),
    UNIQUE (organization_id, entry_number),
    UNIQUE (organization_id, id),
    FOREIGN KEY (organization_id, reversal_of) REFERENCES journal_entries (organization_id, id),
    FOREIGN KEY (organization_id, reversed_by) REFERENCES journal_entries (organization_id, id),
    CHECK ((status = 'REVERSED') = (reversed_by IS NOT NULL))
);
CREATE UNIQUE INDEX journal_entries_one_reversal ON journal_entries (reversal_of) WHERE reversal_of IS NOT NULL;
CREATE UNIQUE INDEX journal_entries_request_key ON journal_entries (organization_id, request_id)
    WHERE request_id IS NOT NULL;
CREATE INDEX journal_entries_org_created_idx ON journal_entries (organization_id, created_at DESC, id DESC);
CREATE INDEX journal_entries_org_reference_idx
    ON journal_entries (organization_id, reference_type, created_at DESC, id DESC);
CREATE INDEX journal_entries_reference_id_idx ON journal_entries (organization_id, reference_id)
    WHERE reference_id IS NOT NULL;

CREATE TABLE journal_entry_lines (
    id uuid PRIMARY KEY DEFAULT gen_random_uuid(),
    organization_id uuid NOT NULL REFERENCES organizations (id),
    journal_entry_id uuid NOT NULL,
    line_number integer NOT NULL CHECK (line_number > 0),
    account_id uuid NOT NULL,
    debit numeric(14, 2) NOT NULL DEFAULT 0 CHECK (debit >= 0),
    credit numeric(14, 2) NOT NULL DEFAULT 0 CHECK (credit >= 0),
    description text,
    CHECK ((debit > 0) <> (credit > 0)),
    UNIQUE (journal_entry_id, line_number),
    FOREIGN KEY (organization_id, journal_entry_id) REFERENCES journal_entries (organization_id, id),
    FOREIGN KEY (organization_id, account_id) REFERENCES chart_of_accounts (organization_id, id)
);
-- The trial balance reads only this index.
CREATE INDEX journal_entry_lines_account_idx ON journal_entry_lines (organization_id, account_id) INCLUDE (debit, credit);

CREATE TABLE fiscal_periods (
    id uuid PRIMARY KEY DEFAULT gen_random_uuid(),
    organization_id uuid NOT NULL REFERENCES organizations (id),
    period_name text NOT NULL CHECK (btrim(period_name) <> '' AND length(period_name) <= 120),
    start_date date NOT NULL,
    end_date date NOT NULL,
    is_closed boolean NOT NULL DEFAULT false,
    closed_at timestamptz,
    closed_by uuid,
    created_at timestamptz NOT NULL DEFAULT now(),
    CHECK (start_date <= end_date),
    CHECK (is_closed = (closed_at IS NOT NULL)),
    UNIQUE (organization_id, period_name)
);
CREATE INDEX fiscal_periods_org_dates_idx ON fiscal_periods (organization_id, start_date, end_date);

-- An entry and its lines are written in one transaction; at its commit every entry touched
-- has at least two lines whose sums equal its totals. TG_ARGV[0] names the column that holds
-- the entry's id.
CREATE FUNCTION journal_entry_balanced() RETURNS trigger
LANGUAGE plpgsql SET search_path = public, pg_temp AS $$
DECLARE
    e record;
BEGIN
    SELECT j.entry_number, j.total_debit, j.total_credit, count(l.id) AS line_count,
           coalesce(sum(l.debit), 0) AS debits, coalesce(sum(l.credit), 0) AS credits
      INTO e
      FROM journal_entries j LEFT JOIN journal_entry_lines l ON l.journal_entry_id = j.id
     WHERE j.id = (to_jsonb(NEW) ->> TG_ARGV[0])::uuid
     GROUP BY j.id;
    IF e.line_count < 2 OR e.debits <> e.total_debit OR e.credits <> e.total_credit THEN
        RAISE EXCEPTION 'Journal entry % does not balance with its lines', e.entry_number USING ERRCODE = '23514';
    END IF;
    RETURN NULL;
END $$;

CREATE CONSTRAINT TRIGGER journal_entries_balanced AFTER INSERT ON journal_entries
    DEFERRABLE INITIALLY DEFERRED FOR EACH ROW EXECUTE FUNCTION journal_entry_balanced('id');
CREATE CONSTRAINT TRIGGER journal_entry_lines_balanced AFTER INSERT ON journal_entry_lines
    DEFERRABLE INITIALLY DEFERRED FOR EACH ROW EXECUTE FUNCTION journal_entry_balanced('journal_entry_id');

-- Reversal is the only change an entry ever sees, and it happens once.
CREATE FUNCTION journal_entries_reverse_only() RETURNS trigger
LANGUAGE plpgsql SET search_path = public, pg_temp AS $$
BEGIN
    IF OLD.status <> 'POSTED' OR NEW.status <> 'REVERSED' THEN
        RAISE EXCEPTION 'Journal entry % is already reversed.', OLD.entry_number USING ERRCODE = '23514';
    END IF;
    RETURN NEW;
END $$;
CREATE TRIGGER journal_entries_reverse_only BEFORE UPDATE ON journal_entries
    FOR EACH ROW EXECUTE FUNCTION journal_entries_reverse_only();

REVOKE UPDATE, DELETE, TRUNCATE ON journal_entries, journal_entry_lines FROM vhms_app;
GRANT UPDATE (status, reversed_by) ON journal_entries TO vhms_app;

DO $$
DECLARE t text;
BEGIN
    FOREACH t IN ARRAY ARRAY['chart_of_accounts', 'journal_entries', 'journal_entry_lines', 'fiscal_periods']
    LOOP
        EXECUTE format('ALTER TABLE %I ENABLE ROW LEVEL SECURITY', t);
        EXECUTE format('CREATE POLICY %I ON %I USING (organization_id = current_org_id()) '
                       'WITH CHECK (organization_id = current_org_id())', t || '_org', t);
    END LOOP;
END $$;
