#!/usr/bin/env bash
# Patient search benchmark: searchPatientsAction through the real service over 1,000,000
# generated patients, p50/p99 per kind of query the front desk types. The data lives in a
# database of its own on the test PostgreSQL and is kept between runs (VHMS_BENCH_FRESH=1
# generates it again). Measures and prints; never fails.
set -uo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
STATE="$ROOT/.vhms"
BUILD="${VHMS_BUILD_DIR:-$STATE/build}"
SERVER="$BUILD/server/vhms-server"
PG_BIN=/usr/lib/postgresql/15/bin
PG_DIR="$STATE/test-pg"
PG_PORT="${VHMS_TEST_PG_PORT:-15433}"
DB=vhms_bench_patients
PATIENTS="${VHMS_BENCH_PATIENTS:-1000000}"
RUNS="${VHMS_BENCH_RUNS:-200}"
ORG=a0000000-0000-0000-0000-000000000001

say() { printf 'bench patients: %s\n' "$*"; }
skip() { say "$*; skipped"; exit 0; }

[[ -x "$SERVER" ]] || skip "no $SERVER"
command -v node >/dev/null || skip "no node"
as_db_user() { if [[ $EUID -eq 0 ]]; then runuser -u vhmsdb -- "$@"; else "$@"; fi; }

# The test instance, started here (and stopped again) when ./vhms test left it down.
started_pg=""
if [[ ! -f "$PG_DIR/data/PG_VERSION" ]]; then
  if [[ $EUID -eq 0 ]]; then
    id -u vhmsdb >/dev/null 2>&1 || useradd --system --no-create-home --home-dir /nonexistent --shell /usr/sbin/nologin vhmsdb
    mkdir -p "$PG_DIR" && chown vhmsdb "$PG_DIR"
  fi
  as_db_user mkdir -p "$PG_DIR/data" "$PG_DIR/run"
  as_db_user "$PG_BIN/initdb" -D "$PG_DIR/data" -U postgres -E UTF8 --locale=C.UTF-8 --auth-local=trust \
    --auth-host=scram-sha-256 >/dev/null || skip "initdb failed"
  printf "listen_addresses = '127.0.0.1'\nport = %s\nunix_socket_directories = '%s'\nmax_connections = 300\nshared_buffers = 256MB\nfsync = off\nsynchronous_commit = off\nfull_page_writes = off\n" \
    "$PG_PORT" "$PG_DIR/run" | as_db_user tee -a "$PG_DIR/data/postgresql.conf" >/dev/null
fi
if ! as_db_user "$PG_BIN/pg_ctl" -D "$PG_DIR/data" status >/dev/null 2>&1; then
  as_db_user "$PG_BIN/pg_ctl" -D "$PG_DIR/data" -l "$PG_DIR/postgresql.log" -w -t 60 start >/dev/null ||
    skip "the test PostgreSQL did not start"
  started_pg=1
fi
psql_admin=("$PG_BIN/psql" -X -q -v ON_ERROR_STOP=1 -h "$PG_DIR/run" -p "$PG_PORT" -U postgres)
"${psql_admin[@]}" -d postgres <<'SQL' >/dev/null
SELECT 'CREATE ROLE vhms_owner LOGIN CREATEDB' WHERE NOT EXISTS (SELECT FROM pg_roles WHERE rolname = 'vhms_owner')
\gexec
SELECT 'CREATE ROLE vhms_app LOGIN' WHERE NOT EXISTS (SELECT FROM pg_roles WHERE rolname = 'vhms_app')
\gexec
SQL

tmp="$(mktemp -d)"
server_pid=""
cleanup() {
  [[ -n "$server_pid" ]] && kill -TERM "$server_pid" 2>/dev/null && wait "$server_pid" 2>/dev/null
  [[ -n "$started_pg" ]] && as_db_user "$PG_BIN/pg_ctl" -D "$PG_DIR/data" -m fast -w stop >/dev/null 2>&1
  rm -rf "$tmp"
}
trap cleanup EXIT

conninfo() { printf "host='%s' port=%s dbname=%s user=%s" "$PG_DIR/run" "$PG_PORT" "$DB" "$1"; }
export VHMS_DATABASE_URL="$(conninfo vhms_app)" VHMS_DATABASE_OWNER_URL="$(conninfo vhms_owner)"
psql_owner=("$PG_BIN/psql" -X -q -At -v ON_ERROR_STOP=1 -h "$PG_DIR/run" -p "$PG_PORT" -U vhms_owner -d "$DB")

