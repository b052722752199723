#!/usr/bin/python3
# The game in a real X window against the bare window with the same controls, seen from outside
# the process as a player sees it: the time from starting the program to its first frame on the
# screen, the peak memory it has taken by then, and for each press of LEFT or RIGHT the time from
# the click to the board showing the character moved, and the CPU time the process spent on it.
# The game runs twice a round: on its own tiles (HOME) and on a player's larger tiles
# (PLAYER_HOME). The bare window's presses write a number into its label and end when the label
# shows it. Before its presses each window is given the input focus, as a window manager gives
# it a newly mapped window.
#
# A press's CPU time is that of all the process's threads, from the moment the pointer has
# settled on the button to a moment after the press showed and anything it left for later ran,
# read from /proc/PID/task/*/schedstat (nanoseconds), so that other programs on the machine
# don't count.
#
# A first frame is up when the window has been mapped and the inner pixels of its top-left
# 8 by 8 box (client 2..5, 2..5) are black: the game's frame corner and the bare window's black
# corner box. Nothing else on an X screen is black there before the program paints: Xvfb's root
# is white or woven, and a freshly mapped window shows the root until its first flush.
#
# Time on a shared machine varies from one start to the next by far more than the few per cent
# the two programs differ by, so each program is also started once under callgrind, which counts
# the instructions it runs up to its first frame exactly.
#
# With "sets" first it measures presses on larger player tiles instead: each round starts the game
# once on each set of tiles (a home holding them) and the bare window once, and runs READS, which
# times the 31 reads a press must do on that set's files (plimo-bench-repaint reads), so that the
# floor of each press is measured beside it; the peak memory is taken after the presses.
#
# Usage: window_bench.py PLIMO BARE_WINDOW PLAYER_HOME [RUNS]
#        window_bench.py sets PLIMO BARE_WINDOW READS RUNS NAME=HOME...
# Needs an X server of its own
# (bench/run.sh starts one), HOME holding the game's tiles and PLAYER_HOME tiles that show the same
# pixels at a cell's size (the game's drawings scaled up by whole pixels), so that the same pixels
# tell when a press has shown. Prints "name value" lines for bench/run.sh.
import contextlib
import os
import select
import statistics
import subprocess
import sys
import tempfile
import time

from Xlib import X, display, error
from Xlib.ext import xtest

DEFAULT_RUNS = 40
WARM_UP_RUNS = 2
PRESSES_PER_RUN = 5
TIMEOUT_SECONDS = 20.0
# A start under callgrind runs some fifty times slower.
COUNTED_TIMEOUT_SECONDS = 120.0
# Short enough to cost a frame under a millisecond, long enough to leave the X server to the
# program being watched.
POLL_SECONDS = 0.0005
# Time for the hover repaint of a button the pointer has moved onto to come and go.
SETTLE_SECONDS = 0.05
# Time after a press showed for whatever it left for later (a deferred paint, a posted event) to run.
AFTERMATH_SECONDS = 0.03
# Time for a window given the input focus to repaint itself active and do what it does on activation.
ACTIVATION_SECONDS = 0.1
# The bare window's label, which each of its presses writes.
BARE_LABEL = (184, 128, 81, 33)

FRAME_PROBE = (2, 2, 4, 4)


