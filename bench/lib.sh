# Shared by the benchmark scripts, which ./vhms bench runs with the test PostgreSQL up and
# VHMS_TEST_ADMIN_URL, VHMS_BUILD_DIR and VHMS_BENCH_ROWS set.
PG_BIN=/usr/lib/postgresql/15/bin
BUILD="${VHMS_BUILD_DIR:-$ROOT/.vhms/build}"
SERVER="$BUILD/server/vhms-server"

# One result row for the closing table: name, value with unit, reference measured in the same
# run, ratio, target.
bench_row() {
  [[ -n "${VHMS_BENCH_ROWS:-}" ]] && printf '%s\t%s\t%s\t%s\t%s\n' "$1" "$2" "$3" "$4" "${5:-}" >>"$VHMS_BENCH_ROWS"
}

admin_psql() { "$PG_BIN/psql" -X -q -At -v ON_ERROR_STOP=1 "$VHMS_TEST_ADMIN_URL" "$@"; }

# bench_database NAME: a fresh database cloned from the migrated template.
bench_database() {
  admin_psql -c "DROP DATABASE IF EXISTS $1 WITH (FORCE)" >/dev/null
  admin_psql -c "CREATE DATABASE $1 TEMPLATE vhms_template OWNER vhms_owner" >/dev/null
  local base="${VHMS_TEST_ADMIN_URL/dbname=postgres/dbname=$1}"
  export VHMS_DATABASE_OWNER_URL="$base"
  export VHMS_DATABASE_URL="${base/user=vhms_owner/user=vhms_app}"
}

owner_psql() { "$PG_BIN/psql" -X -q -At -v ON_ERROR_STOP=1 "$VHMS_DATABASE_OWNER_URL" "$@"; }

# bench_account EMAIL ROLE: an account that may sign in at once; prints nothing.
bench_account() {
  echo "Bench-Password-42" | "$SERVER" create-user --email "$1" --role "$2" >/dev/null 2>&1
  owner_psql -c "UPDATE profiles SET must_change_password = false WHERE email = '$1'" >/dev/null
}

# bench_server PORT: vhms-server over the current database; sets SERVER_PID.
bench_server() {
  # Every simulated board polls from this one address: its read budget is lifted.
  VHMS_PORT="$1" VHMS_STATE_DIR="$BENCH_TMP" VHMS_ACCESS_LOG=0 VHMS_WORKERS="${VHMS_BENCH_WORKERS:-}" \
    VHMS_PUBLIC_READS_PER_ADDRESS=100000000 "$SERVER" serve 2>"$BENCH_TMP/server.log" &
  SERVER_PID=$!
  local i
  for ((i = 0; i < 200; i++)); do
    curl -fsS "http://127.0.0.1:$1/healthz" >/dev/null 2>&1 && return 0
    sleep 0.1
  done
  return 1
}

# bench_token PORT EMAIL: the access token of a fresh sign-in.
bench_token() {
  curl -fsS -X POST "http://127.0.0.1:$1/auth/v1/token?grant_type=password" -H 'Content-Type: application/json' \
    -d "{\"email\":\"$2\",\"password\":\"Bench-Password-42\"}" | node -e \
    'let s="";process.stdin.on("data",d=>s+=d).on("end",()=>console.log(JSON.parse(s).access_token))'
}

# bench_serve_signed_in EMAIL: the service on a free port with that account signed in; sets port and
# token, or ends the benchmark quietly when either fails.
bench_serve_signed_in() {
  port=$((20000 + RANDOM % 20000))
  bench_server "$port" || { say "the service did not start; skipped"; exit 0; }
  token="$(bench_token "$port" "$1")"
  [[ -n "$token" && "$token" != undefined ]] || { say "sign-in failed; skipped"; exit 0; }
}

# bench_post_lua FILE BODY: a wrk script posting BODY as the signed-in account.
bench_post_lua() {
  cat >"$1" <<LUA
wrk.method = "POST"
wrk.body = '$2'
wrk.headers["Content-Type"] = "application/json"
wrk.headers["Authorization"] = "Bearer $token"
LUA
}

# CPU seconds the process has used so far.
cpu_seconds() { awk -v hz="$(getconf CLK_TCK)" '{ print ($14 + $15) / hz }' "/proc/$1/stat"; }

# wrk_field OUTPUT what: requests/s, or a latency percentile in ms (50, 99).
wrk_rps() { awk '/^Requests\/sec/ { print $2 }' "$1"; }
wrk_requests() { awk '/requests in/ { print $1 }' "$1"; }
wrk_pct_ms() {
  awk -v p="$2%" '$1 == p { v = $2; if (v ~ /us$/) { sub(/us/, "", v); v /= 1000 } else if (v ~ /ms$/) { sub(/ms/, "", v) }
    else if (v ~ /s$/) { sub(/s/, "", v); v *= 1000 } printf "%.2f", v }' "$1"
}

ORG=a0000000-0000-0000-0000-000000000001
SECONDS_EACH="${VHMS_BENCH_SECONDS:-10}"
say() { printf 'bench %s: %s\n' "${BENCH_NAME:-?}" "$*"; }

# bench_start NAME: the opening of a benchmark that loads the service with wrk; exits quietly
# when it cannot run, and stops its service and removes its files on the way out.
bench_start() {
  BENCH_NAME="$1"
  [[ -x "$SERVER" && -n "${VHMS_TEST_ADMIN_URL:-}" ]] || { say "run through ./vhms bench; skipped"; exit 0; }
  command -v wrk >/dev/null || { say "no wrk; skipped"; exit 0; }
  BENCH_TMP="$(mktemp -d)"
  SERVER_PID=""
  trap '[[ -n "$SERVER_PID" ]] && kill -TERM "$SERVER_PID" 2>/dev/null && wait "$SERVER_PID"; rm -rf "$BENCH_TMP"' EXIT
}
