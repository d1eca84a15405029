'''A stand-in for the XDG desktop portal's GlobalShortcuts interface (a python3-dbusmock template).

Every request is answered at once, as a portal does once the user accepted the shortcuts. The test
reads what is bound with the mock's Bound method and presses a shortcut with Press(trigger).
BindNothing(True) makes it answer as KDE's portal does: "done", with no shortcut bound.
'''
import time

import dbus
import dbus.lowlevel

BUS_NAME = 'org.freedesktop.portal.Desktop'
MAIN_OBJ = '/org/freedesktop/portal/desktop'
MAIN_IFACE = 'org.freedesktop.portal.GlobalShortcuts'
TEST_IFACE = 'org.pendro.PortalTest'
SYSTEM_BUS = False


def load(mock, parameters):
    mock.AddProperties(MAIN_IFACE, {'version': dbus.UInt32(1)})
    mock.sessions = {}  # session path -> [(shortcut id, trigger)]
    mock.next_session = 0
    mock.bind_nothing = False


def _answer(mock, sender, token, results):
    path = '%s/request/%s/%s' % (MAIN_OBJ, sender[1:].replace('.', '_'), token)
    message = dbus.lowlevel.SignalMessage(path, 'org.freedesktop.portal.Request', 'Response')
    message.append(dbus.UInt32(0), dbus.Dictionary(results, signature='sv'), signature='ua{sv}')
    mock.connection.send_message(message)
    return dbus.ObjectPath(path)


@dbus.service.method(MAIN_IFACE, in_signature='a{sv}', out_signature='o', sender_keyword='sender')
def CreateSession(self, options, sender=None):
    self.next_session += 1
    session = '%s/session/%s/%s' % (MAIN_OBJ, sender[1:].replace('.', '_'), options['session_handle_token'])
    self.sessions[session] = []
    self.AddObject(session, 'org.freedesktop.portal.Session', {}, [
        ('Close', '', '', 'objects["%s"].sessions.pop("%s", None)' % (MAIN_OBJ, session)),
    ])
    return _answer(self, sender, options['handle_token'], {'session_handle': dbus.String(session)})


@dbus.service.method(MAIN_IFACE, in_signature='oa(sa{sv})sa{sv}', out_signature='o', sender_keyword='sender')
def BindShortcuts(self, session, shortcuts, parent_window, options, sender=None):
    bound = [] if self.bind_nothing else [(str(name), str(info.get('preferred_trigger', ''))) for name, info in shortcuts]
    self.sessions[str(session)] = bound
    reply = dbus.Array([(name, {'description': dbus.String(''), 'trigger_description': dbus.String(trigger)})
                        for name, trigger in bound], signature='(sa{sv})')
    return _answer(self, sender, options['handle_token'], {'shortcuts': reply})


@dbus.service.method(TEST_IFACE, in_signature='', out_signature='as')
def Bound(self):
    return sorted(trigger for shortcuts in self.sessions.values() for _, trigger in shortcuts)


@dbus.service.method(TEST_IFACE, in_signature='b', out_signature='')
def BindNothing(self, nothing):
    self.bind_nothing = bool(nothing)


@dbus.service.method(TEST_IFACE, in_signature='s', out_signature='b')
def Press(self, trigger):
    for session, shortcuts in self.sessions.items():
        for name, bound in shortcuts:
            if bound == trigger:
                stamp = dbus.UInt64(int(time.time() * 1000))
                args = [dbus.ObjectPath(session), name, stamp, dbus.Dictionary({}, signature='sv')]
                self.EmitSignal(MAIN_IFACE, 'Activated', 'osta{sv}', args)
                self.EmitSignal(MAIN_IFACE, 'Deactivated', 'osta{sv}', args)
                return True
    return False
