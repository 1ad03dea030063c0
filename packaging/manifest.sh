# shellcheck shell=sh
# The manifest line, as sha256sum writes it: the SHA-256 of a file's
# content in 64 hex digits, two blanks, then the file's path. The install
# manifest and the start script's list of shipped files are made of them.
# Sourced by uninstall.sh; the build writes it into the start scripts.

# The hash and the path of a line.
manifest_hash() { printf '%s\n' "${1%%  *}"; }
manifest_path() { printf '%s\n' "${1#*  }"; }

# The hash that the manifest file $2 holds for the path $1, or nothing.
manifest_hash_of() {
    P=$1 awk 'substr($0, 67) == ENVIRON["P"] { print substr($0, 1, 64); exit }' "$2"
}