if [[ "${VHMS_BENCH_FRESH:-}" == 1 ]]; then "$PG_BIN/dropdb" -h "$PG_DIR/run" -p "$PG_PORT" -U postgres --if-exists "$DB"; fi
echo "SELECT 1 FROM pg_database WHERE datname = :'db'" | "${psql_admin[@]}" -d postgres -tA -v db="$DB" | grep -q 1 ||
  "$PG_BIN/createdb" -h "$PG_DIR/run" -p "$PG_PORT" -U postgres -O vhms_owner "$DB" || skip "cannot create $DB"
"$SERVER" migrate >"$tmp/migrate.log" 2>&1 || { cat "$tmp/migrate.log"; skip "migrations failed"; }

have="$("${psql_owner[@]}" -c "SELECT count(*) FROM patients")"
if [[ "$have" != "$PATIENTS" ]]; then
  say "generating $PATIENTS patients (once; kept in $DB)"
  t0=$(date +%s)
  # Loaded without the table's secondary indexes, which are then rebuilt from their own
  # definitions, so the benchmark always measures exactly the migrations' indexes. One
  # transaction: a failed run leaves the previous data and indexes as they were.
  "${psql_owner[@]}" -1 -v org="$ORG" -v n="$PATIENTS" <<'SQL' >/dev/null || skip "data generation failed"
SET client_min_messages = warning;
SET maintenance_work_mem = '256MB';
INSERT INTO organizations (id, name) VALUES (:'org', 'Velmora Hospital and Diagnostic Center') ON CONFLICT DO NOTHING;
TRUNCATE patients CASCADE;
CREATE TEMP TABLE saved_indexes AS
  SELECT i.indexrelid::regclass::text AS name, pg_get_indexdef(i.indexrelid) AS def
  FROM pg_index i LEFT JOIN pg_constraint c ON c.conindid = i.indexrelid
  WHERE i.indrelid = 'patients'::regclass AND c.oid IS NULL;
SELECT format('DROP INDEX %s', name) FROM saved_indexes
\gexec
SELECT setseed(0.42);
INSERT INTO patients (organization_id, patient_code, registration_serial, full_name, phone, normalized_phone,
                      gender, dob, blood_group, nid, nid_or_birth_cert, address, emergency_contact_name,
                      emergency_contact_phone, created_at, updated_at)
SELECT :'org', 'P-' || (2024 + g % 3) || '-' || lpad(g::text, 7, '0'),
       'VH-' || to_char(at, 'YYMMDD') || '-' || lpad(g::text, 7, '0'),
       fnames[1 + (g * 7) % array_length(fnames, 1)] || ' ' || lnames[1 + (g * 13) % array_length(lnames, 1)]
         || CASE WHEN g % 4 = 0 THEN ' ' || lnames[1 + (g * 17) % array_length(lnames, 1)] ELSE '' END,
       CASE WHEN g % 10 = 0 THEN '+880 ' || substr(phone, 2, 4) || '-' || substr(phone, 6) ELSE phone END,
       phone,
       CASE WHEN g % 2 = 0 THEN 'MALE' ELSE 'FEMALE' END,
       date '1940-01-01' + (g * 37) % 30000,
       (ARRAY['UNKNOWN', 'A+', 'A-', 'B+', 'B-', 'AB+', 'AB-', 'O+', 'O-'])[1 + g % 9],
       nid, nid, 'House ' || g % 200 || ', Road ' || g % 30 || ', Dhaka', 'Guardian ' || g, NULL, at, at
FROM (SELECT g, now() - g * interval '90 seconds' AS at,
             '01' || (3 + g % 7) || lpad(((g::bigint * 104729) % 100000000)::text, 8, '0') AS phone,
             CASE WHEN g % 5 < 2 THEN (1000000000 + g)::text
                  WHEN g % 5 = 2 THEN '1990' || lpad(g::text, 13, '0') END AS nid
      FROM generate_series(1, :n) g) s,
     (SELECT ARRAY['Md.', 'Abdul', 'Rahim', 'Karim', 'Nusrat', 'Fatema', 'Sadia', 'Tanvir', 'Rafiq', 'Jahangir',
                   'Ayesha', 'Shirin', 'Nasima', 'Rubina', 'Kamal', 'Jamal', 'Sohel', 'Rashed', 'Mizanur', 'Habib',
                   'Farhana', 'Tahmina', 'Sharmin', 'Mahmud', 'Arif', 'Imran', 'Shakil', 'Rokeya', 'Salma',
                   'Moushumi', 'Anwar', 'Delwar', 'Hasina', 'Nazrul', 'Shamim', 'Babul', 'Liton', 'Shapla', 'Mitu',
                   'Sumaiya'] AS fnames,
             ARRAY['Uddin', 'Rahman', 'Hossain', 'Islam', 'Ahmed', 'Begum', 'Khatun', 'Akter', 'Chowdhury',
                   'Sarkar', 'Mia', 'Ali', 'Hasan', 'Sheikh', 'Talukder', 'Bhuiyan', 'Mollah', 'Khan', 'Sikder',
                   'Mondal', 'Das', 'Roy', 'Barua', 'Saha', 'Paul', 'Haque', 'Alam', 'Siddique', 'Kabir'] AS lnames) n;
