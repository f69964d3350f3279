#!/usr/bin/env bash
# Episode billing benchmark: the episode panel's overview of one inpatient with a 30-day stay,
# 200 lab items, 50 extra services and 20 invoices, among 10,000 other patients' invoices and
# episodes: p50/p99 of one desk asking again and again. Measures and prints; never fails.
set -uo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
source "$ROOT/bench/lib.sh"

bench_start episodes

bench_database vhms_bench_episodes
bench_account bench.episodes@bench.example hospital_administrator
owner_psql -v org="$ORG" <<'SQL' >/dev/null
INSERT INTO patients (organization_id, patient_code, full_name, phone, normalized_phone)
  SELECT :'org', 'EB-' || lpad(g::text, 6, '0'), 'Bench Patient ' || g, '0171' || lpad(g::text, 7, '0'),
         '0171' || lpad(g::text, 7, '0')
  FROM generate_series(1, 10000) g;
INSERT INTO patient_care_episodes (organization_id, patient_id, episode_number)
  SELECT :'org', id, 'EPB-' || patient_code FROM patients WHERE organization_id = :'org';
INSERT INTO invoices (organization_id, invoice_number, patient_id, episode_id, subtotal, grand_total, due_amount, status)
  SELECT :'org', 'INV-B-' || p.patient_code, p.id, e.id, 1000, 1000, 1000, 'UNPAID'
  FROM patients p JOIN patient_care_episodes e ON e.patient_id = p.id WHERE p.organization_id = :'org';

-- The measured inpatient: EB-000001.
CREATE TEMP TABLE me AS SELECT p.id AS patient_id, e.id AS episode_id FROM patients p
  JOIN patient_care_episodes e ON e.patient_id = p.id WHERE p.patient_code = 'EB-000001';
INSERT INTO patient_visits (organization_id, patient_id, episode_id, visit_number, visit_type, admitted_at)
  SELECT :'org', patient_id, episode_id, 'IPD-B-1', 'IPD', now() - interval '30 days' FROM me;
INSERT INTO wards (organization_id, name) VALUES (:'org', 'Bench Ward');
INSERT INTO beds (organization_id, ward_id, bed_number, daily_rate, status)
  SELECT :'org', id, 'EB-BED-1', 1200, 'OCCUPIED' FROM wards WHERE organization_id = :'org';
INSERT INTO bed_assignments (organization_id, visit_id, patient_id, bed_id, daily_charge, assigned_at)
  SELECT :'org', v.id, v.patient_id, b.id, 1200, now() - interval '30 days'
  FROM patient_visits v, beds b WHERE v.visit_number = 'IPD-B-1' AND b.bed_number = 'EB-BED-1';
INSERT INTO diagnostic_tests (organization_id, test_code, test_name, price)
  SELECT :'org', 'EBT-' || g, 'Bench Test ' || g, 100 + g FROM generate_series(1, 200) g;
INSERT INTO diagnostic_orders (organization_id, order_number, patient_id, episode_id)
  SELECT :'org', 'LAB-B-' || g, patient_id, episode_id FROM me, generate_series(1, 20) g;
INSERT INTO diagnostic_order_items (organization_id, order_id, line_number, test_id, price)
  SELECT :'org', o.id, t.n - (o.n - 1) * 10, t.id, t.price
  FROM (SELECT id, row_number() OVER (ORDER BY order_number) AS n FROM diagnostic_orders WHERE order_number LIKE 'LAB-B-%') o
  JOIN (SELECT id, price, row_number() OVER (ORDER BY test_code) AS n FROM diagnostic_tests WHERE test_code LIKE 'EBT-%') t
    ON (t.n - 1) / 10 + 1 = o.n;
INSERT INTO episode_service_charges (organization_id, episode_id, patient_id, service_category, item_name, quantity, unit_price)
  SELECT :'org', episode_id, patient_id, 'NURSING', 'Bench Service ' || g, 1, 250 FROM me, generate_series(1, 50) g;
INSERT INTO invoices (organization_id, invoice_number, patient_id, episode_id, subtotal, grand_total, due_amount, status)
  SELECT :'org', 'INV-BE-' || g, patient_id, episode_id, 500, 500, 500, 'UNPAID' FROM me, generate_series(1, 19) g;
ANALYZE patient_care_episodes, patient_visits, diagnostic_orders, diagnostic_order_items, episode_service_charges, invoices, bed_assignments;
SQL
bench_serve_signed_in bench.episodes@bench.example

patient="$(owner_psql -c "SELECT id FROM patients WHERE patient_code = 'EB-000001'")"
bench_post_lua "$BENCH_TMP/overview.lua" "{\"patientId\":\"$patient\"}"
lines="$(curl -sS -X POST "http://127.0.0.1:$port/api/v1/actions/getEpisodeBillingPreviewAction" \
  -H 'Content-Type: application/json' -H "Authorization: Bearer $token" -d "{\"patientId\":\"$patient\"}" |
  node -e 'let s="";process.stdin.on("data",d=>s+=d).on("end",()=>{const r=JSON.parse(s);console.log(r.success?r.data.lines.length:r.error)})')"
say "the overview lists $lines unbilled lines"
wrk -t1 -c1 -d"${SECONDS_EACH}s" --latency -s "$BENCH_TMP/overview.lua" \
  "http://127.0.0.1:$port/api/v1/actions/getEpisodeBillingPreviewAction" >"$BENCH_TMP/overview.txt" 2>&1
p50="$(wrk_pct_ms "$BENCH_TMP/overview.txt" 50)"
p99="$(wrk_pct_ms "$BENCH_TMP/overview.txt" 99)"
say "episode overview, 30-day stay, 200 lab items, 50 services, 20 invoices: p50 $p50 ms, p99 $p99 ms (target 150 ms)"
bench_row "episode overview, 30-day stay, 200 lab items, 50 services, 20 invoices: p99 ms" "$p99" "target 150 ms" \
  "$(awk -v a="$p99" 'BEGIN { printf "%.2f", a / 150 }')"
