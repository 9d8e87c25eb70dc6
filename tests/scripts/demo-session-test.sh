#!/usr/bin/env bash
# The demo's session folder survives the next run: what the user wrote stays, the demo's missing files
# and its stream come back, the settings keep the user's values but take the new port; --fresh starts over.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
source "$root/scripts/demo-session.sh"
examples="$root/examples/demo"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
run="$work/demo-run"
ini="$run/config/Quenmar/tavix.ini"
failures=0
check() {  # check WHAT COMMAND...
    local what=$1
    shift
    if "$@"; then echo "ok: $what"; else echo "FAILED: $what"; failures=$((failures + 1)); fi
}
value() { sed -n "s/^$1=//p" "$ini"; }

prepare_demo_folder "$examples" "$run" 0
write_demo_settings "$run" 1111
check "a first run copies the project" cmp -s "$examples/pages.txt" "$run/project/pages.txt"
check "a first run sets the port" [ "$(value TCPPort)" = 1111 ]
check "a first run zooms to 80" [ "$(value DisplayScale)" = 80 ]

# The user's session: a file of their own, a saved page table, settings of their own, a lost table and
# a damaged stream.
echo "my notes" >"$run/project/my-notes.txt"
echo "pages the user saved" >"$run/project/pages.txt"
set_demo_value "$ini" DisplayScale 90
set_demo_value "$ini" TCPBufferSize 3000
set_demo_value "$ini" ShowCOMStatus 1
rm "$run/project/cal5.txt"
echo "damaged" >"$run/project/demo-stream.txt"

prepare_demo_folder "$examples" "$run" 0
write_demo_settings "$run" 2222
check "the user's own file stays" [ -f "$run/project/my-notes.txt" ]
check "the user's saved pages stay" [ "$(cat "$run/project/pages.txt")" = "pages the user saved" ]
check "a missing demo table comes back" cmp -s "$examples/cal5.txt" "$run/project/cal5.txt"
check "the stream comes new" cmp -s "$examples/demo-stream.txt" "$run/project/demo-stream.txt"
check "the new port is set" [ "$(value TCPPort)" = 2222 ]
check "the user's zoom stays" [ "$(value DisplayScale)" = 90 ]
check "the user's other settings stay" [ "$(value ShowCOMStatus)" = 1 ]
check "a read size the preferences refuse is replaced" [ "$(value TCPBufferSize)" = 200 ]
check "each value is set once" [ "$(grep -c '^TCPPort=' "$ini")" = 1 ]

write_demo_settings "$run" 3333 70
check "a zoom asked for is taken" [ "$(value DisplayScale)" = 70 ]

prepare_demo_folder "$examples" "$run" 1
write_demo_settings "$run" 4444
check "--fresh drops the user's file" [ ! -e "$run/project/my-notes.txt" ]
check "--fresh brings the demo's pages back" cmp -s "$examples/pages.txt" "$run/project/pages.txt"
check "--fresh starts the settings over" [ "$(value DisplayScale)" = 80 ]

[ "$failures" -eq 0 ]