SELECT def FROM saved_indexes
\gexec
ANALYZE patients;
SQL
  say "generated in $(($(date +%s) - t0)) s"
fi

# Sample values the desk would type, taken from the generated rows.
sample() { "${psql_owner[@]}" -c "SELECT json_agg(v) FROM (SELECT $1 AS v FROM patients TABLESAMPLE SYSTEM (1) WHERE $2 LIMIT $RUNS) s"; }
{
  echo "{"
  echo "\"full name\": $(sample full_name "true"),"
  echo "\"patient code\": $(sample patient_code "true"),"
  echo "\"registration serial\": $(sample registration_serial "true"),"
  echo "\"phone (11 digits)\": $(sample normalized_phone "true"),"
  echo "\"phone with +880\": $(sample "'+880 ' || substr(normalized_phone, 2, 4) || '-' || substr(normalized_phone, 6)" "true"),"
  echo "\"NID\": $(sample nid_or_birth_cert "nid_or_birth_cert IS NOT NULL"),"
  echo "\"phone prefix (5 digits)\": $(sample "substr(normalized_phone, 1, 5)" "true"),"
  echo "\"one name word\": [\"rahim\", \"begum\", \"chowdhury\", \"uddin\", \"sadia\", \"mia\"],"
  echo "\"two letters\": [\"ra\", \"sa\", \"ka\", \"mi\"],"
  echo "\"no match\": [\"zzqx\", \"xylophone\", \"P-1999-\"],"
  echo "\"no query (first page)\": [\"\"]"
  echo "}"
} >"$tmp/queries.json"

"${psql_owner[@]}" -c "DELETE FROM profiles WHERE email = 'bench.desk@bench.example'; DELETE FROM auth_users WHERE email = 'bench.desk@bench.example';" >/dev/null
echo "Bench-Password-42" | "$SERVER" create-user --email bench.desk@bench.example --role receptionist >/dev/null 2>&1 ||
  skip "cannot create the bench account"
"${psql_owner[@]}" -c "UPDATE profiles SET must_change_password = false WHERE email = 'bench.desk@bench.example'" >/dev/null
# As on a server that has been running (the hospital's own instance reads its cache back after
# a restart): the patients and their search indexes are in PostgreSQL's cache, not only the disk's.
"$PG_BIN/psql" -X -q -At -h "$PG_DIR/run" -p "$PG_PORT" -U postgres -d "$DB" -c "CREATE EXTENSION IF NOT EXISTS pg_prewarm" \
  -c "SELECT sum(pg_prewarm(c.oid)) FROM pg_class c WHERE c.relname = 'patients' OR c.oid IN (SELECT indexrelid FROM pg_index WHERE indrelid = 'patients'::regclass)" \
  >/dev/null || skip "cannot read the patients into PostgreSQL's cache"
port=$((20000 + RANDOM % 20000))
VHMS_PORT=$port VHMS_STATE_DIR="$tmp" VHMS_ACCESS_LOG=0 "$SERVER" serve 2>"$tmp/server.log" &
server_pid=$!
for ((i = 0; i < 100; i++)); do
  curl -fsS "http://127.0.0.1:$port/healthz" >/dev/null 2>&1 && break
  sleep 0.1
done

