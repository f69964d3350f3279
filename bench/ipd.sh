#!/usr/bin/env bash
# IPD console benchmark: createIpdAdmissionAction with a bed (the patient typed as a code), from
# 8 desks at once, over 100,000 registered patients and 500 beds; beside it the unified intake
# registering a new patient with an OPD visit and an IPD bed (480 more beds), also from 8 desks;
# then the discharge of every stay: p50/p99 of each. Measures and prints; never fails.
set -uo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
source "$ROOT/bench/lib.sh"

bench_start ipd

bench_database vhms_bench_ipd
bench_account bench.ipd@bench.example hospital_administrator
owner_psql <<SQL >/dev/null
INSERT INTO wards (organization_id, name, floor_number, total_beds)
  SELECT '$ORG', 'Bench IPD Ward ' || w, w || ' Floor', 50 FROM generate_series(1, 10) w;
INSERT INTO bed_types (organization_id, name, daily_rate) VALUES ('$ORG', 'Bench IPD Bed', 1200);
INSERT INTO beds (organization_id, ward_id, bed_type_id, bed_type, bed_number, daily_rate)
  SELECT '$ORG', w.id, t.id, 'Bench IPD Bed', 'IB-' || lpad(w.n::text, 2, '0') || '-' || lpad(b::text, 2, '0'), 1000
  FROM (SELECT id, row_number() OVER (ORDER BY name) AS n FROM wards) w, bed_types t, generate_series(1, 50) b;
INSERT INTO beds (organization_id, ward_id, bed_type, bed_number, daily_rate)
  SELECT '$ORG', (SELECT id FROM wards ORDER BY name LIMIT 1), 'Bench Intake Bed', 'IK-' || lpad(b::text, 3, '0'), 1500
  FROM generate_series(1, 480) b;
INSERT INTO doctors (organization_id, full_name, specialization, bmdc_reg_number, opd_fee)
  VALUES ('$ORG', 'Dr. Bench Intake', 'Medicine', 'A-99001', 500);
INSERT INTO patients (organization_id, patient_code, full_name, gender, phone, normalized_phone)
  SELECT '$ORG', 'IP-' || lpad(g::text, 6, '0'), 'Bench Patient ' || g, CASE WHEN g % 2 = 0 THEN 'MALE' ELSE 'FEMALE' END,
         '0171' || lpad(g::text, 7, '0'), '0171' || lpad(g::text, 7, '0')
  FROM generate_series(1, 100000) g;
ANALYZE patients, beds;
SQL
bench_serve_signed_in bench.ipd@bench.example

# call ACTION BODY: one request; prints its seconds, and keeps the answer beside the others.
call() {
  curl -sS -o "$BENCH_TMP/answers/$RANDOM$RANDOM$RANDOM" -w '%{time_total}\n' -X POST \
    "http://127.0.0.1:$port/api/v1/actions/$1" -H 'Content-Type: application/json' -H "Authorization: Bearer $token" -d "$2"
}
export -f call
export port token BENCH_TMP
mkdir -p "$BENCH_TMP/answers"

