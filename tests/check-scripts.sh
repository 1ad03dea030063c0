#!/bin/sh
# check-scripts.sh SCRIPT...: every shell script of the project quoted
# throughout. Exits 77 (skipped) where shellcheck is not installed. The
# start script template is checked as POSIX sh, which is what runs it.
set -eu
if ! command -v shellcheck >/dev/null 2>&1; then
    echo "check-scripts: skipped: shellcheck is not installed, so the scripts are not checked"
    exit 77
fi
status=0
for script in "$@"; do
    case $script in
        *.in) shellcheck -s sh "$script" || status=1 ;;
        *) shellcheck -S warning "$script" || status=1 ;;
    esac
done
exit "$status"
