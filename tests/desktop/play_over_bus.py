#!/usr/bin/python3
# A screen reader's view of the real program over the real accessibility bus (AT-SPI): it finds
# the window, reads the buttons by what they do and the cells by what they show, presses buttons
# through their accessible actions, hears the names change, reads the refusal box as an alert,
# answers it, and quits. It also finds each button and the counter where the real-window tests
# look for them (the table tests/real_window/controls.txt). Run by accessibility_bus.sh; usage: play_over_bus.py PLIMO PLIMO-TILES
# A failure shows what the program wrote to stderr up to then.
import os
import subprocess
import sys
import tempfile
import time
import traceback

import pyatspi
from gi.repository import GLib


def read_game_texts():
    """NAME -> text: the game's texts and start board, from tests/game_texts.txt (which
    GameTextsTest holds to the game's own constants)."""
    with open(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "game_texts.txt")) as lines:
        return dict(line.rstrip("\n").split("\t", 1) for line in lines)


TEXT = read_game_texts()


# The cells the test reads, by their spoken names: each cell is named by its offset from the
# centre ("two up one left").
SPOKEN = {"UU": "two up", "UUL": "two up one left", "C": "centre", "DDRR": "two down two right"}
# What they read at start and after the first press, Left.
START_NAMES = {"UU": "two up: character", "UUL": "two up one left: light of plate one up one left, not latched",
               "C": "centre: block centre", "DDRR": "two down two right: switch, shifts the block down"}
AFTER_LEFT = {"UU": "two up: floor", "UUL": "two up one left: character, on light of plate one up one left, not latched"}


def cell_name(cell, names):
    """What a screen reader calls the cell: "two up: floor"."""
    return names[cell]


# What a screen reader calls each button, and the window's own name for it.
BUTTONS = {"Move up": "UP", "Move left": "LEFT", "Move right": "RIGHT", "Move down": "DOWN", "Quit": "KILL"}
CONTROL_TABLE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "real_window", "controls.txt")


program_stderr = None  # the file the program's stderr goes to, once it runs


def fail(message):
    print("FAIL: " + message, file=sys.stderr)
    if program_stderr is not None:
        program_stderr.seek(0)
        written = program_stderr.read()
        print("--- the program's stderr:\n" + written + "---" if written else "(the program wrote nothing to stderr)",
              file=sys.stderr)
    sys.exit(1)


def wait_until(condition, what, seconds=10):
    """Runs the main loop, so that bus events arrive, until the condition holds."""
    context = GLib.MainContext.default()
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        while context.pending():
            context.iteration(False)
        result = condition()
        if result:
            return result
        time.sleep(0.02)
    fail("timed out waiting for " + what)


def children(accessible):
    return [child for child in accessible if child is not None]


def named(accessible, name):
    return next((child for child in children(accessible) if child.name == name), None)


def press(accessible):
    actions = accessible.queryAction()
    for index in range(actions.nActions):
        if actions.getName(index) == "Press":
            return actions.doAction(index)
    fail(f"'{accessible.name}' has no Press action")


def quit_with_exit_code_0(window, program):
    """Presses Quit in the window and expects the program to end with exit code 0."""
    press(named(window, "Quit"))
    try:
        code = program.wait(timeout=10)
    except subprocess.TimeoutExpired:
        fail("Quit did not end the program")
    if code != 0:
        fail(f"Quit ended the program with exit code {code}")


def find_window(application_pid):
    for application in children(pyatspi.Registry.getDesktop(0)):
        if application.get_process_id() != application_pid:
            continue
        return named(application, TEXT["window_title"]), application
    return None


def control_boxes():
    """NAME -> (left, top, width, height) in the client area, as the real-window tests find them."""
    with open(CONTROL_TABLE) as lines:
        rows = [line.split() for line in lines if line.strip() and not line.startswith("#")]
    return {row[0]: tuple(int(number) for number in row[1:]) for row in rows}


def box_of(accessible):
    box = accessible.queryComponent().getExtents(pyatspi.WINDOW_COORDS)
    return (box.x, box.y, box.width, box.height)


def cell_names(window):
    by_spoken = {child.name.split(": ")[0]: child.name for child in children(window) if ": " in child.name}
    names = {cell: by_spoken.get(spoken) for cell, spoken in SPOKEN.items()}
    names["count"] = len(by_spoken)
    return names


