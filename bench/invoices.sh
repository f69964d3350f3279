#!/usr/bin/env bash
# Invoices: a 10-line bill with an initial payment issued by 16 cashiers at once (each issue is
# its invoice, its charge entry and its receipt's entry); beside it, from 16 counters too, a bill
# of five unbilled services imported from an admitted patient's episode (a bed stay and four ward
# charges, each checked against the episode's unbilled lines, beside a year of 300,000 outpatient
# visits); and the billing ledger's opening load (the newest 50 with their lines and receipts)
# over 1,000,000 invoices. Measures and prints; never fails.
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

# An imported line bills its service once, so each request bills its own admitted patient: more
# of them than the plain issue's pace could use up in the same time.
plain_p99="$(wrk_pct_ms "$BENCH_TMP/issue.txt" 99)"
admitted="$(awk -v r="$(wrk_rps "$BENCH_TMP/issue.txt")" -v s="$SECONDS_EACH" 'BEGIN { printf "%d", r * s * 2 + 1000 }')"
owner_psql -v org="$ORG" -v n="$admitted" <<'SQL' >/dev/null || { say "admitted patients could not be generated; skipped"; exit 0; }
SET client_min_messages = warning;
INSERT INTO wards (organization_id, name) VALUES (:'org', 'Bench Billing Ward');
INSERT INTO patients (organization_id, patient_code, full_name, gender, phone, address, age)
SELECT :'org', 'P-ADM-' || g, 'Admitted Bench ' || g, 'FEMALE', '018' || lpad(g::text, 8, '0'), 'Ward ' || g || ', Dhaka', 30 + g % 50
FROM generate_series(1, :n) g;
-- A year of outpatient visits of the 50,000 registered patients: the table the episode's lines are read from.
INSERT INTO patient_visits (organization_id, patient_id, visit_number, visit_type, status, admitted_at)
SELECT :'org', patients[1 + g % 50000], 'OPD-Y-' || g, 'OPD', 'DISCHARGED', now() - g * interval '100 seconds'
FROM generate_series(1, 300000) g, (SELECT array_agg(id) AS patients FROM patients WHERE patient_code LIKE 'P-BENCH-%') p;
INSERT INTO patient_care_episodes (organization_id, patient_id, episode_number)
SELECT :'org', id, 'EPI-ADM-' || substr(patient_code, 7) FROM patients WHERE organization_id = :'org' AND patient_code LIKE 'P-ADM-%';
INSERT INTO patient_visits (organization_id, patient_id, episode_id, visit_number, visit_type, admitted_at)
SELECT :'org', patient_id, id, 'IPD-ADM-' || substr(episode_number, 9), 'IPD', now() - interval '3 days'
FROM patient_care_episodes WHERE organization_id = :'org' AND episode_number LIKE 'EPI-ADM-%';
INSERT INTO beds (organization_id, ward_id, bed_number, daily_rate, status)
SELECT :'org', w.id, 'ADM-' || substr(v.visit_number, 9), 1200, 'OCCUPIED'
FROM patient_visits v, wards w WHERE v.organization_id = :'org' AND v.visit_number LIKE 'IPD-ADM-%' AND w.name = 'Bench Billing Ward';
INSERT INTO bed_assignments (organization_id, visit_id, patient_id, bed_id, daily_charge, assigned_at)
SELECT :'org', v.id, v.patient_id, b.id, 1200, v.admitted_at
FROM patient_visits v JOIN beds b ON b.organization_id = v.organization_id AND b.bed_number = 'ADM-' || substr(v.visit_number, 9)
WHERE v.organization_id = :'org' AND v.visit_number LIKE 'IPD-ADM-%';
INSERT INTO episode_service_charges (organization_id, episode_id, patient_id, service_category, item_name, quantity, unit_price)
SELECT :'org', e.id, e.patient_id, (ARRAY['NURSING', 'OXYGEN', 'PHARMACY', 'EQUIPMENT'])[k],
       (ARRAY['Nursing Care', 'Oxygen Therapy', 'Ward Medicines', 'Infusion Pump'])[k], 1, 250 * k
