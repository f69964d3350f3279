#!/usr/bin/env bash
# The price catalogues under load: the two reads the billing counter makes at every opening of
# the invoice composer (the orderable tests and the service tariffs), and the fee schedule's full
# list, each by 32 desks at once over the 191 official tests and a few hundred tariffs.
# Measures and prints; never fails.
set -uo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
source "$ROOT/bench/lib.sh"

bench_start catalogue

bench_database vhms_bench_catalogue
"$SERVER" seed-demo >/dev/null 2>&1
owner_psql <<SQL >/dev/null
INSERT INTO hospital_service_tariffs (organization_id, service_code, service_name, category, price, unit, description)
  SELECT '$ORG', 'SRV-BEN-' || g, 'Bench Service ' || g,
         (ARRAY['CONSULTATION','IPD_BED','ADMISSION','CRITICAL_CARE','OT_SURGERY','PROCEDURE','MISC'])[1 + g % 7],
         100 + g * 10, 'Per Service', 'Generated for the benchmark'
  FROM generate_series(1, 290) g;
SQL
tests="$(owner_psql -c "SELECT count(*) FROM diagnostic_tests WHERE organization_id = '$ORG' AND is_active")"
tariffs="$(owner_psql -c "SELECT count(*) FROM hospital_service_tariffs WHERE organization_id = '$ORG'")"
bench_account bench.cashier@bench.example accountant
bench_serve_signed_in bench.cashier@bench.example

bench_post_lua "$BENCH_TMP/post.lua" '{}'

read_run() { # ACTION LABEL
  wrk -t2 -c32 -d"${SECONDS_EACH}s" --latency -s "$BENCH_TMP/post.lua" \
    "http://127.0.0.1:$port/api/v1/actions/$1" >"$BENCH_TMP/$1.txt" 2>&1
  local p50 p99 rps
  p50="$(wrk_pct_ms "$BENCH_TMP/$1.txt" 50)"
  p99="$(wrk_pct_ms "$BENCH_TMP/$1.txt" 99)"
  rps="$(wrk_rps "$BENCH_TMP/$1.txt")"
  say "$2, 32 desks: $rps req/s, p50 $p50 ms, p99 $p99 ms"
  bench_row "$2 (32 conn): p99 ms" "$p99" "target 50 ms" "$(awk -v a="$p99" 'BEGIN { printf "%.2f", a / 50 }')"
  bench_row "$2 (32 conn): req/s" "$rps" "" ""
}
read_run getDiagnosticTestsCatalogAction "orderable tests ($tests)"
read_run getHospitalServiceTariffsAction "service tariffs ($tariffs)"
read_run getAllDiagnosticTestsAction "fee schedule ($tests tests, categories)"
