#!/usr/bin/env bash
# End-to-end check of what a screen reader reads from the real program, over
# the accessibility bus (AT-SPI) on a virtual X server with openbox:
#   the status bar has the status-bar role and four panels that read as their
#   texts, described "Clock", "Armed reminders", "Date" and "Hint"; the clock
#   panel's ticks reach the bus as name changes, one per second, none
#   repeated; the tool bar's glyph buttons read as their commands ("New", not
#   "NewBtn"); and the keyboard reaches the greyed Help item, whose hint the
#   hint panel then reads.
#
# Usage: accessibility.sh path/to/kelvane
# Exit status: 0 passed, 1 failed, 77 skipped (a tool is missing).

set -euo pipefail

kelvane=${1:?usage: accessibility.sh path/to/kelvane}
python=/usr/bin/python3

. "$(dirname "$0")/lib.sh"

need_tools xvfb-run xdotool openbox xprop dbus-run-session
[ -x /usr/libexec/at-spi-bus-launcher ] || skip "at-spi2-core is not installed"
"$python" -c 'import pyatspi' 2>/dev/null || skip "python3-pyatspi is not installed"
need_program

# Everything below runs inside the virtual X server and a private session bus.
in_xvfb KV_A11Y_INSIDE 1024x768 "" "dbus-run-session --" "$@"

start_work
fail() {
    echo "FAIL: $*" >&2
    [ -s "$work/kelvane.log" ] && { echo "--- program output ---" >&2; cat "$work/kelvane.log" >&2; }
    exit 1
}

start_openbox

# No splash screen, no browser (so Help > Help... is greyed).
private_settings '"Splash"="0"' '"TmeFmt"="1"' ''
KELVANE_SETTINGS_DIR="$work/settings" QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 QT_QPA_PLATFORM=xcb LC_ALL=C.UTF-8 \
    "$kelvane" >"$work/kelvane.log" 2>&1 &
pids+=($!)

# The reader: finds the program on the bus and answers one question.
cat >"$work/read.py" <<'PY'
import re, sys, time
import pyatspi
from gi.repository import GLib

def program():
    for _ in range(60):
        for app in pyatspi.Registry.getDesktop(0):
            if app is not None and app.name == "Kelvane":
                return app
        time.sleep(0.25)
    sys.exit("the program never appeared on the accessibility bus")

def nodes(node):
    yield node
    for i in range(node.childCount):
        child = node.getChildAtIndex(i)
        if child is not None:
            yield from nodes(child)

def status_panels(app):
    bars = [n for w in app for n in nodes(w) if n.getRole() == pyatspi.ROLE_STATUS_BAR]
    if len(bars) != 1:
        sys.exit(f"{len(bars)} nodes with the status-bar role, one expected")
    return {c.description: c for c in bars[0] if c.getRole() == pyatspi.ROLE_LABEL}

app = program()
question = sys.argv[1]
if question == "tree":
    panels = status_panels(app)
    # The clock and the date are empty until the first tick.
    for _ in range(40):
        if panels.get("Clock") is not None and panels["Clock"].name:
            break
        time.sleep(0.25)
        panels = status_panels(app)
    described = sorted(panels)
    if described != sorted(["Clock", "Armed reminders", "Date", "Hint"]):
        sys.exit(f"status panels described {described}")
    if not re.fullmatch(r"\d\d:\d\d:\d\d", panels["Clock"].name):
        sys.exit(f"the clock panel reads {panels['Clock'].name!r}")
    if panels["Armed reminders"].name != "0":
        sys.exit(f"the count panel reads {panels['Armed reminders'].name!r}")
    if not re.fullmatch(r"\d{1,2}/\d{1,2}/\d{4}", panels["Date"].name):
        sys.exit(f"the date panel reads {panels['Date'].name!r}")
    buttons = [n.name for w in app for n in nodes(w) if n.getRole() == pyatspi.ROLE_PUSH_BUTTON]
    for name in ["Open", "Save", "New", "Exit"]:
        if name not in buttons:
            sys.exit(f"no button reads {name!r}: {buttons}")
    if "NewBtn" in buttons:
        sys.exit("a button reads as its object name 'NewBtn'")
    print("tree ok:", {d: p.name for d, p in panels.items()}, buttons)
elif question == "ticks":
    clock = status_panels(app)["Clock"]
    heard = []
    def on_name(event):
        if event.source == clock:
            heard.append(event.any_data if isinstance(event.any_data, str) else event.source.name)
    pyatspi.Registry.registerEventListener(on_name, "object:property-change:accessible-name")
    GLib.timeout_add(5500, pyatspi.Registry.stop)
    pyatspi.Registry.start()
    if len(heard) < 3:
        sys.exit(f"the clock's ticks reached the bus {len(heard)} times in 5.5 s: {heard}")
    if len(set(heard)) != len(heard):
        sys.exit(f"a second was told twice: {heard}")
    print("ticks heard:", heard)
elif question == "hint":
    print(status_panels(app)["Hint"].name)
PY

"$python" "$work/read.py" tree || fail "the accessibility tree"
"$python" "$work/read.py" ticks || fail "the clock's name changes"

window=$(timeout 10 xdotool search --sync --onlyvisible --name '^Kelvane$' | head -1)
[ -n "$window" ] || fail "no main window"
timeout 10 xdotool windowactivate --sync "$window" || true
timeout 10 xdotool key alt+h
sleep 0.5
timeout 10 xdotool key Down
sleep 0.5
hint=$("$python" "$work/read.py" hint) || fail "reading the hint panel"
timeout 10 xdotool key Escape Escape || true
[ "$hint" = "KVN Help. If Grayed please goto Main Options" ] ||
    fail "after Alt+H, Down the hint panel reads '$hint', not the greyed Help item's hint"
echo "hint by keyboard: $hint"
echo "PASS"