def control_centres():
    """NAME -> (x, y): each control's centre in the client area, from the table the tests click by."""
    table = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "real_window", "controls.txt")
    with open(table) as lines:
        rows = [line.split() for line in lines if line.strip() and not line.startswith("#")]
    return {name: (int(left) + int(width) // 2, int(top) + int(height) // 2) for name, left, top, width, height in rows}


CENTRE_OF = control_centres()
LEFT = CENTRE_OF["LEFT"]
RIGHT = CENTRE_OF["RIGHT"]
UU = (72, 8, 32, 32)
UUL = (40, 8, 32, 32)


class Watcher:
    """One connection to the X server that sees every top-level window come and go."""

    def __init__(self):
        self.display = display.Display()
        self.root = self.display.screen().root
        self.root.change_attributes(event_mask=X.SubstructureNotifyMask)
        self.pid_atom = self.display.intern_atom("_NET_WM_PID")
        self.display.sync()

    def next_event(self, deadline):
        while not self.display.pending_events():
            left = deadline - time.perf_counter()
            if left <= 0:
                raise TimeoutError("no window event in time")
            select.select([self.display], [], [], left)
        return self.display.next_event()

    def drain(self):
        while self.display.pending_events():
            self.display.next_event()

    def top_level_mapped_by(self, pid, deadline):
        while True:
            event = self.next_event(deadline)
            if event.type != X.MapNotify or event.event.id != self.root.id or event.override:
                continue
            owner = event.window.get_full_property(self.pid_atom, X.AnyPropertyType)
            if owner is not None and len(owner.value) > 0 and owner.value[0] == pid:
                return event.window

    def wait_destroyed(self, window, deadline):
        while True:
            event = self.next_event(deadline)
            if event.type == X.DestroyNotify and event.window.id == window.id:
                return

    def pixels(self, window, box):
        """The box's pixels as raw bytes, or None while the window can't be read yet."""
        try:
            image = window.get_image(*box, X.ZPixmap, 0xFFFFFFFF)
        except error.BadMatch:
            return None
        if len(image.data) != box[2] * box[3] * 4:
            raise RuntimeError("expected a 24-bit screen with 32 bits a pixel")
        return image.data

    def wait_for_pixels(self, window, box, accept, deadline):
        """The moment the box's pixels first pass accept()."""
        while True:
            data = self.pixels(window, box)
            now = time.perf_counter()
            if data is not None and accept(data):
                return now
            if now > deadline:
                raise TimeoutError("the window never showed the expected pixels")
            time.sleep(POLL_SECONDS)

    def activate(self, window):
        """Gives the window the input focus, as a window manager does when it maps a window, and
        waits for it to settle. Without one, nothing else activates it before the first click,
        which would then also pay for the whole window repainting itself active."""
        window.set_input_focus(X.RevertToParent, X.CurrentTime)
        self.display.sync()
        time.sleep(ACTIVATION_SECONDS)

    def point_at(self, window, point):
        """Moves the pointer to a client point and waits for the hover repaint to settle."""
        on_root = self.root.translate_coords(window, *point)
        xtest.fake_input(self.display, X.MotionNotify, x=on_root.x, y=on_root.y)
        self.display.sync()
        time.sleep(SETTLE_SECONDS)

    def click_here(self):
        """Clicks the left mouse button where the pointer is; returns when the click was sent."""
        sent = time.perf_counter()
        xtest.fake_input(self.display, X.ButtonPress, 1)
        xtest.fake_input(self.display, X.ButtonRelease, 1)
        self.display.flush()
        return sent


def is_black(data):
    return all(data[i] == 0 and data[i + 1] == 0 and data[i + 2] == 0 for i in range(0, len(data), 4))


def peak_resident_kb(pid):
    with open(f"/proc/{pid}/status") as status:
        for line in status:
            if line.startswith("VmHWM:"):
                return int(line.split()[1])
    raise RuntimeError("no VmHWM in /proc/%d/status" % pid)


def cpu_seconds(pid):
    """The CPU time all of the process's threads have spent so far."""
    total = 0
    tasks = f"/proc/{pid}/task"
    for task in os.listdir(tasks):
        try:
            with open(f"{tasks}/{task}/schedstat") as schedstat:
                total += int(schedstat.read().split()[0])
        except FileNotFoundError:  # a thread that ended just now
            pass
    return total / 1e9


def timed_press(watcher, window, pid, point, box, accept, deadline):
    """Clicks at point and waits for box to pass accept(); returns (seconds to the pixels, CPU
    seconds of the press)."""
    watcher.point_at(window, point)
    before = cpu_seconds(pid)
    sent = watcher.click_here()
    shown = watcher.wait_for_pixels(window, box, accept, deadline)
    time.sleep(AFTERMATH_SECONDS)
    return shown - sent, cpu_seconds(pid) - before


def game_presses(watcher, window, pid, deadline):
    """(seconds, CPU seconds) of each press: LEFT until the character shows on UUL, then RIGHT
    until it is back on UU, PRESSES_PER_RUN times; the first is the game's first press."""
    character = watcher.pixels(window, UU)
    if character is None or watcher.pixels(window, UUL) == character:
        raise RuntimeError("the board does not show the start position")
    presses = []
    for _ in range(PRESSES_PER_RUN):
        presses.append(timed_press(watcher, window, pid, LEFT, UUL, lambda data: data == character, deadline))
        presses.append(timed_press(watcher, window, pid, RIGHT, UU, lambda data: data == character, deadline))
    return presses


def bare_presses(watcher, window, pid, deadline):
    """(seconds, CPU seconds) of each press of the bare window, on the same buttons in the same
    order as game_presses, each until the label shows a new text."""
    presses = []
    for _ in range(PRESSES_PER_RUN):
        for point in (LEFT, RIGHT):
            label = watcher.pixels(window, BARE_LABEL)
            presses.append(timed_press(watcher, window, pid, point, BARE_LABEL, lambda data: data != label, deadline))
    return presses


@contextlib.contextmanager
def started(watcher, command, home=None):
    """Starts command (the program and what runs it) on the X server, with HOME set to home where
    one is given, and yields the process and the moment it was started. On the way out the
    program is ended; when something failed, what it wrote to its stderr is shown."""
    watcher.drain()
    env = dict(os.environ, QT_QPA_PLATFORM="xcb")
    if home is not None:
        env["HOME"] = home
    with tempfile.TemporaryFile() as errors:
        start = time.perf_counter()
        process = subprocess.Popen(command, env=env, stdout=subprocess.DEVNULL, stderr=errors)
        try:
            yield process, start
        except Exception:
            errors.seek(0)
            sys.stderr.write(errors.read().decode(errors="replace"))
            raise
        finally:
            process.kill()
            process.wait()


def run_once(watcher, program, press, home=None):
    """Starts the program (with HOME set to home where one is given), waits for its first frame,
    runs press(watcher, window, pid, deadline) on it and ends it."""
    with started(watcher, [program], home) as (process, start):
        deadline = start + TIMEOUT_SECONDS
        window = watcher.top_level_mapped_by(process.pid, deadline)
        mapped = time.perf_counter()
        framed = watcher.wait_for_pixels(window, FRAME_PROBE, is_black, deadline)
        result = {
            "map": mapped - start,
            "frame": framed - start,
            "memory": peak_resident_kb(process.pid),
        }
        watcher.activate(window)
        result["presses"] = press(watcher, window, process.pid, time.perf_counter() + TIMEOUT_SECONDS)
        result["peak"] = peak_resident_kb(process.pid)
    watcher.wait_destroyed(window, time.perf_counter() + TIMEOUT_SECONDS)
    return result


def instructions_to_first_frame(watcher, program, folder):
    """The instructions the program runs from its start to its first frame, all threads, counted
    by callgrind: exact where times on a shared machine vary from one start to the next."""
    out = os.path.join(folder, os.path.basename(program) + ".callgrind")
    command = ["valgrind", "--tool=callgrind", "--callgrind-out-file=" + out, program]
    with started(watcher, command) as (process, start):
        deadline = start + COUNTED_TIMEOUT_SECONDS
        window = watcher.top_level_mapped_by(process.pid, deadline)
        watcher.wait_for_pixels(window, FRAME_PROBE, is_black, deadline)
        subprocess.run(["callgrind_control", "--dump=first-frame", str(process.pid)], check=True,
                       stdout=subprocess.DEVNULL, timeout=COUNTED_TIMEOUT_SECONDS)
        with open(out + ".1") as dump:
            for line in dump:
                if line.startswith("summary:"):
                    return int(line.split()[1])
        raise RuntimeError("callgrind's dump has no summary")


def quantile(values, q):
    ordered = sorted(values)
    at = q * (len(ordered) - 1)
    below = int(at)
    above = min(below + 1, len(ordered) - 1)
    return ordered[below] + (ordered[above] - ordered[below]) * (at - below)


def print_spread(name, values, scale=1.0, digits=3):
    for label, q in (("median", 0.5), ("p25", 0.25), ("p75", 0.75), ("p95", 0.95), ("min", 0.0), ("max", 1.0)):
        print(f"{name}.{label} {quantile(values, q) * scale:.{digits}f}")


def reads_ms(reads, name, home):
    """The median time of the 31 reads of a press on the tiles in home, in milliseconds."""
    out = subprocess.run([reads, "reads", name], env=dict(os.environ, HOME=home), check=True,
                         capture_output=True, text=True, timeout=COUNTED_TIMEOUT_SECONDS).stdout
    for line in out.splitlines():
        if line.startswith(f"reads.{name}.ms "):
            return float(line.split()[1])
    raise RuntimeError("no reads figure from " + reads)


def main_sets(plimo, bare, reads, runs, sets):
    """Presses on each set of player tiles, the bare window's, and the reads floor of each set."""
    watcher = Watcher()
    starts = [("bare", lambda: run_once(watcher, bare, bare_presses))]
    for name, home in sets:
        starts.append((name, lambda home=home: run_once(watcher, plimo, game_presses, home)))
    seen = {name: [] for name, _ in starts}
    floors = {name: [] for name, _ in sets}
    for run in range(-1, runs):
        turn = run % len(starts)
        for name, start in starts[turn:] + starts[:turn]:
            result = start()
            if run >= 0:
                seen[name].append(result)
        for name, home in sets:
            floor = reads_ms(reads, name, home)
            if run >= 0:
                floors[name].append(floor)
    bare_later = [seconds for result in seen["bare"] for seconds, _ in result["presses"][1:]]
    print_spread("sets.bare.later.ms", bare_later, 1000, 2)
    bare_median = quantile(bare_later, 0.5) * 1000
    for name, _ in sets:
        runs_on = seen[name]
        later = [seconds for game in runs_on for seconds, _ in game["presses"][1:]]
        print(f"sets.{name}.runs {len(runs_on)}")
        print_spread(f"sets.{name}.first.ms", [game["presses"][0][0] for game in runs_on], 1000, 2)
        print_spread(f"sets.{name}.later.ms", later, 1000, 2)
        print_spread(f"sets.{name}.reads.ms", floors[name], 1, 3)
        print_spread(f"sets.{name}.peak.mb", [game["peak"] for game in runs_on], 1 / 1024, 1)
        later_median = quantile(later, 0.5) * 1000
        reads_median = quantile(floors[name], 0.5)
        print(f"sets.{name}.ratio.reads {later_median / reads_median:.3f}")
        print(f"sets.{name}.ratio.bare.reads {later_median / (bare_median + reads_median):.3f}")


def main():
    if len(sys.argv) > 1 and sys.argv[1] == "sets":
        if len(sys.argv) < 7:
            sys.exit("usage: window_bench.py sets PLIMO BARE_WINDOW READS RUNS NAME=HOME...")
        sets = [tuple(argument.split("=", 1)) for argument in sys.argv[6:]]
        main_sets(sys.argv[2], sys.argv[3], sys.argv[4], int(sys.argv[5]), sets)
        return
    if len(sys.argv) not in (4, 5):
        sys.exit("usage: window_bench.py PLIMO BARE_WINDOW PLAYER_HOME [RUNS]")
    plimo, bare, player_home = sys.argv[1], sys.argv[2], sys.argv[3]
    runs = int(sys.argv[4]) if len(sys.argv) == 5 else DEFAULT_RUNS
    watcher = Watcher()

    starts = (
        ("game", lambda: run_once(watcher, plimo, game_presses)),
        ("player", lambda: run_once(watcher, plimo, game_presses, player_home)),
        ("bare", lambda: run_once(watcher, bare, bare_presses)),
    )
    pairs = []
    player_games = []
    for run in range(-WARM_UP_RUNS, runs):
        # Turning the order round by round keeps a slow spell of the machine from favouring any.
        turn = run % len(starts)
        this_round = {name: start() for name, start in starts[turn:] + starts[:turn]}
        if run >= 0:
            pairs.append((this_round["game"], this_round["bare"]))
            player_games.append(this_round["player"])

    with tempfile.TemporaryDirectory() as folder:
        counted = {name: instructions_to_first_frame(watcher, program, folder)
                   for name, program in (("plimo", plimo), ("bare", bare))}

    games = [game for game, _ in pairs]
    yardsticks = [yardstick for _, yardstick in pairs]
    print(f"launch.runs {runs}")
    print_spread("launch.ratio", [game["frame"] / yardstick["frame"] for game, yardstick in pairs])
    print_spread("launch.plimo.ms", [game["frame"] for game in games], 1000, 1)
    print_spread("launch.bare.ms", [yardstick["frame"] for yardstick in yardsticks], 1000, 1)
    print_spread("launch.plimo.map.ms", [game["map"] for game in games], 1000, 1)
    print(f"launch.instructions.ratio {counted['plimo'] / counted['bare']:.4f}")
    print(f"launch.instructions.plimo {counted['plimo']}")
    print(f"launch.instructions.bare {counted['bare']}")
    print_spread("launch.bare.map.ms", [yardstick["map"] for yardstick in yardsticks], 1000, 1)
    print_spread("memory.ratio", [game["memory"] / yardstick["memory"] for game, yardstick in pairs])
    print_spread("memory.plimo.mb", [game["memory"] for game in games], 1 / 1024, 1)
    print_spread("memory.bare.mb", [yardstick["memory"] for yardstick in yardsticks], 1 / 1024, 1)

    def later_cpu(run):
        return statistics.median(cpu for _, cpu in run["presses"][1:])

    print_spread("press.cpu.ratio", [later_cpu(game) / later_cpu(yardstick) for game, yardstick in pairs])
    print_spread("press.first.ratio", [game["presses"][0][1] / later_cpu(game) for game in games])
    # Qt's own first-press costs, for comparison: the bare window's first press over its later ones.
    print_spread("press.bare.first.ratio", [bare["presses"][0][1] / later_cpu(bare) for bare in yardsticks])
    # The game's first press against the bare window's, run by run: what the game adds to Qt's own.
    print_spread("press.first.bare.ratio", [game["presses"][0][1] / bare["presses"][0][1] for game, bare in pairs])
    print_spread("press.bare.first.cpu.ms", [bare["presses"][0][1] for bare in yardsticks], 1000, 2)
    print_spread("press.plimo.cpu.ms", [later_cpu(game) for game in games], 1000, 2)
    print_spread("press.bare.cpu.ms", [later_cpu(yardstick) for yardstick in yardsticks], 1000, 2)
    print_spread("press.first.cpu.ms", [game["presses"][0][1] for game in games], 1000, 2)
    # Click to board, as a player waits for it: on the game's own tiles and on a player's.
    for tiles, runs_on in (("game", games), ("player", player_games)):
        print(f"press.{tiles}.first.count {len(runs_on)}")
        print_spread(f"press.{tiles}.first.ms", [game["presses"][0][0] for game in runs_on], 1000, 1)
        later = [seconds for game in runs_on for seconds, _ in game["presses"][1:]]
        print(f"press.{tiles}.later.count {len(later)}")
        print_spread(f"press.{tiles}.later.ms", later, 1000, 1)
    print_spread("press.player.cpu.ms", [later_cpu(game) for game in player_games], 1000, 2)
    print_spread("press.player.first.cpu.ms", [game["presses"][0][1] for game in player_games], 1000, 2)


if __name__ == "__main__":
    main()
