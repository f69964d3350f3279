#!/usr/bin/env bash
# Invoices: a 10-line bill with an initial payment issued by 16 cashiers at once (each issue is
# its invoice, its charge entry and its receipt's entry), and the billing ledger's opening load
# (the newest 50 with their lines and receipts) over 1,000,000 invoices. Measures and prints;
# never fails.
set -uo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
source "$ROOT/bench/lib.sh"
INVOICES="${VHMS_BENCH_INVOICES:-1000000}"

bench_start invoices

bench_database vhms_bench_invoices
"$SERVER" seed-demo >/dev/null 2>&1
say "generating $INVOICES invoices with three lines each"
t0=$(date +%s)
# History as a year of a busy counter: three lines a bill, a third paid at the desk. The
# generated bills carry no ledger entries; only the list reads them.
owner_psql -v org="$ORG" -v n="$INVOICES" <<'SQL' >/dev/null || { say "data generation failed; skipped"; exit 0; }
SET client_min_messages = warning;
INSERT INTO patients (organization_id, patient_code, full_name, gender, phone, address, age)
SELECT :'org', 'P-BENCH-' || g, 'Bench Patient ' || g, CASE WHEN g % 2 = 0 THEN 'MALE' ELSE 'FEMALE' END,
       '017' || lpad(g::text, 8, '0'), 'House ' || g || ', Mirpur, Dhaka', 20 + g % 60
FROM generate_series(1, 50000) g;
CREATE TEMP TABLE pick AS
SELECT array_agg(id ORDER BY patient_code) AS patients FROM patients
WHERE organization_id = :'org' AND patient_code LIKE 'P-BENCH-%';
INSERT INTO invoices (id, organization_id, invoice_number, patient_id, subtotal, grand_total, paid_amount,
                      due_amount, status, created_at, updated_at)
SELECT md5('invoice' || g)::uuid, :'org', 'INV-B-' || lpad(g::text, 7, '0'), patients[1 + g % 50000],
       1500, 1500, CASE WHEN g % 3 = 0 THEN 1500 ELSE 0 END, CASE WHEN g % 3 = 0 THEN 0 ELSE 1500 END,
       CASE WHEN g % 3 = 0 THEN 'PAID' ELSE 'UNPAID' END,
       now() - g * interval '30 seconds', now() - g * interval '30 seconds'
FROM generate_series(1, :n) g, pick;
INSERT INTO invoice_items (organization_id, invoice_id, line_number, item_name, service_category, unit_price,
                           quantity, total_price)
SELECT :'org', md5('invoice' || g)::uuid, k, (ARRAY['Consultation', 'CBC', 'Chest X-Ray'])[k],
       (ARRAY['CONSULTATION', 'LAB', 'XRAY'])[k], 500, 1, 500
FROM generate_series(1, :n) g, generate_series(1, 3) k;
INSERT INTO payments (organization_id, invoice_id, patient_id, receipt_number, payment_method, amount,
                      payment_date, created_at)
SELECT :'org', i.id, i.patient_id, 'RCP-B-' || i.invoice_number, 'CASH', 1500, i.created_at::date, i.created_at
FROM invoices i WHERE i.organization_id = :'org' AND i.invoice_number LIKE 'INV-B-%' AND i.status = 'PAID';
VACUUM ANALYZE invoices, invoice_items, payments, patients;
SQL
say "$(owner_psql -c "SELECT count(*) FROM invoices") invoices generated in $(($(date +%s) - t0)) s"

bench_account bench.cashier@bench.example accountant
bench_serve_signed_in bench.cashier@bench.example
patient="$(owner_psql -c "SELECT id FROM patients WHERE patient_code = 'P-BENCH-777'")"

run() { # NAME ACTION BODY CONNECTIONS LABEL TARGET_MS
  bench_post_lua "$BENCH_TMP/$1.lua" "$3"
  wrk -t2 -c"$4" -d"${SECONDS_EACH}s" --latency -s "$BENCH_TMP/$1.lua" \
    "http://127.0.0.1:$port/api/v1/actions/$2" >"$BENCH_TMP/$1.txt" 2>&1
  local p50 p99 rps
  p50="$(wrk_pct_ms "$BENCH_TMP/$1.txt" 50)"
  p99="$(wrk_pct_ms "$BENCH_TMP/$1.txt" 99)"
  rps="$(wrk_rps "$BENCH_TMP/$1.txt")"
  say "$5, $4 conn: $rps req/s, p50 $p50 ms, p99 $p99 ms"
  bench_row "invoices: $5 ($4 conn): p99 ms" "$p99" "target $6 ms" "$(awk -v a="$p99" -v t="$6" 'BEGIN { printf "%.2f", a / t }')"
  bench_row "invoices: $5 ($4 conn): req/s" "$rps" "" ""
}

lines=""
for k in 1 2 3 4 5 6 7 8 9 10; do
  lines+="${lines:+,}{\"itemName\":\"Service $k\",\"category\":\"LAB\",\"unitPrice\":$((k * 100)),\"quantity\":1}"
done
before="$(owner_psql -c "SELECT count(*) FROM invoices")"
run issue createInvoiceAction "{\"patientId\":\"$patient\",\"items\":[$lines],\"initialPaymentAmount\":500,\"paymentMethod\":\"CASH\",\"noReferral\":true}" \
  16 "a 10-line bill with payment" 100
issued=$(($(owner_psql -c "SELECT count(*) FROM invoices") - before))
unbalanced="$(owner_psql -c "SELECT count(*) FROM (SELECT journal_entry_id FROM journal_entry_lines GROUP BY journal_entry_id
  HAVING sum(debit) <> sum(credit)) x")"
say "$issued bills issued, $unbalanced unbalanced entries"
run list getInvoicesAction '{"limit":50}' 4 "newest 50 of $before with lines and receipts" 50
