#!/usr/bin/env bash
# Cashier desk benchmark: dues collected by 16 cashiers at once, each on invoices of their own,
# and the day's cash register read over 1,000,000 payments of which 20,000 were taken today.
# Measures and prints; never fails.
set -uo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
source "$ROOT/bench/lib.sh"
PAYMENTS="${VHMS_BENCH_PAYMENTS:-1000000}"
TODAY="${VHMS_BENCH_PAYMENTS_TODAY:-20000}"

bench_start payments

bench_database vhms_bench_payments
"$SERVER" seed-demo >/dev/null 2>&1
say "generating $PAYMENTS payments, $TODAY of them today"
t0=$(date +%s)
# Invoices with dues large enough for the whole run; past payments spread over the last year.
owner_psql -v org="$ORG" -v n="$PAYMENTS" -v today="$TODAY" <<'SQL' >/dev/null || { say "data generation failed; skipped"; exit 0; }
SET client_min_messages = warning;
SET TimeZone = 'UTC';
INSERT INTO patients (id, organization_id, patient_code, full_name, phone, address, age)
  VALUES ('f0000000-0000-4000-8000-00000000be01', :'org', 'VH-BENCH-1', 'Bench Patient', '01711000000', 'Dhaka', 40);
INSERT INTO invoices (organization_id, invoice_number, patient_id, subtotal, grand_total, due_amount, status, created_at)
  SELECT :'org', 'INV-B' || lpad(g::text, 6, '0'), 'f0000000-0000-4000-8000-00000000be01', 90000000, 90000000, 90000000,
         'UNPAID', now() - (g % 400) * interval '1 day'
  FROM generate_series(1, 4096) g;
CREATE TEMP TABLE inv AS
  SELECT row_number() OVER (ORDER BY invoice_number) - 1 AS n, id FROM invoices WHERE invoice_number LIKE 'INV-B%';
INSERT INTO payments (organization_id, invoice_id, patient_id, receipt_number, payment_method, amount, payment_date)
  SELECT :'org', inv.id, 'f0000000-0000-4000-8000-00000000be01', 'RCP-B-' || g,
         (ARRAY['CASH', 'BKASH', 'NAGAD', 'VISA', 'CASH', 'ROCKET'])[1 + g % 6], 100 + g % 5000,
         CASE WHEN g <= :today
              THEN date_trunc('day', now() + interval '6 hours') - interval '6 hours' + (g % 40000) * interval '1 second'
              ELSE date_trunc('day', now() + interval '6 hours') - interval '6 hours' - (1 + g % 31536000) * interval '1 second'
         END
  FROM generate_series(1, :n) g JOIN inv ON inv.n = g % 4096;
VACUUM ANALYZE payments;
VACUUM ANALYZE invoices;
INSERT INTO role_permissions (organization_id, role_id, permission_key)
  SELECT :'org', id, 'billing.collect' FROM roles WHERE name = 'accountant' ON CONFLICT DO NOTHING;
SQL
rows="$(owner_psql -c "SELECT count(*) FROM payments")"
say "$rows payments in $(($(date +%s) - t0)) s"

bench_account bench.cashier@bench.example accountant
bench_serve_signed_in bench.cashier@bench.example

# --- the day's register, read again and again by one page -----------------------------------
bench_post_lua "$BENCH_TMP/read.lua" '{}'
wrk -t1 -c1 -d"${SECONDS_EACH}s" --latency -s "$BENCH_TMP/read.lua" \
  "http://127.0.0.1:$port/api/v1/actions/getCashRegisterSummaryAction" >"$BENCH_TMP/read.txt" 2>&1
p50="$(wrk_pct_ms "$BENCH_TMP/read.txt" 50)"
p99="$(wrk_pct_ms "$BENCH_TMP/read.txt" 99)"
say "cash register over $rows payments, $TODAY today: p50 $p50 ms, p99 $p99 ms (target 50 ms)"
bench_row "cash register, $TODAY of $rows payments today: p99 ms" "$p99" "target 50 ms" "$(awk -v a="$p99" 'BEGIN { printf "%.2f", a / 50 }')"

# --- collections, 16 cashiers at once, each request on the next invoice of its thread -------
mapfile -t invoices < <(owner_psql -c "SELECT id FROM invoices WHERE invoice_number LIKE 'INV-B%' ORDER BY invoice_number")
{
  echo 'wrk.method = "POST"'
  echo 'wrk.headers["Content-Type"] = "application/json"'
  echo "wrk.headers[\"Authorization\"] = \"Bearer $token\""
  printf 'local invoices = {'
  printf '"%s",' "${invoices[@]}"
  echo '}'
  cat <<'LUA'
local counter = 0
local thread_id = 0
setup = function(thread)
  thread_id = thread_id + 1
  thread:set("tid", thread_id)
end
request = function()
  counter = counter + 1
  local invoice = invoices[((tid - 1) * 2048 + counter) % #invoices + 1]
  local body = string.format('{"invoiceId":"%s","amount":125.5,"paymentMethod":"BKASH","notes":"Bench collection"}', invoice)
  return wrk.format(nil, nil, nil, body)
end
LUA
} >"$BENCH_TMP/collect.lua"
before="$(owner_psql -c "SELECT count(*) FROM payments")"
wrk -t2 -c16 -d"${SECONDS_EACH}s" --latency -s "$BENCH_TMP/collect.lua" \
  "http://127.0.0.1:$port/api/v1/actions/collectPaymentAction" >"$BENCH_TMP/collect.txt" 2>&1
after="$(owner_psql -c "SELECT count(*) FROM payments")"
per_s="$(awk -v n="$((after - before))" -v s="$SECONDS_EACH" 'BEGIN { printf "%.0f", n / s }')"
p99="$(wrk_pct_ms "$BENCH_TMP/collect.txt" 99)"
say "collections, 16 cashiers: $per_s payments/s, p50 $(wrk_pct_ms "$BENCH_TMP/collect.txt" 50) ms, p99 $p99 ms (target 60 ms)"
bench_row "collectPaymentAction, 16 cashiers: p99 ms" "$p99" "target 60 ms" "$(awk -v a="$p99" 'BEGIN { printf "%.2f", a / 60 }')"
bench_row "collectPaymentAction, 16 cashiers: payments/s" "$per_s" "" ""
repeated="$(owner_psql -c "SELECT count(*) - count(DISTINCT receipt_number) FROM payments")"
unbalanced="$(owner_psql -c "SELECT count(*) FROM (SELECT journal_entry_id FROM journal_entry_lines GROUP BY 1 HAVING sum(debit) <> sum(credit)) u")"
say "repeated receipt numbers: $repeated; unbalanced entries: $unbalanced"
