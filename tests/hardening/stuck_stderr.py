#!/usr/bin/python3
# Runs a program with its standard error a pipe that takes nothing more: "full", a pipe filled to
# the brim whose reader (the program itself, which never reads it) stays, or "gone", a pipe whose
# reader has been closed. The program replaces this script in its process, with SIGPIPE at its
# default action, as a shell would start it.
#
# Usage: stuck_stderr.py full|gone PROGRAM [ARGUMENT...]
import os
import signal
import sys

mode, program = sys.argv[1], sys.argv[2:]
read_end, write_end = os.pipe()
if mode == "full":
    os.set_blocking(write_end, False)
    try:
        while True:
            os.write(write_end, b"x" * 65536)
    except BlockingIOError:
        pass
    os.set_blocking(write_end, True)
    os.set_inheritable(read_end, True)
elif mode == "gone":
    os.close(read_end)
else:
    sys.exit(f"stuck_stderr.py: no mode named {mode}")
signal.signal(signal.SIGPIPE, signal.SIG_DFL)
os.dup2(write_end, 2)
os.execv(program[0], program)
