#!/usr/bin/env bash
# Starts vhms-desktop under a virtual X server in self-test mode and checks what it shows:
# one window with the fixed title and size, centred, the start page from the catalogue with its
# module script running, new-window requests sent where they belong, Web Storage kept across a
# restart, a clean exit (web processes included) when the window closes, and the backend address
# of the user's desktop.conf reaching the pages (an invalid one stopping the start).
set -uo pipefail
host="$1"
index="$2"  # the index.html the catalogue was built from
tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT
export XDG_DATA_HOME="$tmp/data" XDG_CACHE_HOME="$tmp/cache" XDG_CONFIG_HOME="$tmp/config"
export XDG_RUNTIME_DIR="$tmp/runtime" DBUS_SESSION_BUS_ADDRESS=disabled: NO_AT_BRIDGE=1
mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"

failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
expect_line() { # RUN LINE
  grep -qxF "selftest: $2" "$tmp/run$1.out" || fail "run $1: expected 'selftest: $2'"
}

run() { # N
  VHMS_DESKTOP_SELFTEST=1 timeout 120 xvfb-run -a -s "-screen 0 1920x1080x24" "$host" \
    >"$tmp/run$1.out" 2>"$tmp/run$1.err"
  local rc=$?
  echo "--- run $1 (exit $rc)"
  cat "$tmp/run$1.out"
  ((rc == 0)) || { fail "run $1: exit status $rc"; sed 's/^/stderr: /' "$tmp/run$1.err"; }
}

run 1
expect_line 1 "title=VELMORA HOSPITAL AND DIAGNOSTIC"
expect_line 1 "size=1280x800"
expect_line 1 "position=320,140 screen=1920x1080"
expect_line 1 "resizable=yes"
expect_line 1 "windows=1"
grep -q '^selftest: load-finished uri=vhms://app/index.html ' "$tmp/run1.out" || fail "start page not loaded"
# The page's title comes from the catalogue's index.html, not the window.
expect_line 1 "page-title=$(sed -n 's:.*<title>\(.*\)</title>.*:\1:p' "$index" | head -1)"
if grep -q 'id="root"' "$index"; then
  grep -q '^selftest: root-children=[1-9]' "$tmp/run1.out" ||
    fail "the page's module script did not render (blocked by the policy or the scheme?)"
fi
expect_line 1 "stored-before="
# A new-window request: the application's own page in a second window, the web in the browser.
expect_line 1 "new-window uri=vhms://app/about"
expect_line 1 "open-external uri=https://velmora-hospital.example/"
expect_line 1 "page-backend="
expect_line 1 "closing"
expect_line 1 "closed"
[[ -d "$XDG_DATA_HOME/vhms" ]] || fail "no data directory under XDG_DATA_HOME/vhms"

# Web processes end with the host.
children="$(sed -n 's/^selftest: children=//p' "$tmp/run1.out")"
[[ -n "$children" ]] || fail "no web processes were reported"
running() { # PID: alive and not a zombie waiting for a reaper
  local state
  state="$(sed 's/.*) //' "/proc/$1/stat" 2>/dev/null | cut -d' ' -f1)"
  [[ -n "$state" && "$state" != Z && "$state" != X ]]
}
for pid in ${children//,/ }; do
  for _ in $(seq 50); do running "$pid" || break; sleep 0.1; done
  running "$pid" && fail "web process $pid outlived the host"
done

# Web Storage written by the first run is there for the second.
run 2
expect_line 2 "stored-before=kept"

mkdir -p "$XDG_CONFIG_HOME/vhms"
echo "backend_url = http://10.1.2.3:8080/" >"$XDG_CONFIG_HOME/vhms/desktop.conf"
run 3
expect_line 3 "page-backend=http://10.1.2.3:8080"
if grep -q 'id="root"' "$index"; then
  grep -q '^selftest: root-children=[1-9]' "$tmp/run3.out" || fail "run 3: the page did not render with a configured backend"
fi

echo "backend_url = http://10.1.2.3:8080/api; connect-src *" >"$XDG_CONFIG_HOME/vhms/desktop.conf"
VHMS_DESKTOP_SELFTEST=1 timeout 60 xvfb-run -a -s "-screen 0 1920x1080x24" "$host" >"$tmp/run4.out" 2>"$tmp/run4.err" &&
  fail "run 4: an invalid desktop.conf did not stop the start"
grep -q "desktop.conf:1: backend_url must be an http:// or https:// address" "$tmp/run4.err" ||
  fail "run 4: no message naming the line: $(cat "$tmp/run4.err")"
grep -q "load-finished" "$tmp/run4.out" && fail "run 4: a window opened"

((failures == 0)) && echo "desktop smoke test passed"
exit $((failures > 0))