# p50, p99 and the slowest in ms of a file of seconds, one a line.
percentiles() {
  sort -n "$1" | awk '{ v[NR] = $1 * 1000 } END { if (NR) printf "%.2f %.2f %.2f", v[int((NR + 1) / 2)], v[int(NR * 0.99 + 0.99)], v[NR] }'
}
successes() { grep -l '"success":true' "$BENCH_TMP"/answers/* 2>/dev/null | wc -l; rm -f "$BENCH_TMP"/answers/*; }

# 480 of the 500 beds, each for its own patient, spread over the 100,000.
owner_psql -c "SELECT 'IP-' || lpad((n * 200)::text, 6, '0') || ' ' || id FROM
  (SELECT id, row_number() OVER (ORDER BY bed_number) AS n FROM beds WHERE bed_number LIKE 'IB-%') b WHERE n <= 480" \
  >"$BENCH_TMP/pairs"
admit_all() {
  xargs -P 8 -L 1 bash -c 'call createIpdAdmissionAction "{\"patientId\":\" $0 \",\"bedId\":\"$1\",\"provisionalDiagnosis\":\"Bench admission\"}"'
}
# The first 16 warm the service's connections and statements; the rest are timed.
head -n 16 "$BENCH_TMP/pairs" | admit_all >/dev/null
warmed="$(successes)"
tail -n +17 "$BENCH_TMP/pairs" | admit_all >"$BENCH_TMP/admit.times"
admitted="$(($(successes) + warmed))"
read -r admit_p50 admit_p99 admit_max <<<"$(percentiles "$BENCH_TMP/admit.times")"
say "admission with a bed, 8 desks, 100,000 patients, 500 beds: $admitted admitted, p50 $admit_p50 ms, p99 $admit_p99 ms, slowest $admit_max ms"

# The intake: a new patient (screened for duplicates) with an OPD visit and a bed, one bed each.
export doctor="$(owner_psql -c "SELECT id FROM doctors WHERE full_name = 'Dr. Bench Intake'")"
owner_psql -c "SELECT row_number() OVER (ORDER BY bed_number) || ' ' || id FROM beds WHERE bed_number LIKE 'IK-%'" \
  >"$BENCH_TMP/intake_beds"
intake_all() {
  xargs -P 8 -L 1 bash -c 'call createUnifiedPatientIntakeAction "{\"patient\":{\"fullName\":\"Bench Intake $0\",\"phone\":\"0185$(printf %07d "$0")\"},\"bypassDuplicateWarning\":true,\"services\":{\"opd\":{\"enabled\":true,\"doctorId\":\"$doctor\"},\"ipd\":{\"enabled\":true,\"bedId\":\"$1\"}}}"'
}
head -n 16 "$BENCH_TMP/intake_beds" | intake_all >/dev/null
intake_warmed="$(successes)"
tail -n +17 "$BENCH_TMP/intake_beds" | intake_all >"$BENCH_TMP/intake.times"
intaken="$(($(successes) + intake_warmed))"
read -r intake_p50 intake_p99 intake_max <<<"$(percentiles "$BENCH_TMP/intake.times")"
say "intake with OPD and a bed, 8 desks: $intaken registered and admitted, p50 $intake_p50 ms, p99 $intake_p99 ms, slowest $intake_max ms"

owner_psql -c "SELECT id FROM patient_visits WHERE visit_type = 'IPD' AND status = 'ACTIVE'" >"$BENCH_TMP/visits"
xargs -P 8 -L 1 bash -c 'call dischargePatientAction "{\"visitId\":\"$0\",\"finalDiagnosis\":\"Recovered\",\"consultantName\":\"Dr. Bench\",\"bmdcRegNumber\":\"A-1\",\"presentingFeatures\":\"Fever\\nCough\",\"medicationsSchedule\":[{\"name\":\"Tab. Paracetamol (500mg)\",\"dosage\":\"1+1+1\"}]}"' \
  <"$BENCH_TMP/visits" >"$BENCH_TMP/discharge.times"
discharged="$(successes)"
read -r discharge_p50 discharge_p99 discharge_max <<<"$(percentiles "$BENCH_TMP/discharge.times")"
say "discharge, 8 desks: $discharged discharged, p50 $discharge_p50 ms, p99 $discharge_p99 ms, slowest $discharge_max ms"

bench_row "IPD admission with a bed, 8 desks, 100,000 patients: p50 ms" "$admit_p50" "" ""
bench_row "IPD admission with a bed, 8 desks, 100,000 patients: p99 ms" "$admit_p99" "target 100 ms" \
  "$(awk -v a="$admit_p99" 'BEGIN { printf "%.2f", a / 100 }')"
bench_row "Unified intake with OPD and a bed, 8 desks: p50 ms" "$intake_p50" "" ""
bench_row "Unified intake with OPD and a bed, 8 desks: p99 ms" "$intake_p99" "target 150 ms" \
  "$(awk -v a="$intake_p99" 'BEGIN { printf "%.2f", a / 150 }')"
bench_row "IPD discharge, 8 desks: p50 ms" "$discharge_p50" "" ""
bench_row "IPD discharge, 8 desks: p99 ms" "$discharge_p99" "" ""
