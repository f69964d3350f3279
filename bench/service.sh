#!/usr/bin/env bash
# The service under load: the overhead of the action pipeline against the same query run
# straight through pgbench, the main script bundle served to browsers, the public live queue
# polled by 500 boards and widgets, and token booking by 32 desks at once. Measures and prints;
# never fails.
set -uo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
source "$ROOT/bench/lib.sh"

bench_start service

bench_database vhms_bench_service
"$SERVER" seed-demo >/dev/null 2>&1
owner_psql <<SQL >/dev/null
INSERT INTO doctors (organization_id, full_name, specialization, bmdc_reg_number, room_number)
  SELECT '$ORG', 'Dr. Bench ' || g, 'Medicine', 'B-' || g, (100 + g)::text FROM generate_series(1, 50) g;
INSERT INTO patients (organization_id, patient_code, full_name, phone, normalized_phone)
  SELECT '$ORG', 'B-' || g, 'Bench Patient ' || g, '0171' || lpad(g::text, 7, '0'), '0171' || lpad(g::text, 7, '0')
  FROM generate_series(1, 2000) g;
SQL
bench_account bench.desk@bench.example receptionist
bench_serve_signed_in bench.desk@bench.example

# --- the action pipeline against the bare query ------------------------------------------
bench_post_lua "$BENCH_TMP/post.lua" '{}'
# pgbench leaves its connections' start out of its figures: the service's pool opens its
# connections and prepares its statements in a short run first.
wrk -t2 -c64 -d2s -s "$BENCH_TMP/post.lua" "http://127.0.0.1:$port/api/v1/actions/getDoctorsAction" >/dev/null 2>&1
wrk -t2 -c64 -d"${SECONDS_EACH}s" --latency -s "$BENCH_TMP/post.lua" \
  "http://127.0.0.1:$port/api/v1/actions/getDoctorsAction" >"$BENCH_TMP/action.txt" 2>&1
# What the action runs, in the same transaction shape, straight into PostgreSQL.
cat >"$BENCH_TMP/doctors.sql" <<SQL
BEGIN;
SELECT set_config('vhms.org_id', '$ORG', true), set_config('vhms.user_id', '', true);
SELECT d.*, coalesce(dep.name, 'General Medicine') AS department_name FROM doctors d
  LEFT JOIN departments dep ON dep.id = d.department_id WHERE d.organization_id = '$ORG' AND d.is_active ORDER BY d.full_name;
COMMIT;
SQL
(cd "$BENCH_TMP" && "$PG_BIN/pgbench" -n -c64 -j2 -T"$SECONDS_EACH" -f doctors.sql -l --log-prefix=pgb \
  "$VHMS_DATABASE_URL" >"$BENCH_TMP/pgbench.txt" 2>&1)
pg_tps="$(awk -F'= ' '/^tps/ { split($2, a, " "); print a[1] }' "$BENCH_TMP/pgbench.txt")"
pg_p99="$(cat "$BENCH_TMP"/pgb.* 2>/dev/null | awk '{ print $3 }' | sort -n | awk '{ v[NR] = $1 } END { if (NR) printf "%.2f", v[int(NR * 0.99)] / 1000 }')"
rps="$(wrk_rps "$BENCH_TMP/action.txt")"
p99="$(wrk_pct_ms "$BENCH_TMP/action.txt" 99)"
say "authenticated read action, 64 connections: $rps req/s, p50 $(wrk_pct_ms "$BENCH_TMP/action.txt" 50) ms, p99 $p99 ms"
say "the same query through pgbench, 64 connections: $pg_tps tps, p99 $pg_p99 ms"
bench_row "action overhead (64 conn): req/s" "$rps" "pgbench $pg_tps tps" \
  "$(awk -v a="$rps" -v b="$pg_tps" 'BEGIN { if (b > 0) printf "%.2f", a / b }')" "ratio >= 0.80"
bench_row "action overhead (64 conn): p99 ms" "$p99" "pgbench $pg_p99 ms" \
  "$(awk -v a="$p99" -v b="$pg_p99" 'BEGIN { if (b > 0) printf "%.2f", a / b }')" "ratio <= 1.5"

# --- the main script bundle to browsers ------------------------------------------------------
bundle="$(curl -fsS "http://127.0.0.1:$port/" | grep -o 'src="/assets/[^"]*\.js"' | head -1 | cut -d'"' -f2)"
if [[ -n "$bundle" ]]; then
  wrk -t2 -c64 -d"${SECONDS_EACH}s" --latency -H 'Accept-Encoding: gzip, deflate, br' \
    "http://127.0.0.1:$port$bundle" >"$BENCH_TMP/bundle.txt" 2>&1
  rps="$(wrk_rps "$BENCH_TMP/bundle.txt")"
  say "main script bundle $bundle to browsers taking Brotli, 64 connections: $rps req/s, p99 $(wrk_pct_ms "$BENCH_TMP/bundle.txt" 99) ms"
  bench_row "main script bundle to a browser: req/s" "$rps" "" "" ">= 20,000"