FROM patient_care_episodes e, generate_series(1, 4) k WHERE e.organization_id = :'org' AND e.episode_number LIKE 'EPI-ADM-%';
ANALYZE patients, patient_care_episodes, patient_visits, beds, bed_assignments, episode_service_charges;
SQL
# One body a line: the bed's days from the first (a Dhaka date) and the four charges, as the
# counter's import sends them.
owner_psql -v org="$ORG" >"$BENCH_TMP/imported.bodies" <<'SQL'
SELECT json_build_object('patientId', e.patient_id, 'initialPaymentAmount', 500, 'paymentMethod', 'CASH', 'noReferral', true,
  'items', (SELECT json_agg(l) FROM (
    SELECT json_build_object('category', 'BED', 'itemName', 'Bed', 'unitPrice', 1200, 'quantity', 3,
      'referenceId', 'BED:' || a.id || ':' || to_char(a.assigned_at AT TIME ZONE 'Asia/Dhaka', 'YYYY-MM-DD')) AS l
    FROM bed_assignments a WHERE a.patient_id = e.patient_id
    UNION ALL
    SELECT json_build_object('category', 'MISC', 'itemName', c.item_name, 'unitPrice', c.unit_price, 'quantity', 1,
      'referenceId', 'CHARGE:' || c.id)
    FROM episode_service_charges c WHERE c.episode_id = e.id) x))
FROM patient_care_episodes e WHERE e.organization_id = :'org' AND e.episode_number LIKE 'EPI-ADM-%' ORDER BY e.episode_number;
SQL
cat >"$BENCH_TMP/imported.lua" <<LUA
wrk.method = "POST"
wrk.headers["Content-Type"] = "application/json"
wrk.headers["Authorization"] = "Bearer $token"
local threads = 0
setup = function(thread)
  threads = threads + 1
  thread:set("tid", threads)
end
local bodies, nextIndex = {}, 0
init = function()
  for line in io.lines("$BENCH_TMP/imported.bodies") do bodies[#bodies + 1] = line end
  nextIndex = tid
end
-- Two threads take alternate bodies; past the end the first is sent again and refused (counted below).
request = function()
  local body = bodies[nextIndex] or bodies[1]
  nextIndex = nextIndex + 2
  return wrk.format(nil, nil, nil, body)
end
LUA
imported_count() { owner_psql -c "SELECT count(*) FROM invoices i JOIN patients p ON p.id = i.patient_id WHERE p.patient_code LIKE 'P-ADM-%'"; }
imported_before="$(imported_count)"
wrk -t2 -c16 -d"${SECONDS_EACH}s" --latency -s "$BENCH_TMP/imported.lua" \
  "http://127.0.0.1:$port/api/v1/actions/createInvoiceAction" >"$BENCH_TMP/imported.txt" 2>&1
imported_issued=$(($(imported_count) - imported_before))
imported_lines="$(owner_psql -c "SELECT count(*) FROM invoice_items it JOIN invoices i ON i.id = it.invoice_id
  JOIN patients p ON p.id = i.patient_id WHERE p.patient_code LIKE 'P-ADM-%' AND it.reference_id IS NOT NULL")"
imported_p99="$(wrk_pct_ms "$BENCH_TMP/imported.txt" 99)"
say "a bill of 5 imported unbilled lines with payment, 16 conn: $(wrk_rps "$BENCH_TMP/imported.txt") req/s," \
  "p50 $(wrk_pct_ms "$BENCH_TMP/imported.txt" 50) ms, p99 $imported_p99 ms (plain issue p99 $plain_p99 ms);" \
  "$imported_issued bills issued with $imported_lines imported lines ($(wrk_requests "$BENCH_TMP/imported.txt") answered in time), from $admitted admitted patients"
bench_row "invoices: 5 imported unbilled lines with payment (16 conn): p99 ms" "$imported_p99" "plain issue p99 $plain_p99 ms" \
  "$(awk -v a="$imported_p99" -v b="$plain_p99" 'BEGIN { printf "%+.2f ms", a - b }')" "within 20 ms of the plain issue"
bench_row "invoices: 5 imported unbilled lines with payment (16 conn): req/s" "$(wrk_rps "$BENCH_TMP/imported.txt")" "" ""
run list getInvoicesAction '{"limit":50}' 4 "newest 50 of $before with lines and receipts" 50
