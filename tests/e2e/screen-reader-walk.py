#!/usr/bin/python3
# screen-reader-walk.py KORVEL_ADMIN CLOSEWINDOW DEVICE_IPV4
# Run by screen-reader.sh inside its session bus, on its display. Starts the real program, reads it over AT-SPI as
# a screen reader does, selects the first device with the keyboard, and checks that what a sighted user reads is
# what the reader hears: the values, their captions, the roles and the links' actions, and a name change when a
# verdict changes. Prints what it read.
import subprocess
import sys

import pyatspi
from gi.repository import GLib

program, closewindow, device_ipv4 = sys.argv[1:4]
TITLE = "Korvel Administrator - v1.0"
failures = []


def check(condition, what):
    print(("ok: " if condition else "FAIL: ") + what)
    if not condition:
        failures.append(what)


def run_loop_until(done, seconds):
    """Runs the event loop until done() holds, at most `seconds`: a bound on a wait, not an assertion."""
    loop_ended = []

    def poll():
        if done():
            pyatspi.Registry.stop()
            loop_ended.append(True)
            return False
        return True

    def give_up():
        if not loop_ended:
            pyatspi.Registry.stop()
        return False

    GLib.timeout_add(100, poll)
    GLib.timeout_add(seconds * 1000, give_up)
    pyatspi.Registry.start()
    return done()


def walk(node):
    yield node
    for i in range(node.childCount):
        child = node.getChildAtIndex(i)
        if child is not None:
            yield from walk(child)


def find_frame():
    for app in pyatspi.Registry.getDesktop(0):
        if app is None:
            continue
        for i in range(app.childCount):
            child = app.getChildAtIndex(i)
            if child is not None and child.name == TITLE:
                return child
    return None


def by_description(frame):
    return {node.description: node for node in walk(frame) if node.description}


names_changed = []


def on_name_change(event):
    names_changed.append((event.source.description, event.source.name))


korvel = subprocess.Popen([program], stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
frame = None
try:
    run_loop_until(lambda: find_frame() is not None, 20)
    frame = find_frame()
    check(frame is not None, "the window is on the accessibility bus")
    if frame is None:
        sys.exit(1)
    check(frame.getRoleName() == "frame", "the window is a frame (it is a %s)" % frame.getRoleName())

    # The links chooser's popup is a list too, inside its combo box.
    devices = next((node for node in walk(frame)
                    if node.getRoleName() == "list" and node.parent.getRoleName() != "combo box"), None)
    check(devices is not None and devices.name == "Devices", "the device list is named Devices")
    entries = lambda: [c for c in walk(devices) if c.getRoleName() == "list item"] if devices else []
    check(run_loop_until(lambda: len(entries()) == 3, 20), "three devices are listed")
    for entry in entries():
        print("  entry: name=%r description=%r" % (entry.name, entry.description))

    pyatspi.Registry.registerEventListener(on_name_change, "object:property-change:accessible-name")
    window_id = subprocess.run(["xdotool", "search", "--name", "^%s$" % TITLE], capture_output=True,
                               text=True).stdout.split()[0]
    subprocess.run(["xdotool", "windowfocus", "--sync", window_id], check=True)
    subprocess.run(["xdotool", "key", "--delay", "100", "Tab", "Home"], check=True)
    verdict_heard = lambda: any(d == "IPv4 web interface status" and n for d, n in names_changed)
    check(run_loop_until(verdict_heard, 20), "the IPv4 verdict's change is heard as a name change")
    for description, name in names_changed:
        print("  name-changed: %s -> %r" % (description, name))

    labels = by_description(frame)
    for description in ["Serial number", "Device name", "DHCP enabled", "IPv4 address", "Subnet mask",
                        "Default gateway", "IPv4 web interface status", "IPv4 web interface link",
                        "First IPv6 address", "Second IPv6 address", "IPv6 web interface status",
                        "IPv6 web interface link", "Search status"]:
        node = labels.get(description)
        check(node is not None, "a value described as %r is on the bus" % description)
        if node is None:
            continue
        actions = []
        try:
            action = node.queryAction()
            actions = [action.getName(i) for i in range(action.nActions)]
        except NotImplementedError:
            pass
        captions = [target.name for relation in node.getRelationSet()
                    if relation.getRelationType() == pyatspi.RELATION_LABELLED_BY
                    for target in (relation.getTarget(i) for i in range(relation.getNTargets()))]
        print("  %-26s role=%-6s name=%r actions=%r labelled-by=%r"
              % (description, node.getRoleName(), node.name, actions, captions))
    check(labels.get("IPv4 address") is not None and labels["IPv4 address"].name == device_ipv4,
          "the IPv4 address is heard as %s" % device_ipv4)
    check(labels.get("Device name") is not None and labels["Device name"].name == "Reception",
          "the device name is heard")
    check(labels.get("IPv4 web interface status") is not None
          and labels["IPv4 web interface status"].name == "Web access via IPv4 possible", "the verdict is heard")
    for description, url in [("IPv4 web interface link", "http://" + device_ipv4)]:
        link = labels.get(description)
        check(link is not None and link.getRoleName() == "link", "%s is a link" % description)
        if link is not None:
            check(link.name == url, "%s is heard as %s" % (description, url))
            action = link.queryAction()
            check(action.nActions >= 1 and action.getName(0).lower() == "press", "%s can be pressed" % description)
finally:
    if frame is not None:
        ids = subprocess.run(["xdotool", "search", "--name", "^%s$" % TITLE], capture_output=True,
                             text=True).stdout.split()
        if ids:
            subprocess.run([closewindow, ids[0]])
    try:
        status = korvel.wait(timeout=10)
    except subprocess.TimeoutExpired:
        korvel.kill()
        status = korvel.wait()
    output = korvel.stdout.read().decode(errors="replace")
    if output:
        print(output, end="")
check(status == 0, "the program ended with status 0")
sys.exit(1 if failures else 0)
