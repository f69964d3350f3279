#!/usr/bin/env bash
# Builds both packages from the build tree and checks what an IT officer installs: the files
# with their owners and modes, the control fields, the conffiles, the systemd units (verified by
# systemd itself) and that the packed programs run.
set -uo pipefail
build="$1"
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

mapfile -t debs < <("$here/../build-debs.sh" "$build" "$tmp/out") || { echo "FAIL: build-debs.sh"; exit 1; }
version="$(cat "$build/packaging/version")"
server="$(printf '%s\n' "${debs[@]}" | grep '/vhms-server_')"
desktop="$(printf '%s\n' "${debs[@]}" | grep '/vhms-desktop_')"
[[ -f "$server" && -f "$desktop" ]] || { echo "FAIL: expected two packages, got: ${debs[*]}"; exit 1; }

field() { dpkg-deb --field "$1" "$2"; }
# package | field | what its value must contain
while IFS='|' read -r deb name want; do
  value="$(field "${!deb}" "$name")"
  [[ "$value" == *"$want"* ]] || fail "$deb $name is '$value', expected it to contain '$want'"
done <<EOF2
server|Package|vhms-server
server|Version|$version
server|Depends|postgresql-15
server|Depends|libpq5
server|Depends|adduser
desktop|Package|vhms-desktop
desktop|Version|$version
desktop|Depends|libwebkit2gtk-4.1-0
EOF2

# package | mode | owner | path
while IFS='|' read -r deb mode owner path; do
  line="$(dpkg-deb --contents "${!deb}" | awk -v p="$path" '$6 == p')"
  [[ -n "$line" ]] || { fail "$deb lacks $path"; continue; }
  read -r got_mode got_owner _ <<<"$line"
  [[ "$got_mode" == "$mode" && "$got_owner" == "$owner" ]] || fail "$deb $path is $got_mode $got_owner, expected $mode $owner"
done <<'EOF2'
server|-rwxr-xr-x|root/root|./usr/bin/vhms-server
server|-rw-r-----|root/root|./etc/vhms/vhms.env
server|-rw-r--r--|root/root|./lib/systemd/system/vhms-server.service
server|-rw-r--r--|root/root|./lib/systemd/system/vhms-backup.service
server|-rw-r--r--|root/root|./lib/systemd/system/vhms-backup.timer
server|-rwxr-xr-x|root/root|./usr/lib/vhms/configure
server|-rwxr-xr-x|root/root|./usr/sbin/vhms-admin
desktop|-rwxr-xr-x|root/root|./usr/bin/vhms-desktop
desktop|-rw-r--r--|root/root|./etc/vhms/desktop.conf
desktop|-rw-r--r--|root/root|./usr/share/applications/com.velmorahospital.app.desktop
desktop|-rw-r--r--|root/root|./usr/share/icons/hicolor/32x32/apps/com.velmorahospital.app.png
desktop|-rw-r--r--|root/root|./usr/share/icons/hicolor/128x128/apps/com.velmorahospital.app.png
desktop|-rw-r--r--|root/root|./usr/share/icons/hicolor/256x256/apps/com.velmorahospital.app.png
EOF2

# Nothing of the build machine (test programs, sources, build paths) rides along.
for deb in server desktop; do
  extra="$(dpkg-deb --contents "${!deb}" | awk '{print $6}' | grep -vE '^\./$|/$' |
    grep -vE '^\./(usr/bin/vhms-(server|desktop)|etc/vhms/(vhms\.env|desktop\.conf)|lib/systemd/system/vhms-(server|backup)\.(service|timer)|usr/lib/vhms/configure|usr/sbin/vhms-admin|usr/share/applications/com\.velmorahospital\.app\.desktop|usr/share/icons/hicolor/[0-9x]+/apps/com\.velmorahospital\.app\.png)$')"
  [[ -z "$extra" ]] || fail "$deb carries unexpected files: $extra"
done

# The configuration survives upgrades as the administrator left it; the scripts are there.
mkdir -p "$tmp/control-server" "$tmp/control-desktop"
dpkg-deb --control "$server" "$tmp/control-server"
dpkg-deb --control "$desktop" "$tmp/control-desktop"
[[ "$(cat "$tmp/control-server/conffiles")" == /etc/vhms/vhms.env ]] || fail "server conffiles: $(cat "$tmp/control-server/conffiles")"
[[ "$(cat "$tmp/control-desktop/conffiles")" == /etc/vhms/desktop.conf ]] || fail "desktop conffiles"
for script in postinst prerm postrm; do
  [[ -x "$tmp/control-server/$script" ]] || fail "server has no executable $script"
  sh -n "$tmp/control-server/$script" || fail "server $script is not valid sh"
done
grep -q '/usr/lib/vhms/configure' "$tmp/control-server/postinst" || fail "postinst does not run the set-up"

# The units as systemd reads them, inside the unpacked package.
root="$tmp/root"
dpkg-deb --extract "$server" "$root"
dpkg-deb --extract "$desktop" "$root"
if command -v systemd-analyze >/dev/null; then
  # The targets every unit hangs from, as on an installed system.
  for target in sysinit basic multi-user timers network-online shutdown sockets paths slices local-fs swap; do
    [[ -f "/lib/systemd/system/$target.target" ]] && cp "/lib/systemd/system/$target.target" "$root/lib/systemd/system/"
  done
  out="$(systemd-analyze verify --root="$root" \
    "$root/lib/systemd/system/vhms-server.service" "$root/lib/systemd/system/vhms-backup.service" \
    "$root/lib/systemd/system/vhms-backup.timer" 2>&1)" || fail "systemd-analyze verify: $out"
  # It warns about unknown settings and bad values on standard error without failing.
  [[ -z "$out" ]] || fail "systemd-analyze verify complained: $out"
else
  fail "systemd-analyze is missing (Debian package systemd)"
fi
# unit | setting that must be there
while IFS='|' read -r unit setting; do
  grep -qxF "$setting" "$root/lib/systemd/system/$unit" || fail "$unit lacks '$setting'"
done <<'EOF2'
vhms-server.service|User=vhms
vhms-server.service|Restart=on-failure
vhms-server.service|ProtectSystem=strict
vhms-server.service|NoNewPrivileges=yes
vhms-server.service|PrivateTmp=yes
vhms-server.service|EnvironmentFile=/etc/vhms/vhms.env
vhms-server.service|WantedBy=multi-user.target
vhms-backup.service|User=vhms
vhms-backup.service|ExecStart=/usr/bin/vhms-server backup
vhms-backup.timer|Persistent=true
EOF2

# The packed programs are whole: the server answers its help, the desktop entry starts the binary.
"$root/usr/bin/vhms-server" help | grep -q 'vhms-server restore FILE' || fail "the packed vhms-server does not run"
grep -qx 'Exec=vhms-desktop' "$root/usr/share/applications/com.velmorahospital.app.desktop" || fail "desktop entry Exec"
grep -qx "X-VHMS-Version=$version" "$root/usr/share/applications/com.velmorahospital.app.desktop" || fail "desktop entry version"

((failures == 0)) && echo "packages test passed"
exit $((failures > 0))
