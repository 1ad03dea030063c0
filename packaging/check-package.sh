#!/bin/sh
# check-package.sh SOURCE_DIR BUILD_DIR: builds the Debian package and
# checks it as a Debian user would: lintian, pedantic checks included, finds
# no error, warning or note that is not overridden with a reason, and the
# package ships no directory
# that exists on this system without a package owning it (such as /opt):
# dpkg would take such a directory for the package's own and remove it with
# the package. Exits 77 (skipped) where the tools are not installed.
# check-package.sh --deb PACKAGE.deb checks a package built before.
set -eu

if [ $# -ne 2 ]; then
    echo "usage: check-package.sh SOURCE_DIR BUILD_DIR" >&2
    exit 2
fi
for tool in lintian dpkg-deb dpkg-query dpkg-shlibdeps file cpack; do
    if ! command -v "$tool" >/dev/null 2>&1; then
        echo "check-package: skipped: $tool is not installed, so the package is not checked"
        exit 77
    fi
done

if [ "$1" = --deb ]; then
    deb=$2
else
    deb=$(sh "$(dirname "$0")/build-package.sh" "$1" "$2")
fi
echo "== $deb"

failed=0
echo "== lintian"
lintian --pedantic --info --fail-on error,warning,info,pedantic "$deb" || failed=1
# What is overridden, and why (shown only: lintian's exit status with
# --show-overrides counts them).
lintian --show-overrides "$deb" 2>/dev/null | grep -E '^(N|O):' || true

echo "== directories"
list=$(mktemp)
trap 'rm -f -- "$list"' EXIT
dpkg-deb -c "$deb" | awk '$1 ~ /^d/ { print $6 }' | sed -e 's|^\.||' -e 's|/$||' > "$list"
while IFS= read -r dir; do
    [ -n "$dir" ] || continue
    case "$dir" in
        /usr/lib/quorvane-tamblox | /usr/lib/quorvane-tamblox/* | /usr/share/doc/quorvane-tamblox)
            echo "$dir: the package's own"
            continue
            ;;
        /opt | /opt/*)
            echo "$dir: shipped, so dpkg would remove /opt with the package" >&2
            failed=1
            continue
            ;;
    esac
    if [ ! -d "$dir" ]; then
        echo "$dir: not on this system; made by the package"
    elif owners=$(dpkg-query -S "$dir" 2>/dev/null); then
        echo "$dir: shared with ${owners%%:*}"
    else
        echo "$dir: exists here and no package owns it, so dpkg would take it for this package's own" >&2
        failed=1
    fi
done < "$list"
exit "$failed"
