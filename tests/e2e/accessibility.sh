#!/usr/bin/env bash
# End-to-end check of what a screen reader reads from the real program, over
# the accessibility bus (AT-SPI) on a virtual X server with openbox:
#   the status bar has the status-bar role and four panels that read as their
#   texts, described "Clock", "Armed reminders", "Date" and "Hint"; the clock
#   panel's ticks reach the bus as name changes, one per second, none
#   repeated; the tool bar's glyph buttons read as their commands ("New", not
#   "NewBtn"); the tool bar and the size grip have names; the keyboard
#   reaches the greyed Help item, whose hint the hint panel then reads; the
#   About box and the Options dialog read as modal dialogs, the About box with
#   each of its texts once; a message
#   box reads as an alert whose parts all have names; and the notice of two
#   reminders due one after the other reads as an alert described by the
#   first message, then by both, the second announced as a notification of
#   its own while the main window has the focus.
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

def window(app, title):
    for _ in range(40):
        for w in app:
            if w is not None and w.name == title and w.getState().contains(pyatspi.STATE_SHOWING):
                return w
        time.sleep(0.25)
    sys.exit(f"no window {title!r} on the bus")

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
    names = {n.name for w in app for n in nodes(w)}
    for name in ["Tool bar", "Size grip"]:
        if name not in names:
            sys.exit(f"no node is named {name!r}")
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
elif question in ("about", "dialog"):
    title = "About" if question == "about" else sys.argv[2]
    dialog = window(app, title)
    if dialog.getRole() != pyatspi.ROLE_DIALOG:
        sys.exit(f"{title!r} reads as {dialog.getRoleName()!r}, not a dialog")
    if not dialog.getState().contains(pyatspi.STATE_MODAL):
        sys.exit(f"{title!r} is not modal")
    if question == "dialog":
        print("dialog ok:", title)
        sys.exit(0)
    texts = [n.name for n in nodes(dialog) if n.getRole() == pyatspi.ROLE_LABEL]
    for text in ["Version 5.5", "FINAL RELEASE!"]:
        if texts.count(text) != 1:
            sys.exit(f"{text!r} is read {texts.count(text)} times: {texts}")
    print("about ok:", texts)
elif question == "box":
    box = window(app, sys.argv[2])
    if box.getRole() != pyatspi.ROLE_ALERT:
        sys.exit(f"the message box reads as {box.getRoleName()!r}, not an alert")
    unnamed = [n.getRoleName() for n in nodes(box)
               if not n.name and n.getRole() not in (pyatspi.ROLE_LABEL, pyatspi.ROLE_ICON)]
    if unnamed:
        sys.exit(f"unnamed parts in the message box: {unnamed}")
    print("message box ok:", [(n.getRoleName(), n.name) for n in nodes(box)])
elif question == "notice":
    expected = sys.argv[2].replace("|", "\n")
    description = None
    for _ in range(120):
        for w in app:
            if w is not None and w.name == "Reminder From Kelvane" and \
                    w.getState().contains(pyatspi.STATE_SHOWING):
                if w.getRole() != pyatspi.ROLE_ALERT:
                    sys.exit(f"the notice reads as {w.getRoleName()!r}, not an alert")
                description = w.description
                if description == expected:
                    print("notice described:", repr(description))
                    sys.exit(0)
        time.sleep(0.25)
    sys.exit(f"the notice is described {description!r}, not {expected!r}")
elif question == "announced":
    # What a screen reader speaks from a window without the focus: an object
    # that appears with the notification role, here one read as the notice
    # and described by the message.
    expected = sys.argv[2]
    heard = []
    def on_showing(event):
        source = event.source
        if event.detail1 != 1 or source is None or source.getRole() != pyatspi.ROLE_NOTIFICATION:
            return
        heard.append((source.name, source.description))
        if source.name == "Reminder From Kelvane" and source.description == expected:
            pyatspi.Registry.stop()
    pyatspi.Registry.registerEventListener(on_showing, "object:state-changed:showing")
    GLib.timeout_add(int(float(sys.argv[3]) * 1000), pyatspi.Registry.stop)
    print("listening", flush=True)
    pyatspi.Registry.start()
    if ("Reminder From Kelvane", expected) not in heard:
        sys.exit(f"no notification announced {expected!r}; heard {heard}")
    print("announced:", heard)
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

# Help > About: a modal dialog; Enter closes it.
timeout 10 xdotool windowactivate --sync "$window" || true
timeout 10 xdotool key alt+h
sleep 0.5
timeout 10 xdotool key a
"$python" "$work/read.py" about || fail "the About box on the bus"
timeout 10 xdotool key Return
sleep 0.5

# Options > Main Options: a modal dialog; the window manager closes it.
timeout 10 xdotool key alt+o
sleep 0.5
timeout 10 xdotool key m
"$python" "$work/read.py" dialog "Kelvane Options!" || fail "the Options dialog on the bus"
timeout 10 xdotool key alt+F4
sleep 0.5

# Options > Show ME!: a message box.
timeout 10 xdotool key alt+o
sleep 0.5
timeout 10 xdotool key s
"$python" "$work/read.py" box "Your picture on the splash screen!" || fail "the message box on the bus"
timeout 10 xdotool key Return
sleep 0.5

# Two reminders due four seconds apart: the notice comes with the first
# message and is then described by both; the second is announced on its own
# while the main window has the focus.
"$python" "$work/read.py" announced "Reminder plus 4" 60 >"$work/announced.txt" 2>&1 &
listener=$!
pids+=("$listener")
wait_for 10 grep -l listening "$work/announced.txt" >/dev/null || fail "the listener did not start"
due=$(($(date +%s) + 16))
for offset in 0 4; do
    timeout 10 xdotool windowactivate --sync "$window" || true
    timeout 10 xdotool key alt+f
    sleep 0.5
    timeout 10 xdotool key n
    sleep 0.5
    timeout 20 xdotool type --delay 40 "$(date -d "@$((due + offset))" +%I%M%S%p)"
    timeout 10 xdotool key Tab Tab
    timeout 20 xdotool type --delay 20 "Reminder plus $offset"
    timeout 10 xdotool key alt+o
    sleep 0.3
done
[ "$(date +%s)" -lt "$due" ] || fail "typing the two reminders took longer than 16 s"
"$python" "$work/read.py" notice "Reminder plus 0" || fail "the notice's first message on the bus"
# The user goes back to the main window before the second is due.
timeout 10 xdotool windowactivate --sync "$window" || true
focused_before=$(xdotool getactivewindow)
wait "$listener" || { cat "$work/announced.txt" >&2; fail "the added message was not announced"; }
cat "$work/announced.txt"
[ "$(xdotool getactivewindow)" = "$focused_before" ] ||
    fail "the announced message moved the focus"
"$python" "$work/read.py" notice "Reminder plus 0|Reminder plus 4" ||
    fail "the notice's added message on the bus"
echo "PASS"