def main():
    global program_stderr
    plimo, plimo_tiles = sys.argv[1], sys.argv[2]
    home = tempfile.mkdtemp()
    environment = dict(os.environ, HOME=home)
    subprocess.run([plimo_tiles], env=environment, check=True, stdout=subprocess.DEVNULL)

    heard = []
    def hear(event):
        heard.append((event.type, event.source.getRoleName(), event.source.name))
    for kind in ("object:property-change:accessible-name", "window:activate"):
        pyatspi.Registry.registerEventListener(hear, kind)

    program_stderr = tempfile.TemporaryFile(mode="w+")
    program = subprocess.Popen([plimo], env=environment, stderr=program_stderr, text=True)
    try:
        window, application = wait_until(lambda: find_window(program.pid), "the window on the bus")
        if window.getRoleName() != "frame":
            fail(f"the window is a '{window.getRoleName()}', not a frame")

        buttons = [child for child in children(window) if child.getRoleName() == "push button"]
        if sorted(button.name for button in buttons) != sorted(BUTTONS):
            fail(f"the buttons read {[button.name for button in buttons]}")
        boxes = control_boxes()
        for button in buttons:
            if box_of(button) != boxes.get(BUTTONS[button.name]):
                fail(f"'{button.name}' lies at {box_of(button)}, the tests look for it at {boxes.get(BUTTONS[button.name])}")
        cells = cell_names(window)
        if cells["count"] != 25:
            fail(f"{cells['count']} cells have names")
        for cell in ("UU", "UUL", "C", "DDRR"):
            name = cell_name(cell, START_NAMES)
            if cells.get(cell) != name:
                fail(f"cell {cell} reads '{cells.get(cell)}', expected '{name}'")
        counter = next((child for child in children(window) if child.getRoleName() == "label"), None)
        if counter is None or counter.name != TEXT["counter_start"] or counter.description != "turn counter":
            fail(f"no counter label reading '{TEXT['counter_start']}'")
        if box_of(counter) != boxes.get("TURNS"):
            fail(f"the counter lies at {box_of(counter)}, the tests look for it at {boxes.get('TURNS')}")

        # A move: the character's old and new cells and the counter change their names, and say so.
        press(named(window, "Move left"))
        wait_until(lambda: cell_names(window)["UUL"] == cell_name("UUL", AFTER_LEFT) and counter.name == "turns: 1",
                   f"UUL to read '{cell_name('UUL', AFTER_LEFT)}' and the counter 'turns: 1'")
        if cell_names(window)["UU"] != cell_name("UU", AFTER_LEFT):
            fail("UU still reads " + cell_names(window)["UU"])
        wait_until(lambda: ("object:property-change:accessible-name", "label", "turns: 1") in heard
                   and ("object:property-change:accessible-name", "image", cell_name("UUL", AFTER_LEFT)) in heard,
                   "the name changes of the counter and of UUL to be announced")

        # A refusal: the box comes up as an alert that reads the message, and its OK button answers it.
        press(named(window, "Move up"))
        alert = wait_until(lambda: next((w for w in children(application) if w.getRoleName() == "alert"), None),
                           "the refusal box")
        if alert.name != TEXT["box_title"] or named(alert, TEXT["edge_message"]) is None:
            fail(f"the alert '{alert.name}' does not read the message")
        wait_until(lambda: ("window:activate", "alert", TEXT["box_title"]) in heard, "the alert to be announced")
        ok = wait_until(lambda: next((button for panel in children(alert) for button in children(panel)
                                      if button.name == "OK"), None), "the alert's OK button")
        press(ok)
        wait_until(lambda: counter.name == "turns: 2", "the counter to read 'turns: 2' once the box is answered")

        quit_with_exit_code_0(window, program)
        program_stderr.seek(0)
        errors = [line for line in program_stderr.read().splitlines() if "propagateSizeHints" not in line]
        if errors:
            fail("the program wrote to stderr: " + " | ".join(errors))
    except Exception:
        traceback.print_exc()
        fail("the screen reader's side broke off")
    finally:
        if program.poll() is None:
            program.kill()
            program.wait()
    print("played over the accessibility bus")


if __name__ == "__main__":  # the helpers above serve the Wayland test as well
    main()
