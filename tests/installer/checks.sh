# Sourced by the installer's runs under wine (smoke.sh, standard_user.sh):
# the tally of their checks and the X display their windows show on. The
# sourcing script defines say() and $work first.

passed=0 failed=0
pass() {
    say "ok   $*"
    passed=$((passed + 1))
}
flunk() {
    say "FAIL $*" >&2
    failed=$((failed + 1))
}
# check DESCRIPTION COMMAND...
check() {
    local what=$1
    shift
    if "$@"; then pass "$what"; else flunk "$what"; fi
}
finish() {
    say "$passed checks passed, $failed failed"
    exit $((failed > 0))
}

crlf() { printf '%s\r\n' "$@"; }

# start_xvfb: an X server on a free display; $xvfb is its process, DISPLAY
# names it. Started before wine, whose desktop process stays on the display
# it found first.
start_xvfb() {
    /usr/bin/Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" \
        2>"$work/xvfb.log" &
    xvfb=$!
    for _ in $(seq 300); do
        [ -s "$work/display" ] && break
        sleep 0.1
    done
    if [ ! -s "$work/display" ]; then
        say "Xvfb did not start:" >&2
        cat "$work/xvfb.log" >&2
        exit 1
    fi
    export DISPLAY=":$(head -n 1 "$work/display")"
}

# press_box TITLE KEY: the same for a box, which bears the title of the
# window it speaks for: waits for a second visible window of that title and
# sends the key to the newer one, the topmost.
press_box() {
    local windows="" try
    for try in $(seq 120); do
        windows=$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null) || true
        [ "$(printf '%s\n' "$windows" | grep -c .)" -ge 2 ] && break
        sleep 0.5
    done
    [ "$(printf '%s\n' "$windows" | grep -c .)" -ge 2 ] || return 1
    xdotool windowfocus "$(printf '%s\n' "$windows" | tail -n 1)" && sleep 1 && xdotool key "$2"
}

# press TITLE KEY: waits up to a minute for a visible window of exactly that
# title, gives it the focus and sends it the key. A search that fails is
# tried again: a display busy for a moment must not pass for a missing
# window.
press() {
    local window="" try
    for try in $(seq 120); do
        window=$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -n 1) || true
        [ -n "$window" ] && break
        sleep 0.5
    done
    [ -n "$window" ] || return 1
    xdotool windowfocus "$window" && sleep 1 && xdotool key "$2"
}
