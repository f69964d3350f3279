#!/usr/bin/env bash
# The server package's set-up script (what its post-installation step runs) against a PostgreSQL
# of its own: roles, passwords and database made, the runtime role without BYPASSRLS, every
# migration applied; a second run changes nothing; a role made too strong is put right; with
# PostgreSQL away it says how to finish. Then the operator's commands work on what it made.
set -uo pipefail
build="$1"
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
source_dir="$here/../.."
PG_BIN=/usr/lib/postgresql/15/bin
if [[ $EUID -ne 0 ]]; then
  echo "skipped: the set-up script makes system users and runs as root"
  exit 77
fi
tmp="$(mktemp -d)"
db_user=vhmsdb # initdb refuses root; ./vhms makes this user for its own clusters
id -u "$db_user" >/dev/null 2>&1 ||
  useradd --system --no-create-home --home-dir /nonexistent --shell /usr/sbin/nologin "$db_user"
chmod 0755 "$tmp"
pg="$tmp/pg" sock="$tmp/pg/run" port=5432
install -d -o "$db_user" "$pg" "$sock"
as_db() { runuser -u "$db_user" -- "$@"; }
cleanup() {
  as_db "$PG_BIN/pg_ctl" -D "$pg/data" -m immediate -w stop >/dev/null 2>&1
  rm -rf "$tmp"
}
trap cleanup EXIT
as_db "$PG_BIN/initdb" -D "$pg/data" -U postgres -E UTF8 --locale=C.UTF-8 --auth-local=trust >"$tmp/initdb.log" 2>&1 ||
  { cat "$tmp/initdb.log"; exit 1; }
# Its socket only, no TCP port: nothing it does can reach another instance.
as_db "$PG_BIN/pg_ctl" -D "$pg/data" -l "$pg/log" -w -t 60 \
  -o "-c listen_addresses='' -c unix_socket_directories='$sock' -p $port -c fsync=off" start >/dev/null ||
  { cat "$pg/log"; exit 1; }

failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
psql_admin=("$PG_BIN/psql" -X -qtA -h "$sock" -p "$port" -U postgres)

# What dpkg leaves before the post-installation step: the shipped settings, pointed at this cluster.
root="$tmp/root"
install -d "$root/etc/vhms"
sed -e "s|host=127.0.0.1 port=5432|host=$sock port=$port|" -e "s|=/etc/vhms/|=$root/etc/vhms/|" \
  -e "s|=/var/lib/vhms|=$root/var/lib/vhms|" "$source_dir/packaging/server/vhms.env" >"$root/etc/vhms/vhms.env"
chmod 0644 "$root/etc/vhms/vhms.env"

configure() {
  VHMS_SETUP_ROOT="$root" VHMS_SETUP_USER=root VHMS_SETUP_SERVER="$build/server/vhms-server" \
    VHMS_SETUP_PSQL="${1:-$PG_BIN/psql -h $sock -p $port -U postgres}" \
    "$source_dir/packaging/server/configure" >"$tmp/configure.out" 2>&1
}
# Everything a second run could change: roles with their password hashes, the database, the
# applied migrations with their times, the password file and the modes of what was made.
fingerprint() {
  "${psql_admin[@]}" -d postgres -c "SELECT rolname, rolsuper, rolbypassrls, rolcreaterole, rolcreatedb, rolcanlogin,
    rolpassword FROM pg_authid WHERE rolname LIKE 'vhms%' ORDER BY 1"
  "${psql_admin[@]}" -d postgres -c "SELECT datname, pg_get_userbyid(datdba) FROM pg_database WHERE datname = 'vhms'"
  "${psql_admin[@]}" -d vhms -c "SELECT name, checksum, applied_at FROM schema_migrations ORDER BY 1"
  sha256sum "$root/etc/vhms/pgpass"
  stat -c '%a %U %n' "$root/etc/vhms/vhms.env" "$root/etc/vhms/pgpass" "$root/var/lib/vhms" "$root/var/lib/vhms/backups"
}

