#!/usr/bin/env bash
# A test program whose own settings folder cannot be made says why and fails before any test runs:
# its tests would otherwise read and write the settings of whoever started it.
set -euo pipefail
program=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
touch "$work/not-a-folder"
status=0
env -u TAVIX_TEST_CONFIG TMPDIR="$work/not-a-folder" "$program" >"$work/out" 2>&1 || status=$?
cat "$work/out"
if [ "$status" -eq 0 ]; then echo "FAILED: the program ended well"; exit 1; fi
if ! grep -q "settings folder cannot be made in $work/not-a-folder" "$work/out"; then
    echo "FAILED: the program did not say why"
    exit 1
fi
if grep -q "RUN" "$work/out"; then echo "FAILED: tests ran"; exit 1; fi
echo "ok: exit status $status, and said why"
