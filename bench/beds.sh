#!/usr/bin/env bash
# Bed board benchmark: getBedInventoryAction through the real service over 500 units (440 beds
# in 11 wards, 60 cabins), 70 % of them occupied by admissions made through the board's own
# action, loaded by 16 boards at once: p50/p99, answer size and service CPU per 1,000 loads.
# Measures and prints; never fails.
set -uo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
source "$ROOT/bench/lib.sh"

bench_start beds

bench_database vhms_bench_beds
bench_account bench.ward@bench.example nurse
owner_psql <<SQL >/dev/null
INSERT INTO wards (organization_id, name, ward_type, floor_number, total_beds)
  SELECT '$ORG', 'Bench Ward ' || w, CASE w WHEN 1 THEN 'ICU' WHEN 2 THEN 'CCU' ELSE 'GENERAL' END, w || ' Floor', 40
  FROM generate_series(1, 11) w;
INSERT INTO bed_types (organization_id, name, daily_rate) VALUES ('$ORG', 'Bench Bed', 1200);
INSERT INTO beds (organization_id, ward_id, bed_type_id, bed_type, bed_number, daily_rate)
  SELECT '$ORG', w.id, CASE WHEN b % 2 = 0 THEN t.id END, 'Bench Bed', 'BB-' || lpad(w.n::text, 2, '0') || '-' || lpad(b::text, 2, '0'), 1000
  FROM (SELECT id, row_number() OVER (ORDER BY name) AS n FROM wards) w, bed_types t, generate_series(1, 40) b;
INSERT INTO cabins (organization_id, cabin_number, cabin_type, daily_rate)
  SELECT '$ORG', 'BC-' || lpad(c::text, 3, '0'), (ARRAY['AC_DELUXE', 'VIP_SUITE', 'NON_AC_STANDARD'])[1 + c % 3], 2500
  FROM generate_series(1, 60) c;
INSERT INTO patients (organization_id, patient_code, full_name, gender, phone, normalized_phone)
  SELECT '$ORG', 'BP-' || g, 'Bench Inpatient ' || g, CASE WHEN g % 2 = 0 THEN 'MALE' ELSE 'FEMALE' END,
         '0171' || lpad(g::text, 7, '0'), '0171' || lpad(g::text, 7, '0')
  FROM generate_series(1, 350) g;
SQL
bench_serve_signed_in bench.ward@bench.example

# 350 of the 500 units taken, each through admitPatientToBedAction.
mapfile -t units < <(owner_psql -c "SELECT 'bedId:' || id FROM beds UNION ALL SELECT 'cabinId:' || id FROM cabins ORDER BY 1" | awk 'NR % 10 < 7')
mapfile -t patients < <(owner_psql -c "SELECT id FROM patients WHERE patient_code LIKE 'BP-%' ORDER BY patient_code")
admitted=0
for i in "${!patients[@]}"; do
  unit="${units[$i]}"
  curl -fsS -X POST "http://127.0.0.1:$port/api/v1/actions/admitPatientToBedAction" -H 'Content-Type: application/json' \
    -H "Authorization: Bearer $token" -d "{\"${unit%%:*}\":\"${unit#*:}\",\"patientId\":\"${patients[$i]}\"}" |
    grep -q '"success":true' && admitted=$((admitted + 1))
done
say "$admitted units occupied of $(owner_psql -c "SELECT (SELECT count(*) FROM beds) + (SELECT count(*) FROM cabins)")"

bench_post_lua "$BENCH_TMP/post.lua" '{}'
size="$(curl -fsS -X POST "http://127.0.0.1:$port/api/v1/actions/getBedInventoryAction" -H 'Content-Type: application/json' \
  -H "Authorization: Bearer $token" -d '{}' | wc -c)"
cpu0="$(cpu_seconds "$SERVER_PID")"
wrk -t2 -c16 -d"${SECONDS_EACH}s" --latency -s "$BENCH_TMP/post.lua" \
  "http://127.0.0.1:$port/api/v1/actions/getBedInventoryAction" >"$BENCH_TMP/board.txt" 2>&1
cpu1="$(cpu_seconds "$SERVER_PID")"
requests="$(wrk_requests "$BENCH_TMP/board.txt")"
p50="$(wrk_pct_ms "$BENCH_TMP/board.txt" 50)"
p99="$(wrk_pct_ms "$BENCH_TMP/board.txt" 99)"
rps="$(wrk_rps "$BENCH_TMP/board.txt")"
cpu_per_k="$(awk -v a="$cpu0" -v b="$cpu1" -v n="$requests" 'BEGIN { if (n > 0) printf "%.0f", (b - a) * 1000 / (n / 1000) }')"
kb="$(awk -v b="$size" 'BEGIN { printf "%.0f", b / 1024 }')"
say "board load, 500 units, 16 boards: $rps loads/s, p50 $p50 ms, p99 $p99 ms, $kb KB an answer, $cpu_per_k ms CPU per 1,000 loads"
bench_row "bed board, 500 units, 16 boards: p50 ms" "$p50" "" ""
bench_row "bed board, 500 units, 16 boards: p99 ms" "$p99" "target 100 ms" "$(awk -v a="$p99" 'BEGIN { printf "%.2f", a / 100 }')"
bench_row "bed board: loads/s" "$rps" "" ""
bench_row "bed board: answer KB" "$kb" "" ""
bench_row "bed board: service CPU ms per 1,000 loads" "$cpu_per_k" "" ""
