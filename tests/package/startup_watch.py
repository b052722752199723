#!/usr/bin/env python3
"""Prints the startup-notification messages sent on the X display's root window, one a line, from
the first "new:" until the "remove:" of the same launch ID, then ends; fails after SECONDS
without that. A message goes out as _NET_STARTUP_INFO_BEGIN client messages of 20 bytes each,
continued by _NET_STARTUP_INFO ones, up to a NUL byte; they are sent to the root window with
PropertyChangeMask, which is what this client selects there.
Usage: startup_watch.py SECONDS (prints "ready" once it listens)"""
import re
import sys
import time

from Xlib import X, display


def launch_id(message):
    found = re.search(r'\bID=((?:\\.|[^ "\\])+|"(?:\\.|[^"\\])*")', message)
    return found.group(1).strip('"') if found else None


def main():
    seconds = float(sys.argv[1])
    screen = display.Display()
    root = screen.screen().root
    begin = screen.intern_atom('_NET_STARTUP_INFO_BEGIN')
    more = screen.intern_atom('_NET_STARTUP_INFO')
    root.change_attributes(event_mask=X.PropertyChangeMask)
    screen.sync()
    print('ready', flush=True)
    pending = {}  # the message each sending window has begun
    started = None
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        if not screen.pending_events():
            time.sleep(0.02)
            continue
        event = screen.next_event()
        if event.type != X.ClientMessage or event.client_type not in (begin, more):
            continue
        window = event.window.id
        if event.client_type == begin:
            pending[window] = b''
        elif window not in pending:
            continue
        chunk = bytes(event.data[1])
        pending[window] += chunk.split(b'\0')[0]
        if b'\0' not in chunk:
            continue
        message = pending.pop(window).decode('utf-8', 'replace')
        print(message, flush=True)
        if message.startswith('new:') and started is None:
            started = launch_id(message)
        elif message.startswith('remove:') and started is not None and launch_id(message) == started:
            return 0
    print(f'no startup sequence completed within {seconds} s', file=sys.stderr)
    return 1


if __name__ == '__main__':
    sys.exit(main())
