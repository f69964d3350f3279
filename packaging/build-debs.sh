#!/usr/bin/env bash
# build-debs.sh BUILD_DIR OUT_DIR: builds vhms-server and vhms-desktop from a finished build tree
# into OUT_DIR and prints their paths. Everything they need is inside them or a Debian package.
set -euo pipefail
umask 022
build="$(cd "$1" && pwd)"
out="$2"
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
version="$(cat "$build/packaging/version")"
arch="$(dpkg --print-architecture)"
stage="$(mktemp -d)"
trap 'rm -rf "$stage"' EXIT
mkdir -p "$out" "$stage/debian"
# dpkg-shlibdeps wants a source package around the binaries it reads.
printf 'Source: vhms\n\nPackage: vhms-server\nArchitecture: any\n\nPackage: vhms-desktop\nArchitecture: any\n' \
  >"$stage/debian/control"

for component in server desktop; do
  package="vhms-$component"
  root="$stage/debian/$package"
  DESTDIR="$root" cmake --install "$build" --component "$component" --prefix /usr --strip >/dev/null
  install -d -m 0755 "$root/DEBIAN"
  install -m 0644 "$here/$component/conffiles" "$root/DEBIAN/conffiles"
  for script in postinst prerm postrm; do
    [[ -f "$here/$component/$script" ]] && install -m 0755 "$here/$component/$script" "$root/DEBIAN/$script"
  done
  shlibs="$(cd "$stage" && dpkg-shlibdeps -O -e"$root/usr/bin/$package" 2>/dev/null | sed -n 's/^shlibs:Depends=//p')"
  [[ -n "$shlibs" ]] || { echo "build-debs: no library dependencies found for $package" >&2; exit 1; }
  size="$(du -sk --exclude=DEBIAN "$root" | cut -f1)"
  sed -e "s/@VERSION@/$version/" -e "s/@ARCH@/$arch/" -e "s/@INSTALLED_SIZE@/$size/" -e "s/@SHLIBS@/$shlibs/" \
    "$here/$component/control.in" >"$root/DEBIAN/control"
  chmod 0755 "$root"
  deb="$out/${package}_${version}_${arch}.deb"
  dpkg-deb --root-owner-group --build "$root" "$deb" >/dev/null
  echo "$deb"
done
