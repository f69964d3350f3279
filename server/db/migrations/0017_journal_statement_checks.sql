-- An entry and its lines are written by one statement; at its end every entry it touched has
-- at least two lines whose sums equal the entry's totals. Checked once per statement rather
-- than once per row at commit, so a posting pays for one small query. TG_ARGV[0] names the
-- column of the new rows that holds the entry's id.
DROP TRIGGER journal_entries_balanced ON journal_entries;
DROP TRIGGER journal_entry_lines_balanced ON journal_entry_lines;
DROP FUNCTION journal_entry_balanced();

CREATE FUNCTION journal_entries_balanced() RETURNS trigger
LANGUAGE plpgsql SET search_path = public, pg_temp AS $$
DECLARE
    unbalanced text;
BEGIN
    EXECUTE format(
        'SELECT j.entry_number FROM (SELECT DISTINCT %I AS id FROM new_rows) n '
        'JOIN journal_entries j ON j.id = n.id '
        'CROSS JOIN LATERAL (SELECT count(*) AS line_count, coalesce(sum(l.debit), 0) AS debits, '
        '  coalesce(sum(l.credit), 0) AS credits FROM journal_entry_lines l WHERE l.journal_entry_id = j.id) s '
        'WHERE s.line_count < 2 OR s.debits <> j.total_debit OR s.credits <> j.total_credit LIMIT 1',
        TG_ARGV[0]) INTO unbalanced;
    IF unbalanced IS NOT NULL THEN
        RAISE EXCEPTION 'Journal entry % does not balance with its lines', unbalanced USING ERRCODE = '23514';
    END IF;
    RETURN NULL;
END $$;

CREATE TRIGGER journal_entries_balanced AFTER INSERT ON journal_entries
    REFERENCING NEW TABLE AS new_rows FOR EACH STATEMENT EXECUTE FUNCTION journal_entries_balanced('id');
CREATE TRIGGER journal_entry_lines_balanced AFTER INSERT ON journal_entry_lines
    REFERENCING NEW TABLE AS new_rows FOR EACH STATEMENT EXECUTE FUNCTION journal_entries_balanced('journal_entry_id');

-- The voucher series: the number the post dialog proposes is one past the last entry of this
-- index, so no counter row is held while accountants post.
CREATE INDEX journal_entries_voucher_series_idx ON journal_entries (organization_id, (substr(entry_number, 4)::bigint))
    WHERE entry_number ~ '^JV-[0-9]{1,12}$';
