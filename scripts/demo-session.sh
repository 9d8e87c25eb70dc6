# The demo's session folder, sourced by run-demo (and by its test). The folder is kept from one run to
# the next: what the user recorded, saved or set in the last session stays.

# prepare_demo_folder EXAMPLES RUN FRESH: with FRESH=1 the folder starts over. Demo files the folder
# lacks come in; the user's tables, pages and captures stay as they are. The stream the simulator plays
# is the demo's own and always comes new.
prepare_demo_folder() {
    local examples=$1 run=$2 fresh=$3 file
    [ "$fresh" = 1 ] && rm -rf "$run"
    mkdir -p "$run/config/Quenmar" "$run/project"
    (cd "$examples" && find . -type f) | while IFS= read -r file; do
        if [ ! -e "$run/project/$file" ]; then
            mkdir -p "$(dirname "$run/project/$file")"
            cp "$examples/$file" "$run/project/$file"
        fi
    done
    cp "$examples/demo-stream.txt" "$run/project/demo-stream.txt"
}

# write_demo_settings RUN PORT [ZOOM]: the demo's own settings: the project copy, a TCP text link to the
# simulator with the connect-at-start-up bit (0x80 + 1), and a read size that the CONNECT page accepts
# and that a few sentences fill (the stream is 80 lines a second), so the gauges move several times a
# second. A kept settings file keeps the user's values; only the port, a read size the preferences would
# refuse, and a zoom that is asked for change, in place.
write_demo_settings() {
    local run=$1 port=$2 zoom=${3:-} size
    local ini="$run/config/Quenmar/tavix.ini"
    if [ ! -s "$ini" ]; then
        cat >"$ini" <<INI
[General]
ProjectFilePath=$run/project/demo.zrp
ConnectionType=129
IPAddress=127.0.0.1
TCPPort=$port
TCPBufferSize=200
DisplayScale=${zoom:-80}
INI
        return
    fi
    set_demo_value "$ini" TCPPort "$port"
    size=$(sed -n 's/^TCPBufferSize=//p' "$ini" | head -n 1)
    if [[ $size =~ ^[0-9]+$ ]] && { [ "$size" -lt 10 ] || [ "$size" -gt 2000 ]; }; then
        set_demo_value "$ini" TCPBufferSize 200
    fi
    if [ -n "$zoom" ]; then set_demo_value "$ini" DisplayScale "$zoom"; fi
}

# set_demo_value INI NAME VALUE: sets one value of the [General] section in place.
set_demo_value() {
    local ini=$1 name=$2 value=$3
    if grep -q "^$name=" "$ini"; then
        sed -i "s|^$name=.*|$name=$value|" "$ini"
    elif grep -q '^\[General\]' "$ini"; then
        sed -i "/^\[General\]/a $name=$value" "$ini"
    else
        printf '[General]\n%s=%s\n' "$name" "$value" >>"$ini"
    fi
}