configure || { fail "first run exited $?"; cat "$tmp/configure.out"; }
first="$(fingerprint)"

# role | superuser | bypasses RLS | creates roles | can log in | has a password
while IFS='|' read -r role super bypass createrole login password; do
  got="$("${psql_admin[@]}" -d postgres -c "SELECT rolsuper, rolbypassrls, rolcreaterole, rolcanlogin, rolpassword IS NOT NULL
    FROM pg_authid WHERE rolname = '$role'" | tr '|' ' ')"
  [[ "$got" == "$super $bypass $createrole $login $password" ]] || fail "role $role is '$got'"
done <<'EOF2'
vhms_app|f|f|f|t|t
vhms_owner|f|f|f|t|t
EOF2
[[ "$("${psql_admin[@]}" -d postgres -c "SELECT pg_get_userbyid(datdba) FROM pg_database WHERE datname = 'vhms'")" == vhms_owner ]] ||
  fail "the database vhms is missing or not owned by vhms_owner"
migrations="$(ls "$source_dir"/server/db/migrations/*.sql | wc -l)"
applied="$("${psql_admin[@]}" -d vhms -c "SELECT count(*) FROM schema_migrations")"
[[ "$applied" == "$migrations" ]] || fail "$applied of $migrations migrations applied"
# path | mode
while IFS='|' read -r path mode; do
  [[ "$(stat -c %a "$root/$path")" == "$mode" ]] || fail "$path has mode $(stat -c %a "$root/$path"), expected $mode"
done <<'EOF2'
etc/vhms/vhms.env|640
etc/vhms/pgpass|600
var/lib/vhms|750
var/lib/vhms/backups|700
var/lib/vhms/downloads/desktop|755
EOF2
[[ "$(awk -F: '{print $4}' "$root/etc/vhms/pgpass" | sort | tr '\n' ' ')" == "vhms_app vhms_owner " ]] ||
  fail "pgpass does not hold both roles"

configure || fail "second run exited $?"
[[ "$(fingerprint)" == "$first" ]] || { fail "a second run changed something"; diff <(echo "$first") <(fingerprint); }

# However the runtime role was given BYPASSRLS, the set-up takes it away again.
"${psql_admin[@]}" -d postgres -c "ALTER ROLE vhms_app BYPASSRLS"
configure || fail "run after BYPASSRLS exited $?"
[[ "$("${psql_admin[@]}" -d postgres -c "SELECT rolbypassrls FROM pg_roles WHERE rolname = 'vhms_app'")" == f ]] ||
  fail "the runtime role kept BYPASSRLS"

configure "$PG_BIN/psql -h $tmp/nowhere -p $port -U postgres"
rc=$?
[[ $rc == 3 ]] || fail "with PostgreSQL away the set-up exited $rc, expected 3"
grep -q 'sudo /usr/lib/vhms/configure' "$tmp/configure.out" || fail "no advice when PostgreSQL is away: $(cat "$tmp/configure.out")"

# The operator's commands, with the settings exactly as the units give them.
operator() { env -i PATH=/usr/bin:/bin bash -c 'set -a; . "$1"; set +a; shift; exec "$@"' x "$root/etc/vhms/vhms.env" \
  "$build/server/vhms-server" "$@"; }
operator status >"$tmp/status.out" 2>&1 || fail "status exited $?: $(cat "$tmp/status.out")"
grep -qx "migrations: $migrations of $migrations applied" "$tmp/status.out" || fail "status: $(cat "$tmp/status.out")"
operator backup >"$tmp/backup.out" 2>&1 || fail "backup exited $?: $(cat "$tmp/backup.out")"
ls "$root"/var/lib/vhms/backups/vhms-backup-*.tar >/dev/null 2>&1 || fail "no backup in the backup directory"
operator status | grep -q '^last backup: .*vhms-backup-' || fail "status does not show the last backup"

((failures == 0)) && echo "server set-up test passed"
exit $((failures > 0))