cat >"$tmp/run.mjs" <<'JS'
import { readFileSync } from "node:fs";
const [port, runs, file] = process.argv.slice(2);
const base = `http://127.0.0.1:${port}`;
const sign = await fetch(`${base}/auth/v1/token?grant_type=password`, {
  method: "POST",
  headers: { "Content-Type": "application/json" },
  body: JSON.stringify({ email: "bench.desk@bench.example", password: "Bench-Password-42" }),
}).then((r) => r.json());
if (!sign.access_token) { console.log("  sign-in failed; skipped"); process.exit(0); }
const headers = { "Content-Type": "application/json", Authorization: `Bearer ${sign.access_token}` };
const search = async (query, countTotal) => {
  const t = performance.now();
  const r = await fetch(`${base}/api/v1/actions/searchPatientsAction`, {
    method: "POST", headers, body: JSON.stringify({ query, page: 1, pageSize: 15, countTotal }),
  }).then((res) => res.json());
  return { ms: performance.now() - t, ok: r.success === true, error: r.error, total: r.data?.totalCount ?? 0 };
};
// Nearest rank: with fewer than 100 searches a cell's p99 is its slowest one.
const pct = (xs, p) => xs[Math.max(0, Math.ceil((p / 100) * xs.length) - 1)];
const kinds = JSON.parse(readFileSync(file, "utf8"));
const all = { true: [], false: [] };
const rows = [];
for (const [kind, values] of Object.entries(kinds)) {
  const list = (values ?? []).filter((v) => typeof v === "string");
  if (!list.length) continue;
  const row = [kind];
  let matches = 0, failed = 0, slowest = 0;
  // The default (with the exact total) and the pickers' form (first page only).
  for (const countTotal of [true, false]) {
    await search(list[0], countTotal);  // warm the connection and the plan
    const times = [];
    for (let i = 0; i < Number(runs); i++) {
      const r = await search(list[i % list.length], countTotal);
      times.push(r.ms);
      if (!r.ok) { failed++; if (failed === 1) console.error(`  ${kind}: ${r.error}`); }
      if (countTotal) matches += r.total;
    }
    times.sort((a, b) => a - b);
    all[countTotal].push(...times);
    slowest = Math.max(slowest, times[times.length - 1]);
    row.push(pct(times, 50), pct(times, 99));
  }
  rows.push([...row, Math.round(matches / Number(runs)), failed, slowest]);
}
for (const k of ["true", "false"]) all[k].sort((a, b) => a - b);
rows.push(["all queries", pct(all.true, 50), pct(all.true, 99), pct(all.false, 50), pct(all.false, 99), "", "", 0]);
const pad = (s, n) => String(s).padEnd(n);
const ms = (v) => pad(v.toFixed(1), 9);
console.log(`  ${pad("", 24)}${pad("with totalCount", 18)}${pad("countTotal false", 18)}`);
console.log(`  ${pad("query", 24)}${pad("p50 ms", 9)}${pad("p99 ms", 9)}${pad("p50 ms", 9)}${pad("p99 ms", 9)}${pad("avg hits", 10)}failed`);
for (const [k, a50, a99, b50, b99, hits, failed] of rows)
  console.log(`  ${pad(k, 24)}${ms(a50)}${ms(a99)}${ms(b50)}${ms(b99)}${pad(hits, 10)}${failed}`);
if (process.env.VHMS_BENCH_ROWS) {
  // Finding one patient must come back before the next key press; counting the patients who
  // share two letters is reported beside it, not hidden in one figure.
  const finding = ["full name", "patient code", "registration serial", "phone (11 digits)", "phone with +880", "NID"];
  const pick = (names) => rows.filter((r) => names.includes(r[0]));
  const worst = (list, i) => Math.max(...list.map((r) => r[i])).toFixed(1);
  const find = pick(finding);
  const broad = pick(["one name word", "two letters", "phone prefix (5 digits)", "no query (first page)"]);
  const [, , , p50, p99] = rows[rows.length - 1];
  const { appendFileSync } = await import("node:fs");
  const twoLetters = pick(["two letters"]);
  appendFileSync(process.env.VHMS_BENCH_ROWS,
    `searchPatientsAction 1M, finding a patient: worst p50 ms\t${worst(find, 1)}\t\t\t\n` +
    `searchPatientsAction 1M, finding a patient: worst p99 ms\t${worst(find, 2)}\t\t\t<= 20\n` +
    `searchPatientsAction 1M, finding a patient: slowest single search ms\t${worst(find, 7)}\t\t\t\n` +
    `searchPatientsAction 1M, two letters with total: p99 ms\t${worst(twoLetters, 2)}\t\t\t<= 50\n` +
    `searchPatientsAction 1M, broad texts with total: worst p50 ms\t${worst(broad, 1)}\t\t\t\n` +
    `searchPatientsAction 1M, pickers (countTotal false): p50 / p99 ms\t${p50.toFixed(1)} / ${p99.toFixed(1)}\t\t\t\n`);
}
JS

total="$("${psql_owner[@]}" -c "SELECT count(*) FROM patients")"
say "searchPatientsAction over HTTP, $total patients, page size 15, $RUNS runs per cell; load average $(cut -d' ' -f1 /proc/loadavg)"
node "$tmp/run.mjs" "$port" "$RUNS" "$tmp/queries.json" || say "the client failed"
exit 0
