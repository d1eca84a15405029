"""Types key chords through Mutter's own remote-desktop service, as a remote-desktop client would.

Reads one chord a line on standard input (keys joined by "+": ctrl+w, ctrl+q) and answers "typed"
once it is typed. The session, and with it the keyboard mutter adds to its seat, lasts as long as
this process: a keyboard that comes and goes would take the window's focus with it.
"""
import sys
import time

import dbus

KEYSYMS = {"ctrl": 0xFFE3, "shift": 0xFFE1, "alt": 0xFFE9, "super": 0xFFEB}

bus = dbus.SessionBus()
desktop = dbus.Interface(bus.get_object("org.gnome.Mutter.RemoteDesktop", "/org/gnome/Mutter/RemoteDesktop"),
                         "org.gnome.Mutter.RemoteDesktop")
session = dbus.Interface(bus.get_object("org.gnome.Mutter.RemoteDesktop", desktop.CreateSession()),
                         "org.gnome.Mutter.RemoteDesktop.Session")
session.Start()
# Mutter adds the keyboard to its seat with the first key, and the clients bind it only then: a
# Shift alone first, so that the chords find the keyboard bound.
session.NotifyKeyboardKeysym(dbus.UInt32(KEYSYMS["shift"]), True)
session.NotifyKeyboardKeysym(dbus.UInt32(KEYSYMS["shift"]), False)
time.sleep(1)
print("ready", flush=True)
try:
    for line in sys.stdin:
        keys = [KEYSYMS.get(k, ord(k[0])) for k in line.strip().split("+")]
        for key in keys:
            session.NotifyKeyboardKeysym(dbus.UInt32(key), True)
        for key in reversed(keys):
            session.NotifyKeyboardKeysym(dbus.UInt32(key), False)
        time.sleep(0.2)
        print("typed", flush=True)
finally:
    session.Stop()
