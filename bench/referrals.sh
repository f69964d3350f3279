#!/usr/bin/env bash
# Referral benchmark: the billing counter's attribution lookup and agent search over 5,000
# agents and 1,000,000 attributions, the page's summary figures over 1,000,000 commissions, and
# one settlement of 100 commissions. Measures and prints; never fails.
set -uo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
source "$ROOT/bench/lib.sh"
AGENTS="${VHMS_BENCH_REFERRAL_AGENTS:-5000}"
ATTRIBUTIONS="${VHMS_BENCH_REFERRAL_ATTRIBUTIONS:-1000000}"
COMMISSIONS="${VHMS_BENCH_REFERRAL_COMMISSIONS:-1000000}"
PATIENTS=100000

bench_start referrals

bench_database vhms_bench_referrals
"$SERVER" seed-demo >/dev/null 2>&1
say "generating $AGENTS agents, $PATIENTS patients, $ATTRIBUTIONS attributions, $COMMISSIONS commissions"
t0=$(date +%s)
# Each patient has one attribution in force; the rest were superseded, as repeated intakes leave them.
owner_psql -v org="$ORG" -v agents="$AGENTS" -v patients="$PATIENTS" -v attributions="$ATTRIBUTIONS" \
  -v commissions="$COMMISSIONS" <<'SQL' >/dev/null || { say "data generation failed; skipped"; exit 0; }
SET client_min_messages = warning;
INSERT INTO referral_agents (organization_id, agent_code, full_name, phone, agent_type, commission_rate_percent)
  SELECT :'org', 'REF-' || lpad((10000 + g)::text, 6, '0'), 'Bench Referrer ' || g, '017' || lpad(g::text, 8, '0'),
         (ARRAY['DOCTOR', 'COMMUNITY_PC', 'ORGANIZATION', 'STAFF'])[1 + g % 4], 1 + g % 40
  FROM generate_series(1, :agents) g;
CREATE TEMP TABLE ag AS SELECT row_number() OVER (ORDER BY agent_code) - 1 AS n, id, agent_code, full_name
  FROM referral_agents WHERE organization_id = :'org' AND full_name LIKE 'Bench Referrer %';
INSERT INTO patients (organization_id, patient_code, full_name, phone, address, age)
  SELECT :'org', 'VH-B' || lpad(g::text, 7, '0'), 'Bench Patient ' || g, '018' || lpad(g::text, 8, '0'), 'Dhaka', 30
  FROM generate_series(1, :patients) g;
CREATE TEMP TABLE pt AS SELECT row_number() OVER (ORDER BY patient_code) - 1 AS n, id FROM patients
  WHERE organization_id = :'org' AND patient_code LIKE 'VH-B%';
INSERT INTO patient_referral_attributions (organization_id, patient_id, referral_agent_id, referral_code_snapshot,
                                           referral_name_snapshot, status, created_at, assigned_at)
  SELECT :'org', pt.id, ag.id, ag.agent_code, ag.full_name,
         CASE WHEN g <= :patients THEN 'ACTIVE' ELSE 'SUPERSEDED' END,
         timestamptz '2026-01-01 00:00+06' + g * interval '1 minute', timestamptz '2026-01-01 00:00+06' + g * interval '1 minute'
  FROM generate_series(1, :attributions) g JOIN pt ON pt.n = (g - 1) % :patients JOIN ag ON ag.n = (g * 7) % :agents;
-- Loaded with the per-agent totals trigger off, the totals then set in one statement.
ALTER TABLE referral_commissions DISABLE TRIGGER USER;
INSERT INTO referral_commissions (organization_id, referral_agent_id, referral_code_snapshot, referral_name_snapshot,
                                  invoice_number, patient_id, billing_subtotal, discount_amount, commission_base_amount,
                                  commission_rate_percent, commission_amount, amount_pending, amount_paid,
                                  approval_status, settlement_status, created_at)
  SELECT :'org', ag.id, ag.agent_code, ag.full_name, 'INV-B' || g, pt.id, 1000 + g % 5000, 100, 900 + g % 5000, 10,
         (900 + g % 5000) / 10.0,
         CASE WHEN g % 4 IN (0, 1) THEN (900 + g % 5000) / 10.0 ELSE 0 END,
         CASE WHEN g % 4 = 2 THEN (900 + g % 5000) / 10.0 ELSE 0 END,
         CASE WHEN g % 4 = 0 THEN 'PENDING' WHEN g % 4 = 3 THEN 'REJECTED' ELSE 'APPROVED' END,
         CASE g % 4 WHEN 0 THEN 'PENDING' WHEN 1 THEN 'PENDING' WHEN 2 THEN 'PAID' ELSE 'CANCELLED' END,
         timestamptz '2025-01-01 00:00+06' + g * interval '30 seconds'
  FROM generate_series(1, :commissions) g JOIN pt ON pt.n = g % :patients JOIN ag ON ag.n = g % :agents;
