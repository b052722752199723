#!/usr/bin/python3
# The game native on Wayland, in a real window of a real compositor (in_weston.sh): its client
# area pixel for pixel the start position as a freshly opened window shows it, and after a press
# of LEFT through the accessibility bus (Weston has no input injection) the board shows the
# character moved from UU onto UUL, painted from the tile files. Quit ends it with exit code 0.
# Run by accessibility_bus.sh; usage: plays_on_wayland.py PLIMO PLIMO-TILES BOARD-SNAPSHOT
import glob
import os
import shutil
import subprocess
import sys
import tempfile
import time

sys.dont_write_bytecode = True  # leave the source tree as it is
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "desktop"))
from play_over_bus import fail, find_window, named, press, quit_with_exit_code_0, wait_until  # noqa: E402

CLIENT_WIDTH, CLIENT_HEIGHT = 272, 176
CELL = 32
CELL_AT = {"UUL": (40, 8), "UU": (72, 8)}  # top left corners in the client area


def run(arguments, **options):
    return subprocess.run(arguments, check=True, capture_output=True, text=True, **options).stdout


def screenshot(work):
    """The whole screen, as Weston's screenshooter writes it into the folder it runs in."""
    folder = tempfile.mkdtemp(dir=work)
    run(["weston-screenshooter"], cwd=folder)
    shots = glob.glob(os.path.join(folder, "wayland-screenshot-*.png"))
    if len(shots) != 1:
        fail(f"weston-screenshooter wrote {shots}")
    return shots[0]


def client_area(shot):
    """Where the client area lies: the decorated window is all there is on the black desktop, and
    Qt's decorations put an equal border on its left, right and bottom and the title bar on top."""
    width, height, left, top = (int(value) for value in
                                run(["convert", shot, "-trim", "-format", "%w %h %X %Y", "info:"]).split())
    border = (width - CLIENT_WIDTH) // 2
    return left + border, top + height - border - CLIENT_HEIGHT


def differing(shot, left, top, width, height, expected):
    """How many pixels of that part of the screen differ from the expected picture."""
    part = shot + f".{left}.{top}.png"
    run(["convert", shot, "-crop", f"{width}x{height}+{left}+{top}", "+repage", part])
    said = subprocess.run(["compare", "-metric", "AE", part, expected, "null:"], capture_output=True, text=True)
    return said.stderr.strip()


def keep(shot, name):
    """Keeps a screenshot beside the test's output for whoever reads a failure."""
    kept = os.path.abspath(name)
    shutil.copy(shot, kept)
    return kept


def poll(look, seconds=20):
    """Looks at the screen until what it shows is right, for a while; returns the last look, a
    (right, screenshot, what differs) triple."""
    deadline = time.monotonic() + seconds
    while True:
        right, shot, differs = look()
        if right or time.monotonic() > deadline:
            return right, shot, differs
        time.sleep(0.25)


def main():
    plimo, plimo_tiles, board_snapshot = sys.argv[1:4]
    work = tempfile.mkdtemp()
    try:
        play(plimo, plimo_tiles, board_snapshot, work)
    finally:
        shutil.rmtree(work, ignore_errors=True)
    print("played on Wayland")


def play(plimo, plimo_tiles, board_snapshot, work):
    home = os.path.join(work, "home")
    os.mkdir(home)
    environment = dict(os.environ, HOME=home, QT_QPA_PLATFORM="wayland")
    run([plimo_tiles], env=environment)
    tiles = os.path.join(home, "My Documents", "ruviroded")
    start = os.path.join(work, "start.png")
    run([board_snapshot, start, "window"])

    stderr = open(os.path.join(work, "stderr"), "w+")
    program = subprocess.Popen([plimo], env=environment, stderr=stderr)

    def said():
        stderr.seek(0)
        return " | ".join(line.rstrip() for line in stderr if "propagateSizeHints" not in line)

    try:
        window, _ = wait_until(lambda: find_window(program.pid), "the window on the bus")

        def start_shown():
            shot = screenshot(work)
            left, top = client_area(shot)
            count = differing(shot, left, top, CLIENT_WIDTH, CLIENT_HEIGHT, start)
            return count == "0", shot, (left, top, count)

        right, shot, (left, top, count) = poll(start_shown)
        if not right:
            fail(f"{count} pixels of the client area at {left},{top} differ from the start position (screen "
                 f"kept as {keep(shot, 'wayland-start.png')})")

        press(named(window, "Move left"))

        def moved_shown():
            shot = screenshot(work)
            counts = {cell: differing(shot, left + CELL_AT[cell][0], top + CELL_AT[cell][1], CELL, CELL,
                                      os.path.join(tiles, tile))
                      for cell, tile in [("UUL", "Character.bmp"), ("UU", "Blank.bmp")]}
            return all(count == "0" for count in counts.values()), shot, counts

        right, shot, counts = poll(moved_shown)
        if not right:
            fail(f"after LEFT, pixels differing from the tiles: {counts} (screen kept as "
                 f"{keep(shot, 'wayland-moved.png')})")

        quit_with_exit_code_0(window, program)
        if said():
            fail("the program wrote to stderr")
    except BaseException:  # a failure, or a tool that broke down: either way, what the program said
        print("the program said: " + said(), file=sys.stderr)
        raise
    finally:
        if program.poll() is None:
            program.kill()
            program.wait()


main()
