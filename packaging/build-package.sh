#!/bin/sh
# build-package.sh SOURCE_DIR BUILD_DIR: builds the Debian package in
# BUILD_DIR (configured anew every time, so that no earlier setting stays)
# and prints its path: programs in /usr/lib/quorvane-tamblox, commands in
# /usr/games, built with Debian's hardening flags.
set -eu

if [ $# -ne 2 ] || [ -z "$1" ] || [ -z "$2" ]; then
    echo "usage: build-package.sh SOURCE_DIR BUILD_DIR" >&2
    exit 2
fi
source=$1
build=$2
jobs=$(nproc 2>/dev/null || echo 2)

cmake -S "$source" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=OFF \
    -DTAMBLOX_BENCHMARKS=OFF -DCMAKE_INSTALL_PREFIX=/usr -DTAMBLOX_PROGRAM_DIR=/usr/lib/quorvane-tamblox \
    -DTAMBLOX_SCRIPT_DIR=games -DTAMBLOX_SYSTEM_INSTALL=ON -DTAMBLOX_DEBIAN=ON -DTAMBLOX_HARDENING=ON >/dev/null
cmake --build "$build" -j "$jobs" -- --no-print-directory >/dev/null
rm -f "$build"/*.deb
(cd "$build" && cpack -G DEB >/dev/null)
ls "$build"/*.deb
