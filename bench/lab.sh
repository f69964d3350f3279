#!/usr/bin/env bash
# The laboratory worklist over 200,000 orders with 600,000 tests: the page's opening load (the
# newest 500 orders with their tests and samples) and the searches that reach older orders
# (a tube's barcode, a patient's name), each by 4 desks at once. Measures and prints; never fails.
set -uo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
source "$ROOT/bench/lib.sh"
ORDERS="${VHMS_BENCH_LAB_ORDERS:-200000}"

bench_start lab

bench_database vhms_bench_lab
"$SERVER" seed-demo >/dev/null 2>&1
t0=$(date +%s)
# Three tests an order (distinct, spread over the catalogue), states as a month's mix, and a
# sample barcode on every order past "ORDERED", its tests' sample rows with it.
owner_psql -v org="$ORG" -v n="$ORDERS" <<'SQL' >/dev/null || { say "data generation failed; skipped"; exit 0; }
SET client_min_messages = warning;
INSERT INTO patients (organization_id, patient_code, full_name, gender, phone, dob)
SELECT :'org', 'P-BENCH-' || g, 'Bench Patient ' || g, CASE WHEN g % 2 = 0 THEN 'MALE' ELSE 'FEMALE' END,
       '017' || lpad(g::text, 8, '0'), date '1950-01-01' + g % 25000
FROM generate_series(1, 20000) g;
CREATE TEMP TABLE pick AS
SELECT (SELECT array_agg(id ORDER BY test_code) FROM diagnostic_tests WHERE organization_id = :'org' AND is_active) AS tests,
       (SELECT array_agg(price ORDER BY test_code) FROM diagnostic_tests WHERE organization_id = :'org' AND is_active) AS prices,
       (SELECT array_agg(id ORDER BY patient_code) FROM patients WHERE organization_id = :'org' AND patient_code LIKE 'P-BENCH-%') AS patients;
INSERT INTO diagnostic_orders (id, organization_id, order_number, patient_id, status, clinical_notes, created_at, updated_at)
SELECT md5('order' || g)::uuid, :'org', 'LAB-B-' || lpad(g::text, 7, '0'), patients[1 + g % 20000],
       (ARRAY['DELIVERED', 'DELIVERED', 'DELIVERED', 'DELIVERED', 'VERIFIED', 'VERIFIED', 'PROCESSING',
              'SAMPLE_COLLECTED', 'ORDERED', 'ORDERED'])[1 + g % 10],
       CASE WHEN g % 3 = 0 THEN 'Fever for ' || g % 9 || ' days' END,
       now() - g * interval '5 minutes', now() - g * interval '5 minutes'
FROM generate_series(1, :n) g, pick;
INSERT INTO diagnostic_order_items (organization_id, order_id, line_number, test_id, price, status)
SELECT :'org', md5('order' || g)::uuid, k + 1, tests[1 + (g * 7 + k * 31) % array_length(tests, 1)],
       prices[1 + (g * 7 + k * 31) % array_length(tests, 1)],
       CASE WHEN g % 10 < 4 THEN 'DELIVERED' WHEN g % 10 < 7 THEN 'PROCESSING' WHEN g % 10 = 7 THEN 'SAMPLE_COLLECTED'
            ELSE 'PENDING' END
FROM generate_series(1, :n) g, generate_series(0, 2) k, pick;
INSERT INTO sample_barcodes (organization_id, barcode, order_id, created_at)
SELECT :'org', 'SMP-B' || lpad(g::text, 7, '0'), md5('order' || g)::uuid, now() - g * interval '5 minutes'
FROM generate_series(1, :n) g WHERE g % 10 < 8;
INSERT INTO sample_collections (organization_id, order_id, order_item_id, barcode, specimen_type, collected_at)
SELECT i.organization_id, i.order_id, i.id, b.barcode, 'Blood', b.created_at
FROM diagnostic_order_items i JOIN sample_barcodes b ON b.order_id = i.order_id
WHERE i.organization_id = :'org';
ANALYZE diagnostic_orders, diagnostic_order_items, sample_barcodes, sample_collections;
SQL
orders="$(owner_psql -c "SELECT count(*) FROM diagnostic_orders")"
items="$(owner_psql -c "SELECT count(*) FROM diagnostic_order_items")"
say "$orders orders, $items tests generated in $(($(date +%s) - t0)) s"

bench_account bench.lab@bench.example lab_technologist
bench_serve_signed_in bench.lab@bench.example

run() { # NAME BODY LABEL
  bench_post_lua "$BENCH_TMP/$1.lua" "$2"
  wrk -t2 -c4 -d"${SECONDS_EACH}s" --latency -s "$BENCH_TMP/$1.lua" \
    "http://127.0.0.1:$port/api/v1/actions/getDiagnosticOrdersAction" >"$BENCH_TMP/$1.txt" 2>&1
  local p50 p99 rps
  p50="$(wrk_pct_ms "$BENCH_TMP/$1.txt" 50)"
  p99="$(wrk_pct_ms "$BENCH_TMP/$1.txt" 99)"
  rps="$(wrk_rps "$BENCH_TMP/$1.txt")"
  say "$3, 4 desks: $rps req/s, p50 $p50 ms, p99 $p99 ms"
  bench_row "lab worklist: $3 (4 conn): p99 ms" "$p99" "target 300 ms" "$(awk -v a="$p99" 'BEGIN { printf "%.2f", a / 300 }')"
  bench_row "lab worklist: $3 (4 conn): p50 ms" "$p50" "" ""
}
run newest '{}' "newest 500 of $orders orders"
run barcode '{"query":"SMP-B0150000"}' "a 10-month-old tube's barcode"
run patient '{"query":"Bench Patient 12345"}' "a patient's name"