fi

# --- the public live queue polled by 500 boards -------------------------------------------
desk_post() { curl -fsS -X POST "http://127.0.0.1:$port/api/v1/actions/$1" -H 'Content-Type: application/json' \
  -H "Authorization: Bearer $token" -d "$2" >/dev/null; }
mapfile -t doctors < <(owner_psql -c "SELECT id FROM doctors WHERE full_name LIKE 'Dr. Bench %' ORDER BY full_name")
mapfile -t patients < <(owner_psql -c "SELECT id FROM patients WHERE patient_code LIKE 'B-%' ORDER BY patient_code LIMIT 300")
for i in $(seq 0 29); do desk_post bookAppointmentAction "{\"doctorId\":\"${doctors[$((i % 5))]}\",\"patientId\":\"${patients[$i]}\"}"; done
cat >"$BENCH_TMP/public.lua" <<'LUA'
wrk.method = "POST"
wrk.body = "{}"
wrk.headers["Content-Type"] = "application/json"
LUA
cpu0="$(cpu_seconds "$SERVER_PID")"
wrk -t2 -c500 -d"${SECONDS_EACH}s" --latency -s "$BENCH_TMP/public.lua" \
  "http://127.0.0.1:$port/api/v1/public/getLiveWaitingQueueAction" >"$BENCH_TMP/public.txt" 2>&1
cpu1="$(cpu_seconds "$SERVER_PID")"
requests="$(wrk_requests "$BENCH_TMP/public.txt")"
cpu_per_k="$(awk -v a="$cpu0" -v b="$cpu1" -v n="$requests" 'BEGIN { if (n > 0) printf "%.1f", (b - a) * 1000 / (n / 1000) }')"
rps="$(wrk_rps "$BENCH_TMP/public.txt")"
say "public live queue, 500 pollers: $rps req/s, p99 $(wrk_pct_ms "$BENCH_TMP/public.txt" 99) ms, $cpu_per_k ms CPU per 1,000 requests"
# A board polls every 4 s: the rate 500 of them need is 125 req/s.
bench_row "live queue, 500 pollers: req/s" "$rps" "needed 125 req/s" "$(awk -v a="$rps" 'BEGIN { printf "%.1f", a / 125 }')"
bench_row "live queue, 500 pollers: p99 ms" "$(wrk_pct_ms "$BENCH_TMP/public.txt" 99)" "poll interval 4000 ms" ""
bench_row "live queue: service CPU ms per 1,000 requests" "$cpu_per_k" "" "" "<= 30"

# --- token booking by 32 desks --------------------------------------------------------------
booking_run() { # LABEL DOCTOR_COUNT
  {
    echo "wrk.method = 'POST'"
    echo "wrk.headers['Content-Type'] = 'application/json'"
    echo "wrk.headers['Authorization'] = 'Bearer $token'"
    printf 'local doctors = {'; printf '"%s",' "${doctors[@]:0:$2}"; echo '}'
    printf 'local patients = {'; printf '"%s",' "${patients[@]}"; echo '}'
    echo 'request = function()'
    echo '  local body = string.format("{\"doctorId\":\"%s\",\"patientId\":\"%s\"}", doctors[math.random(#doctors)], patients[math.random(#patients)])'
    echo '  return wrk.format(nil, nil, nil, body)'
    echo 'end'
  } >"$BENCH_TMP/book.lua"
  local before after
  before="$(owner_psql -c "SELECT count(*) FROM appointments")"
  wrk -t2 -c32 -d"${SECONDS_EACH}s" --latency -s "$BENCH_TMP/book.lua" \
    "http://127.0.0.1:$port/api/v1/actions/bookAppointmentAction" >"$BENCH_TMP/book.txt" 2>&1
  after="$(owner_psql -c "SELECT count(*) FROM appointments")"
  local per_s
  per_s="$(awk -v n="$((after - before))" -v s="$SECONDS_EACH" 'BEGIN { printf "%.0f", n / s }')"
  say "booking, 32 desks on $1: $per_s tokens/s, p99 $(wrk_pct_ms "$BENCH_TMP/book.txt" 99) ms"
  bench_row "token booking, 32 desks, $1: tokens/s" "$per_s" "" "" "$3"
}
booking_run "one doctor" 1 ">= 800"
booking_run "50 doctors" 50 ">= 1,500"
dupes="$(owner_psql -c "SELECT count(*) - count(DISTINCT (doctor_id, appointment_date, token_number)) FROM appointments")"
say "duplicate token numbers after the storm: $dupes"
bench_row "token booking: duplicate tokens" "$dupes" "" "" "0"
