#!/usr/bin/python3
"""A media player for the tests: owns org.mpris.MediaPlayer2.<name> on the bus whose
address is the first argument and answers Play, Pause and PlaybackStatus. A test interface,
org.tavelin.test.Player, sets the status, makes calls fail or go unanswered, and reports the
calls received. Unanswered calls are held without blocking anything else."""

import sys

import dbus
import dbus.bus
import dbus.service
from dbus.mainloop.glib import DBusGMainLoop
from gi.repository import GLib

PLAYER = "org.mpris.MediaPlayer2.Player"
PROPERTIES = "org.freedesktop.DBus.Properties"
TEST = "org.tavelin.test.Player"


class Player(dbus.service.Object):
    def __init__(self, bus):
        super().__init__(bus, "/org/mpris/MediaPlayer2")
        self.status = "Stopped"
        self.hang = False
        self.failure = None
        self.calls = []
        self.held = []

    def _answer(self, name, reply, error, action=None):
        self.calls.append(name)
        if self.hang:
            self.held.append(reply)
            return
        if self.failure is not None:
            error(dbus.exceptions.DBusException(self.failure[1], name=self.failure[0]))
            return
        if action is not None:
            action()
        reply()

    @dbus.service.method(PLAYER, in_signature="", out_signature="",
                         async_callbacks=("reply", "error"))
    def Play(self, reply, error):
        self._answer("Play", reply, error, lambda: setattr(self, "status", "Playing"))

    @dbus.service.method(PLAYER, in_signature="", out_signature="",
                         async_callbacks=("reply", "error"))
    def Pause(self, reply, error):
        self._answer("Pause", reply, error, lambda: setattr(self, "status", "Paused"))

    @dbus.service.method(PROPERTIES, in_signature="ss", out_signature="v",
                         async_callbacks=("reply", "error"))
    def Get(self, interface, prop, reply, error):
        if interface != PLAYER or prop != "PlaybackStatus":
            error(dbus.exceptions.DBusException(
                "no such property", name="org.freedesktop.DBus.Error.UnknownProperty"))
            return
        self.calls.append("PlaybackStatus")
        if self.hang:
            self.held.append(lambda: reply(dbus.String(self.status, variant_level=1)))
            return
        if self.failure is not None:
            error(dbus.exceptions.DBusException(self.failure[1], name=self.failure[0]))
            return
        reply(dbus.String(self.status, variant_level=1))

    @dbus.service.method(TEST, in_signature="s", out_signature="")
    def SetStatus(self, status):
        self.status = str(status)

    @dbus.service.method(TEST, in_signature="b", out_signature="")
    def SetHang(self, hang):
        self.hang = bool(hang)

    @dbus.service.method(TEST, in_signature="ss", out_signature="")
    def SetFailure(self, name, message):
        self.failure = (str(name), str(message)) if name else None

    @dbus.service.method(TEST, in_signature="", out_signature="as")
    def Calls(self):
        return self.calls

    @dbus.service.method(TEST, in_signature="", out_signature="s")
    def Status(self):
        return self.status


def main():
    address, name = sys.argv[1], sys.argv[2]
    DBusGMainLoop(set_as_default=True)
    bus = dbus.bus.BusConnection(address)
    player = Player(bus)
    # The name is taken last, so that a test that sees it can call at once.
    bus_name = dbus.service.BusName("org.mpris.MediaPlayer2." + name, bus)
    GLib.MainLoop().run()
    del bus_name, player


if __name__ == "__main__":
    main()
