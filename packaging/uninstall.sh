#!/bin/sh
# uninstall.sh PREFIX [--purge]: removes what install.sh laid in PREFIX:
# each file whose content is still the installed one, then each directory
# the install made, where it is empty. A shipped file changed since (a level
# edited in place) and the user's own files in the program directory stay,
# unless --purge is given.
set -eu
# shellcheck source=packaging/manifest.sh
. "$(dirname "$0")/manifest.sh"

prefix=
purge=false
for argument in "$@"; do
    case "$argument" in
        --purge) purge=true ;;
        *)
            if [ -n "$prefix" ] || [ -z "$argument" ]; then
                echo "usage: uninstall.sh PREFIX [--purge]" >&2
                exit 2
            fi
            prefix=$argument
            ;;
    esac
done
if [ -z "$prefix" ]; then
    echo "usage: uninstall.sh PREFIX [--purge]" >&2
    exit 2
fi
prefix=$(realpath -m -- "$prefix")
programs=$prefix/lib/quorvane-tamblox
manifest=$programs/.install-manifest
# What an uninstall without --purge kept: the directories the install made,
# so that a later --purge still takes them.
kept=$programs/.install-kept
if [ ! -f "$manifest" ] && ! { $purge && [ -f "$kept" ] && [ ! -L "$kept" ]; }; then
    echo "uninstall.sh: nothing installed in $prefix (no $manifest)" >&2
    exit 1
fi

# Whether a path of the records lies inside the prefix: PREFIX or below it, and without a "." or ".." part that could lead out of it. The
# records are files anybody who may write the install may change; what
# they name elsewhere is never touched.
inside_prefix() {
    case "$1" in
        "$prefix" | "$prefix"/*) ;;
        *) return 1 ;;
    esac
    case "$1/" in
        */../* | */./* | *//*) return 1 ;;
    esac
    return 0
}

records=$(mktemp -d)
trap 'rm -rf -- "$records"' EXIT
if [ -f "$manifest" ]; then
    cp -- "$manifest" "$records/manifest"
else
    : > "$records/manifest"
fi
if [ -f "$programs/.install-dirs" ]; then
    cp -- "$programs/.install-dirs" "$records/dirs"
elif [ -f "$kept" ]; then
    cp -- "$kept" "$records/dirs"
else
    : > "$records/dirs"
fi
rm -f -- "$manifest" "$programs/.install-dirs" "$kept"

while IFS= read -r line; do
    hash=$(manifest_hash "$line")
    file=$(manifest_path "$line")
    if ! inside_prefix "$file"; then
        printf 'uninstall.sh: left alone %s: it is not inside %s\n' "$file" "$prefix" >&2
        continue
    fi
    if [ -f "$file" ] && [ ! -L "$file" ] && [ "$(sha256sum < "$file" | cut -d ' ' -f 1)" = "$hash" ]; then
        rm -f -- "$file"
    elif [ -e "$file" ] || [ -L "$file" ]; then
        printf 'uninstall.sh: kept %s: it was changed after the install\n' "$file"
    fi
done < "$records/manifest"

if $purge; then
    rm -rf -- "$programs"
fi
# Deepest first; a directory that still holds anything stays.
LC_ALL=C sort -r -- "$records/dirs" | while IFS= read -r dir; do
    [ -n "$dir" ] || continue
    if ! inside_prefix "$dir"; then
        printf 'uninstall.sh: left alone %s: it is not inside %s\n' "$dir" "$prefix" >&2
        continue
    fi
    rmdir -- "$dir" 2>/dev/null || true
done
if [ -d "$programs" ]; then
    cp -- "$records/dirs" "$kept"
    echo "uninstall.sh: kept your own files in $programs (--purge removes them)"
fi
