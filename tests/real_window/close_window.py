#!/usr/bin/python3
# Asks a window to close as a window manager's close button does: a WM_DELETE_WINDOW message.
# Usage: close_window.py WINDOW_ID
import sys

from Xlib import X, display
from Xlib.protocol import event

screen = display.Display()
window = screen.create_resource_object("window", int(sys.argv[1], 0))
protocols = screen.intern_atom("WM_PROTOCOLS")
delete = screen.intern_atom("WM_DELETE_WINDOW")
if delete not in (window.get_wm_protocols() or []):
    sys.exit("the window does not take WM_DELETE_WINDOW")
message = event.ClientMessage(window=window, client_type=protocols, data=(32, [delete, X.CurrentTime, 0, 0, 0]))
window.send_event(message, event_mask=X.NoEventMask)
# A round trip, so that the server has delivered the message before this client goes: a server
# that sees a client's connection closed drops what it has not yet read from it.
screen.sync()
