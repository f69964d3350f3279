#!/usr/bin/env bash
# General ledger benchmark: the trial balance and the journal entries tab through the real
# service over 1,000,000 journal lines, and 4-line vouchers posted by 16 accountants at once.
# Measures and prints; never fails.
set -uo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
source "$ROOT/bench/lib.sh"
ENTRIES="${VHMS_BENCH_LEDGER_ENTRIES:-250000}"  # four lines each

bench_start ledger

bench_database vhms_bench_ledger
"$SERVER" seed-demo >/dev/null 2>&1
say "generating $ENTRIES journal entries of four lines"
t0=$(date +%s)
# Loaded in one statement per table with the balance triggers off (every generated entry
# balances by construction), then vacuumed as a live table would be.
owner_psql -v org="$ORG" -v n="$ENTRIES" <<'SQL' >/dev/null || { say "data generation failed; skipped"; exit 0; }
SET client_min_messages = warning;
INSERT INTO chart_of_accounts (organization_id, account_code, account_name, account_type)
  SELECT :'org', (6000 + g)::text, 'Bench Account ' || g, (ARRAY['ASSET', 'LIABILITY', 'EQUITY', 'REVENUE', 'EXPENSE'])[1 + g % 5]
  FROM generate_series(1, 40) g;
CREATE TEMP TABLE acc AS
  SELECT row_number() OVER (ORDER BY account_code) - 1 AS n, id FROM chart_of_accounts
  WHERE organization_id = :'org' AND account_code LIKE '60%';
CREATE TEMP TABLE gen AS
  SELECT g, gen_random_uuid() AS id, ((g * 7919) % 100000) / 100.0 + 1 AS a1, ((g * 104729) % 100000) / 100.0 + 1 AS a2
  FROM generate_series(1::bigint, :n) g;
BEGIN;
ALTER TABLE journal_entries DISABLE TRIGGER USER;
ALTER TABLE journal_entry_lines DISABLE TRIGGER USER;
INSERT INTO journal_entries (id, organization_id, entry_number, entry_date, reference_type, reference_id, description,
                             source_module, total_debit, total_credit, created_at)
  SELECT id, :'org', 'JE-B' || lpad(g::text, 7, '0'), date '2026-10-01' + (g % 270)::int,
         CASE WHEN g % 3 = 0 THEN 'PAYMENT' ELSE 'INVOICE' END, gen_random_uuid()::text, 'Bench invoice ' || g,
         'BILLING', a1 + a2, a1 + a2, timestamptz '2026-10-01 00:00+06' + g * interval '20 seconds'
  FROM gen;
INSERT INTO journal_entry_lines (organization_id, journal_entry_id, line_number, account_id, debit, credit)
  SELECT :'org', gen.id, l.n, acc.id,
         CASE l.n WHEN 1 THEN a1 WHEN 2 THEN a2 ELSE 0 END, CASE l.n WHEN 3 THEN a1 WHEN 4 THEN a2 ELSE 0 END
  FROM gen CROSS JOIN (VALUES (1), (2), (3), (4)) AS l(n) JOIN acc ON acc.n = (gen.g * 31 + l.n * 7) % 40;
ALTER TABLE journal_entries ENABLE TRIGGER USER;
ALTER TABLE journal_entry_lines ENABLE TRIGGER USER;
COMMIT;
VACUUM ANALYZE journal_entries;
VACUUM ANALYZE journal_entry_lines;
SQL
lines="$(owner_psql -c "SELECT count(*) FROM journal_entry_lines")"
say "$lines lines in $(($(date +%s) - t0)) s"

bench_account bench.accountant@bench.example accountant
bench_serve_signed_in bench.accountant@bench.example

# read_run NAME ACTION BODY TARGET_MS: one accountant reading again and again.
read_run() {
  bench_post_lua "$BENCH_TMP/read.lua" "$3"
  wrk -t1 -c1 -d"${SECONDS_EACH}s" --latency -s "$BENCH_TMP/read.lua" \
    "http://127.0.0.1:$port/api/v1/actions/$2" >"$BENCH_TMP/read.txt" 2>&1
  local p50 p99
  p50="$(wrk_pct_ms "$BENCH_TMP/read.txt" 50)"
  p99="$(wrk_pct_ms "$BENCH_TMP/read.txt" 99)"
  say "$1 over $lines lines: p50 $p50 ms, p99 $p99 ms (target $4 ms)"
  bench_row "$1, $lines journal lines: p50 ms" "$p50" "target $4 ms" "$(awk -v a="$p50" -v b="$4" 'BEGIN { printf "%.2f", a / b }')"
  bench_row "$1, $lines journal lines: p99 ms" "$p99" "target $4 ms" "$(awk -v a="$p99" -v b="$4" 'BEGIN { printf "%.2f", a / b }')"
}
read_run "trial balance" getTrialBalanceAction '{}' 300
read_run "journal entries tab (50 newest)" getJournalEntriesAction '{"limit":50}' 50

# --- 4-line vouchers, 16 accountants at once -----------------------------------------------
mapfile -t accounts < <(owner_psql -c "SELECT id FROM chart_of_accounts WHERE account_code LIKE '60%' ORDER BY account_code LIMIT 4")
cat >"$BENCH_TMP/post.lua" <<LUA
wrk.method = "POST"
wrk.headers["Content-Type"] = "application/json"
wrk.headers["Authorization"] = "Bearer $token"
local counter = 0
local thread_id = 0
setup = function(thread)
  thread_id = thread_id + 1
  thread:set("tid", thread_id)
end
request = function()
  counter = counter + 1
  local body = string.format(
    '{"entry_number":"JV-%d%07d","description":"Bench voucher","lines":[' ..
    '{"account_id":"${accounts[0]}","debit":1250.5,"credit":0},{"account_id":"${accounts[1]}","debit":749.5,"credit":0},' ..
    '{"account_id":"${accounts[2]}","debit":0,"credit":1000},{"account_id":"${accounts[3]}","debit":0,"credit":1000}]}',
    tid, counter)
  return wrk.format(nil, nil, nil, body)
end
LUA
before="$(owner_psql -c "SELECT count(*) FROM journal_entries")"
wrk -t2 -c16 -d"${SECONDS_EACH}s" --latency -s "$BENCH_TMP/post.lua" \
  "http://127.0.0.1:$port/api/v1/actions/postJournalEntryAction" >"$BENCH_TMP/post.txt" 2>&1
after="$(owner_psql -c "SELECT count(*) FROM journal_entries")"
per_s="$(awk -v n="$((after - before))" -v s="$SECONDS_EACH" 'BEGIN { printf "%.0f", n / s }')"
p99="$(wrk_pct_ms "$BENCH_TMP/post.txt" 99)"
say "4-line vouchers, 16 accountants: $per_s entries/s, p50 $(wrk_pct_ms "$BENCH_TMP/post.txt" 50) ms, p99 $p99 ms (target 50 ms)"
bench_row "4-line posting, 16 clients: p99 ms" "$p99" "target 50 ms" "$(awk -v a="$p99" 'BEGIN { printf "%.2f", a / 50 }')"
bench_row "4-line posting, 16 clients: entries/s" "$per_s" "" ""
unbalanced="$(owner_psql -c "SELECT count(*) FROM (SELECT journal_entry_id FROM journal_entry_lines GROUP BY 1 HAVING sum(debit) <> sum(credit)) u")"
say "entries whose lines do not balance after the storm: $unbalanced"
