#!/bin/sh
# install.sh BUILD_DIR PREFIX: installs a built tree into PREFIX and records
# in the program directory what it laid (each file with its content's hash)
# and which directories it made, so that uninstall.sh removes exactly that.
set -eu

if [ $# -ne 2 ] || [ -z "$1" ] || [ -z "$2" ]; then
    echo "usage: install.sh BUILD_DIR PREFIX" >&2
    exit 2
fi
build=$1
case "$2" in
    *'
'*)
        echo "install.sh: a prefix holding a line break is not supported" >&2
        exit 2
        ;;
esac
prefix=$(realpath -m -- "$2")

stage=$(mktemp -d)
trap 'rm -rf -- "$stage"' EXIT

# A trial install into a staging directory tells which directories the real
# one will make: those it lays files in that do not exist yet.
DESTDIR=$stage cmake --install "$build" --prefix "$prefix" >/dev/null
(cd "$stage$prefix" && find . -type d) | while IFS= read -r dir; do
    dir=${dir#.}
    [ -d "$prefix$dir" ] || printf '%s\n' "$prefix$dir"
done > "$stage/made"

cmake --install "$build" --prefix "$prefix" >/dev/null

# The program directory: where the game went.
game=$(grep -m 1 '/quorvane_tamblox$' "$build/install_manifest.txt")
programs=$(dirname -- "$game")
{
    # A second install over the first keeps the directories the first made.
    [ ! -f "$programs/.install-dirs" ] || cat -- "$programs/.install-dirs"
    cat -- "$stage/made"
} | LC_ALL=C sort -u > "$stage/dirs"
while IFS= read -r file || [ -n "$file" ]; do
    [ -n "$file" ] || continue
    sha256sum -- "$file"
done < "$build/install_manifest.txt" > "$stage/manifest"
mv -f -- "$stage/manifest" "$programs/.install-manifest"
mv -f -- "$stage/dirs" "$programs/.install-dirs"
echo "installed into $prefix"