ALTER TABLE referral_commissions ENABLE TRIGGER USER;
UPDATE referral_agents g SET total_commission_earned = s.earned, live_billed_base = s.base,
       live_commission_pending = s.pending, live_commission_paid = s.paid
FROM (SELECT referral_agent_id, sum(commission_amount) AS earned, sum(commission_base_amount) AS base,
             sum(amount_pending) AS pending, sum(amount_paid) AS paid
      FROM referral_commissions WHERE settlement_status NOT IN ('CANCELLED', 'REVERSED') GROUP BY 1) s
WHERE g.id = s.referral_agent_id;
VACUUM ANALYZE referral_agents;
VACUUM ANALYZE patient_referral_attributions;
VACUUM ANALYZE referral_commissions;
SQL
say "generated in $(($(date +%s) - t0)) s"

bench_account bench.referrals@bench.example hospital_administrator
bench_serve_signed_in bench.referrals@bench.example

# read_run NAME ACTION LUA_BODY_EXPRESSION TARGET_MS: one desk asking again and again.
read_run() {
  cat >"$BENCH_TMP/read.lua" <<LUA
wrk.method = "POST"
wrk.headers["Content-Type"] = "application/json"
wrk.headers["Authorization"] = "Bearer $token"
patients = {}
for line in io.lines("$BENCH_TMP/patients.txt") do patients[#patients + 1] = line end
local counter = 0
request = function()
  counter = counter + 1
  return wrk.format(nil, nil, nil, $3)
end
LUA
  wrk -t1 -c1 -d"${SECONDS_EACH}s" --latency -s "$BENCH_TMP/read.lua" \
    "http://127.0.0.1:$port/api/v1/actions/$2" >"$BENCH_TMP/read.txt" 2>&1
  local p50 p99
  p50="$(wrk_pct_ms "$BENCH_TMP/read.txt" 50)"
  p99="$(wrk_pct_ms "$BENCH_TMP/read.txt" 99)"
  say "$1: p50 $p50 ms, p99 $p99 ms (target $4 ms)"
  bench_row "$1: p99 ms" "$p99" "target $4 ms" "$(awk -v a="$p99" -v b="$4" 'BEGIN { printf "%.2f", a / b }')"
}
owner_psql -c "SELECT id FROM patients WHERE patient_code LIKE 'VH-B%' ORDER BY random() LIMIT 1000" >"$BENCH_TMP/patients.txt"
read_run "counter attribution lookup, $ATTRIBUTIONS attributions" getPatientReferralAttributionAction \
  "string.format('{\"patientId\":\"%s\"}', patients[counter % #patients + 1])" 20
read_run "counter agent search, $AGENTS agents" searchReferralAgentsForBillingAction \
  "string.format('{\"query\":\"Referrer %d\"}', counter % $AGENTS + 1)" 20
read_run "summary figures, $COMMISSIONS commissions" getReferralSummaryMetricsAction "'{}'" 300

# --- one settlement of 100 approved commissions ----------------------------------------------
agent="$(owner_psql -c "SELECT referral_agent_id FROM referral_commissions WHERE approval_status = 'APPROVED' \
  AND settlement_status = 'PENDING' GROUP BY 1 HAVING count(*) >= 100 LIMIT 1")"
ids="$(owner_psql -c "SELECT string_agg('\"' || id || '\"', ',') FROM (SELECT id FROM referral_commissions \
  WHERE referral_agent_id = '$agent' AND approval_status = 'APPROVED' AND settlement_status = 'PENDING' LIMIT 100) c")"
if [[ -n "$agent" ]]; then
  ms="$(curl -sS -o "$BENCH_TMP/settle.json" -w '%{time_total}' -X POST "http://127.0.0.1:$port/api/v1/actions/settleReferralCommissionsAction" \
    -H 'Content-Type: application/json' -H "Authorization: Bearer $token" \
    -d "{\"agentId\":\"$agent\",\"commissionIds\":[$ids],\"paymentMethod\":\"BANK_TRANSFER\"}" | awk '{ printf "%.1f", $1 * 1000 }')"
  say "settling 100 commissions: $ms ms (target 300 ms): $(head -c 160 "$BENCH_TMP/settle.json")"
  bench_row "settle 100 commissions: ms" "$ms" "target 300 ms" "$(awk -v a="$ms" 'BEGIN { printf "%.2f", a / 300 }')"
else
  say "no agent with 100 approved commissions; settlement skipped"
fi
