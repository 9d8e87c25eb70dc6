#!/usr/bin/env bash
# Every tool the README runs from build-demo/ is one that scripts/run-demo builds, so the README's
# commands work right after the demo has run once.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
targets=$(sed -n 's/.*--target \([^;]*\);.*/\1/p' "$root/scripts/run-demo")
[ -n "$targets" ] || { echo "FAILED: no build targets found in scripts/run-demo"; exit 1; }
failures=0
for tool in $(grep -o 'build-demo/tools/[a-z-]*/[a-z-]*' "$root/README.md" | sed 's|.*/||' | sort -u); do
    if [[ " $targets " == *" $tool "* ]]; then
        echo "ok: run-demo builds $tool"
    else
        echo "FAILED: the README runs build-demo/tools/$tool/$tool, which run-demo does not build"
        failures=$((failures + 1))
    fi
done
exit "$failures"
