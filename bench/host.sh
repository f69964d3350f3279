#!/usr/bin/env bash
# Desktop host benchmarks: catalogue requests per second, start-up time to the start page, and
# memory (PSS of the host and its WebKit processes) against a bare WebKitGTK window showing the
# same page. Measures and prints; never fails.
set -uo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BUILD="${VHMS_BUILD_DIR:-$ROOT/.vhms/build}"
RUNS="${VHMS_BENCH_RUNS:-5}"

say() { printf 'bench host: %s\n' "$*"; }

if [[ "${1:-}" != --inside-display ]]; then
  if [[ -x "$BUILD/host/vhms-catalogue-bench" ]]; then
    say "catalogue responses (decompression included)"
    lines="$("$BUILD/host/vhms-catalogue-bench")"
    sed 's/^/  /' <<<"$lines"
    # "catalogue LABEL KEY N bytes status S R requests/s ..." -> one row per measured file
    awk -v rows="${VHMS_BENCH_ROWS:-/dev/null}" '{ for (i = 2; i < NF; i++) if ($(i + 1) == "requests/s")
      printf "catalogue, %s %s: requests/s\t%s\t\t\n", $2, $3, $i >>rows }' <<<"$lines"
  else
    say "no $BUILD/host/vhms-catalogue-bench; skipped"
  fi
  if [[ ! -x "$BUILD/host/vhms-desktop" ]] || ! command -v xvfb-run >/dev/null; then
    say "no vhms-desktop or xvfb-run; window benchmarks skipped"
    exit 0
  fi
  # One virtual display for all window runs, so its start-up is not counted.
  exec xvfb-run -a -s "-screen 0 1920x1080x24" bash "$0" --inside-display
fi

tmp="$(mktemp -d)"
pids=()
cleanup() {
  local p
  for p in "${pids[@]}"; do kill -TERM "$p" 2>/dev/null; done
  for p in "${pids[@]}"; do wait "$p" 2>/dev/null; done
  rm -rf "$tmp"
}
trap cleanup EXIT
export DBUS_SESSION_BUS_ADDRESS=disabled: NO_AT_BRIDGE=1
fresh_profile() {
  rm -rf "$tmp/profile"
  mkdir -p "$tmp/profile/runtime" && chmod 700 "$tmp/profile/runtime"
  export XDG_DATA_HOME="$tmp/profile/data" XDG_CACHE_HOME="$tmp/profile/cache"
  export XDG_CONFIG_HOME="$tmp/profile/config" XDG_RUNTIME_DIR="$tmp/profile/runtime"
}

now_ms() { date +%s%3N; }

# wait_for FILE PATTERN SECONDS
wait_for() {
  local i
  for ((i = 0; i < $3 * 10; i++)); do
    grep -q "$2" "$1" 2>/dev/null && return 0
    sleep 0.1
  done
  return 1
}

# PSS in kB of PID and every process below it.
pss_tree() {
  local root="$1" total=0 pid ppid changed=1
  declare -A tree=([$root]=1)
  while ((changed)); do
    changed=0
    for stat in /proc/[0-9]*/stat; do
      pid="${stat#/proc/}"; pid="${pid%/stat}"
      [[ -n "${tree[$pid]:-}" ]] && continue
      ppid="$(sed 's/.*) //' "$stat" 2>/dev/null | cut -d' ' -f2)"
      [[ -n "$ppid" && -n "${tree[$ppid]:-}" ]] && { tree[$pid]=1; changed=1; }
    done
  done
  for pid in "${!tree[@]}"; do
    total=$((total + $(awk '/^Pss:/ {print $2}' "/proc/$pid/smaps_rollup" 2>/dev/null || echo 0)))
  done
  echo "$total"
}

stop() { kill -TERM "$1" 2>/dev/null; wait "$1" 2>/dev/null; }

# ---------------------------------------------------------------- start-up time

say "start to start page loaded, $RUNS runs (fresh profile each)"
times=()
for ((run = 1; run <= RUNS; run++)); do
  fresh_profile
  start="$(now_ms)"
  VHMS_DESKTOP_SELFTEST=1 timeout 60 "$BUILD/host/vhms-desktop" >"$tmp/start.out" 2>/dev/null
  loaded="$(sed -n 's/.* epoch-ms=\([0-9]*\).*/\1/p' "$tmp/start.out")"
  [[ -n "$loaded" ]] && times+=($((loaded - start)))
done
if ((${#times[@]})); then
  sorted=($(printf '%s\n' "${times[@]}" | sort -n))
  say "  start-up: median ${sorted[$((${#sorted[@]} / 2))]} ms, min ${sorted[0]} ms, max ${sorted[-1]} ms"
  [[ -n "${VHMS_BENCH_ROWS:-}" ]] &&
    printf 'host start to start page loaded: ms\t%s\t\t\n' "${sorted[$((${#sorted[@]} / 2))]}" >>"$VHMS_BENCH_ROWS"
else
  say "  start-up: the host did not report a loaded start page"
fi

# ---------------------------------------------------------------- memory

settle=3
fresh_profile
VHMS_DESKTOP_SELFTEST=stay "$BUILD/host/vhms-desktop" >"$tmp/host.out" 2>/dev/null &
host_pid=$!
pids+=("$host_pid")
host_pss=""
if wait_for "$tmp/host.out" "^selftest: children=" 60; then
  sleep "$settle"
  host_pss="$(pss_tree "$host_pid")"
fi
stop "$host_pid"

bare_pss=""
if [[ -x "$BUILD/host/vhms-bare-webview" && -d "$ROOT/client/dist" ]] && command -v python3 >/dev/null; then
  port="$(python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1",0)); print(s.getsockname()[1])')"
  python3 -m http.server "$port" --bind 127.0.0.1 --directory "$ROOT/client/dist" >/dev/null 2>&1 &
  pids+=($!)
  sleep 0.5
  fresh_profile
  "$BUILD/host/vhms-bare-webview" "http://127.0.0.1:$port/index.html" >"$tmp/bare.out" 2>/dev/null &
  bare_pid=$!
  pids+=("$bare_pid")
  if wait_for "$tmp/bare.out" "^load-finished" 60; then
    sleep "$settle"
    bare_pss="$(pss_tree "$bare_pid")"
  fi
  stop "$bare_pid"
fi

say "memory (PSS of the window process and its WebKit processes, ${settle}s after the start page loaded)"
say "  vhms-desktop:     ${host_pss:-?} kB"
say "  bare WebKitGTK:   ${bare_pss:-?} kB (same page over http)"
if [[ -n "$host_pss" && -n "$bare_pss" && "$bare_pss" -gt 0 ]]; then
  say "  ratio:            $(awk -v a="$host_pss" -v b="$bare_pss" 'BEGIN { printf "%.2f", a / b }')"
  [[ -n "${VHMS_BENCH_ROWS:-}" ]] && printf 'host memory (PSS): kB\t%s\tbare WebKitGTK %s kB\t%s\n' "$host_pss" "$bare_pss" \
    "$(awk -v a="$host_pss" -v b="$bare_pss" 'BEGIN { printf "%.2f", a / b }')" >>"$VHMS_BENCH_ROWS"
fi
exit 0
