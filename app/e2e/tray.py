#!/usr/bin/python3
"""Reads and clicks Pendro's tray item over D-Bus, as a StatusNotifier host would.

usage: tray.py props | labels | ticks | click LABEL | middle-click
"""
import sys
import time

import dbus

APP_NAME = "com.brovi.pendro"
ITEM_PATH = "/org/ayatana/NotificationItem/pendro"
ITEM_IFACE = "org.kde.StatusNotifierItem"
MENU_IFACE = "com.canonical.dbusmenu"


def find_item(bus):
    """The item lives on the connection that owns the program's name: the program and its
    indicator share one session-bus connection. No other peer is asked (one that never answers
    would cost a timeout)."""
    try:
        owner = bus.get_name_owner(APP_NAME)
        props = dbus.Interface(bus.get_object(owner, ITEM_PATH, introspect=False), "org.freedesktop.DBus.Properties")
        props.Get(ITEM_IFACE, "Id", timeout=2)
        return owner, props
    except dbus.DBusException:
        return None, None


def flatten(node, out):
    item_id, properties, children = node
    label = properties.get("label")
    if label is not None:
        ticked = properties.get("toggle-type") is not None and int(properties.get("toggle-state", 0)) == 1
        out.append((int(item_id), str(label).replace("_", ""), ticked))
    for child in children:
        flatten(child, out)
    return out


def main():
    bus = dbus.SessionBus()
    name, props = find_item(bus)
    if name is None:
        sys.exit("tray.py: no tray item registered")
    what = sys.argv[1] if len(sys.argv) > 1 else "props"
    if what == "props":
        for key in ("Id", "Title", "Status", "Menu", "XAyatanaLabel"):
            try:
                print("%s=%s" % (key, props.Get(ITEM_IFACE, key)))
            except dbus.DBusException:
                print("%s=" % key)
        return
    if what == "middle-click":
        item = dbus.Interface(bus.get_object(name, ITEM_PATH, introspect=False), ITEM_IFACE)
        item.SecondaryActivate(dbus.Int32(0), dbus.Int32(0))
        return
    menu_path = props.Get(ITEM_IFACE, "Menu")
    menu = dbus.Interface(bus.get_object(name, menu_path, introspect=False), MENU_IFACE)
    _, layout = menu.GetLayout(0, -1, dbus.Array([], signature="s"))
    items = flatten(layout, [])
    if what == "labels":
        for _, label, _ in items:
            print(label)
        return
    if what == "ticks":
        for _, label, ticked in items:
            if ticked:
                print(label)
        return
    if what == "click":
        wanted = sys.argv[2]
        for item_id, label, _ in items:
            if label == wanted:
                menu.Event(item_id, "clicked", dbus.Int32(0, variant_level=1), dbus.UInt32(int(time.time())))
                return
        sys.exit("tray.py: no menu item %r among %r" % (wanted, [l for _, l, _ in items]))
    sys.exit(__doc__)


if __name__ == "__main__":
    main()
