# SPDX-FileCopyrightText: 2026 Velmora developers
# SPDX-License-Identifier: GPL-3.0-or-later
"""What a rubber-band mouse move costs the real program on a real X server: the program's own
processor time over 500 pointer moves sent by xdotool, divided by 500, on an 800 x 600 and a
10000 x 10000 picture.

    /usr/bin/python3 bench/e2e_rubberband.py [build/bin/velmora] [--rounds 5] [--accessibility]
        [--env NAME=VALUE ...]

Starts its own Xvfb and Openbox (the real-display suite's desktop), opens each picture with
`velmora PICTURE`, chooses New Region by Ctrl+R and places the first corner with a click. Each
round then waits until the program is idle, reads its processor time (utime + stime of
/proc/PID/stat), moves the pointer 500 times to a new picture pixel each time, waits until the
last move is on the screen and reads the time again. The instruction strip scrolls while a
region is marked; what it costs over the same wall-clock time, measured before the rounds with
the pointer still, is taken off.

Every move must reach the program: the band's pen takes the next of its colours at each move
the program handles, so the band's colour after the moves, read from a screenshot, tells
whether 500 moves were handled, and its far corner whether the last one was. A round that
misses moves is reported and not counted.

The X server's processor time over the same moves, net of what it spends meanwhile on the
scrolling instruction, is printed beside the program's: work the program hands to the server
(pixels sent, windows moved) is paid for there.

--accessibility turns Qt's accessibility bridge on, as a screen reader does, so that every
change of the readout is also announced over the accessibility bus."""

import argparse
import os
import signal
import statistics
import struct
import subprocess
import sys
import tempfile
import time
import zlib

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests",
                                "display"))
from desktop import Desktop, wait_until  # noqa: E402

MOVES = 500
# A colour no band pen and no outline grey has, so that the band is told from the picture.
PICTURE_RGB = (37, 99, 160)
# The band's pens in the order the program picks them (DrawingFeedback's palette).
PENS = [(0, 0, 0), (0, 0, 128), (0, 128, 0), (0, 128, 128), (128, 0, 0), (128, 0, 128),
        (128, 128, 0), (192, 192, 192), (128, 128, 128), (0, 0, 255), (0, 255, 0),
        (0, 255, 255), (255, 0, 0), (255, 0, 255), (255, 255, 0)]
# The pen's counter runs 1, 2, ... 15, 0, and picks pen counter % 15: black at both 15 and 0.
COUNTER_CYCLE = 16
ANCHOR = (20, 20)
TICK = os.sysconf("SC_CLK_TCK")


def write_png(path, width, height, rgb):
    """A plain picture of one colour, made row by row so that even 10000 x 10000 takes a
    second or two and little memory."""
    def chunk(kind, data):
        return (struct.pack(">I", len(data)) + kind + data +
                struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF))
    row = b"\0" + bytes(rgb) * width
    packer = zlib.compressobj(1)
    pieces = [packer.compress(row) for _ in range(height)]
    pieces.append(packer.flush())
    with open(path, "wb") as out:
        out.write(b"\x89PNG\r\n\x1a\n")
        out.write(chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)))
        out.write(chunk(b"IDAT", b"".join(pieces)))
        out.write(chunk(b"IEND", b""))


def cpu_seconds(pid):
    with open(f"/proc/{pid}/stat") as stat:
        fields = stat.read().rpartition(")")[2].split()
    # utime and stime, the 14th and 15th fields, counted from the state (the 3rd).
    return (int(fields[11]) + int(fields[12])) / TICK


def x_server_pid():
    """The Xvfb the desktop started: a child of this process."""
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        try:
            with open(f"/proc/{entry}/stat") as stat:
                name, _, rest = stat.read().rpartition(")")
        except OSError:
            continue
        if name.endswith("(Xvfb") and int(rest.split()[1]) == os.getpid():
            return int(entry)
    raise RuntimeError("no Xvfb among this process's children")


def run_seconds(pid):
    """The same to the nanosecond: the scheduler's run time of every thread of the process."""
    total = 0
    for task in os.listdir(f"/proc/{pid}/task"):
        try:
            with open(f"/proc/{pid}/task/{task}/schedstat") as stat:
                total += int(stat.read().split()[0])
        except OSError:
            pass  # a thread that ended meanwhile
    return total / 1e9


def wake_ups(pid):
    """Context switches of every thread of the process, and its read and write system calls:
    counts, unlike processor time, that other work on the machine leaves as they are."""
    switches = 0
    for task in os.listdir(f"/proc/{pid}/task"):
        try:
            with open(f"/proc/{pid}/task/{task}/status") as status:
                for line in status:
                    name, _, value = line.partition(":")
                    if name.endswith("ctxt_switches"):
                        switches += int(value)
        except OSError:
            pass
    with open(f"/proc/{pid}/io") as io:
        fields = dict(line.split(": ") for line in io.read().splitlines())
    return switches, int(fields["syscr"]) + int(fields["syscw"])


def path_of_moves(origin):
    """Screen positions of the moves: a diagonal that changes the picture pixel every time
    and stays within what the window shows of either picture."""
    ox, oy = origin
    return [(ox + 100 + i, oy + 80 + (i * 3) // 5) for i in range(MOVES)]


class Bench:
    def __init__(self, desktop, program, accessibility, env):
        self.desktop = desktop
        self.program_path = program
        self.env = {"QT_QPA_PLATFORM": "xcb", **env}
        self.server = x_server_pid()
        if accessibility:
            self.env.update(QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1", QT_ACCESSIBILITY="1")
        self.process = None
        self.origin = None
        self.pen = None

    def picture_origin(self):
        """The screen position of the picture's top-left pixel, once it is shown."""
        shot = self.desktop.screenshot()
        width, height = shot.size
        pixels = shot.load()
        for y in range(0, height, 4):
            for x in range(0, width, 4):
                if pixels[x, y] == PICTURE_RGB:
                    while x > 0 and pixels[x - 1, y] == PICTURE_RGB:
                        x -= 1
                    while y > 0 and pixels[x, y - 1] == PICTURE_RGB:
                        y -= 1
                    return (x, y)
        return None

    def start(self, picture):
        self.process = self.desktop.start_program([self.program_path, picture], self.env)
        self.origin = wait_until("the picture to be shown", self.picture_origin, timeout=120,
                                 interval=0.5)
        window = wait_until("the main window", lambda: self.desktop.windows_of(
            self.process.pid), timeout=20)[0]
        self.desktop.activate(window)
        # New Region by its key, then the first corner by a click.
        self.desktop.keys("ctrl+r")
        ax, ay = self.origin[0] + ANCHOR[0], self.origin[1] + ANCHOR[1]
        self.desktop.click_at(ax, ay)

    def stop(self):
        self.desktop.end_program(self.process)
        self.process = None

    def band_pen(self, far):
        """The band's pen index read from the screen, when its far corner is at `far`."""
        shot = self.desktop.screenshot().load()
        ax, ay = self.origin[0] + ANCHOR[0], self.origin[1] + ANCHOR[1]
        top = shot[(ax + far[0]) // 2, ay]
        right = shot[far[0], (ay + far[1]) // 2]
        if top != right or top not in PENS:
            return None
        return PENS.index(top)

    def move(self, positions, pause):
        args = ["xdotool"]
        for x, y in positions:
            args += ["mousemove", str(x), str(y), "sleep", pause]
        self.desktop.run(args[:-2])

    def settle(self, far):
        """The band's pen once its far corner stands at `far`."""
        seen = []

        def reached():
            seen[:] = [self.band_pen(far)]
            return seen[0] is not None
        wait_until("the band to reach the last position", reached, timeout=30, interval=0.02)
        return seen[0]

    def idle_rate(self, seconds=3.0):
        """Processor seconds a second while a region is marked and the pointer stands still."""
        start, t0 = self.times(), time.monotonic()
        time.sleep(seconds)
        end, t1 = self.times(), time.monotonic()
        return [(b - a) / (t1 - t0) for a, b in zip(start, end)]

    def times(self):
        return (cpu_seconds(self.process.pid), run_seconds(self.process.pid),
                *wake_ups(self.process.pid), run_seconds(self.server))

    def prime(self):
        """Moves until the pen's counter is known: a pen other than black, and one from which
        500 moves do not end on black, where a counter of 15 and of 0 look alike."""
        path = path_of_moves(self.origin)
        i = 0
        while True:
            start = (path[0][0] - 60 + i % 40, path[0][1] - 40)
            self.move([start], "0")
            counter = self.settle(start)
            if counter != 0 and (counter + MOVES) % COUNTER_CYCLE not in (0, 15):
                return counter
            i += 1

    def round(self, pause):
        counter = self.prime()
        time.sleep(0.3)
        path = path_of_moves(self.origin)
        before, t0 = self.times(), time.monotonic()
        self.move(path, pause)
        pen = self.settle(path[-1])
        after, t1 = self.times(), time.monotonic()
        expected = (counter + MOVES) % COUNTER_CYCLE % len(PENS)
        return [b - a for a, b in zip(before, after)], t1 - t0, pen == expected


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("program", nargs="?",
                        default=os.path.join(here, "..", "build", "bin", "velmora"))
    parser.add_argument("--rounds", type=int, default=5)
    parser.add_argument("--pause", default="0.01",
                        help="seconds between two moves (xdotool sleep); short pauses let Qt "
                             "merge queued moves, which the check then reports")
    parser.add_argument("--accessibility", action="store_true")
    parser.add_argument("--sizes", default="800x600,10000x10000")
    parser.add_argument("--env", action="append", default=[], metavar="NAME=VALUE",
                        help="an environment variable for the program, to try a setting")
    parser.add_argument("--perf", metavar="FOLDER",
                        help="record the program's call graphs during the rounds with "
                             "perf record (DWARF call graphs), one perf-WxH.data a picture "
                             "in FOLDER, and the X server's in perf-x-WxH.data")
    options = parser.parse_args()

    work = tempfile.mkdtemp(prefix="velmora-e2e-")
    sizes = [tuple(int(n) for n in size.split("x")) for size in options.sizes.split(",")]
    extra_env = dict(setting.split("=", 1) for setting in options.env)
    print(f"{MOVES} xdotool pointer moves a round, {options.rounds} rounds, "
          f"{options.pause} s apart, accessibility "
          f"{'on' if options.accessibility else 'off'}"
          + "".join(f", {name}={value}" for name, value in extra_env.items()))
    with Desktop() as desktop:
        for width, height in sizes:
            picture = os.path.join(work, f"plain-{width}x{height}.png")
            t0 = time.monotonic()
            write_png(picture, width, height, PICTURE_RGB)
            made = time.monotonic() - t0
            bench = Bench(desktop, os.path.abspath(options.program), options.accessibility,
                          extra_env)
            bench.start(picture)
            try:
                bench.prime()
                rates = bench.idle_rate()
                # The strip's share is taken by the nanoseconds for both figures: over a few
                # seconds, clock ticks are too coarse for it.
                rates[0] = rates[1]
                recorders = []
                if options.perf:
                    # The program's, and the X server's in perf-x-WxH.data.
                    for pid, name in ((bench.process.pid, "perf"), (bench.server, "perf-x")):
                        recorders.append(subprocess.Popen(
                            ["perf", "record", "--call-graph", "dwarf,16384", "-F", "2000",
                             "-q", "-p", str(pid), "-o",
                             os.path.join(options.perf, f"{name}-{width}x{height}.data")],
                            stdout=subprocess.DEVNULL))
                    time.sleep(1)
                figures = []
                for _ in range(options.rounds):
                    used, elapsed, whole = bench.round(options.pause)
                    # Processor time a move, by the clock-tick count of /proc/PID/stat and by
                    # the scheduler's nanoseconds, net of the instruction strip's.
                    net = [(cpu - rate * elapsed) / MOVES * 1e6 for cpu, rate in zip(used, rates)]
                    print(f"  {width} x {height}: {used[0] * 1e3:5.0f} ms in {elapsed:5.2f} s, "
                          f"{net[0]:4.0f} us a move ({net[1]:4.0f} us by schedstat) net of the "
                          f"idle {rates[0] * 1e3:.1f} ms/s; a move {net[2] / 1e6:.1f} context "
                          f"switches, {net[3] / 1e6:.1f} reads and writes; X server "
                          f"{net[4]:4.0f} us a move"
                          + (f"; all {MOVES} moves handled" if whole else
                             "; MOVES MISSED: not counted"))
                    if whole:
                        figures.append(net)
                for recorder in recorders:
                    recorder.send_signal(signal.SIGINT)
                    recorder.wait()
            finally:
                bench.stop()
            os.remove(picture)
            if figures:
                print(f"picture {width} x {height} (made in {made:.1f} s): median "
                      f"{statistics.median(f[0] for f in figures):.0f} us of processor time a "
                      f"move (least {min(f[0] for f in figures):.0f}; "
                      f"{statistics.median(f[1] for f in figures):.0f} us by schedstat), "
                      f"{statistics.median(f[2] for f in figures) / 1e6:.1f} context switches "
                      f"and {statistics.median(f[3] for f in figures) / 1e6:.1f} reads and "
                      f"writes, over {len(figures)} rounds of {MOVES} moves; the X server "
                      f"{statistics.median(f[4] for f in figures):.0f} us a move (least "
                      f"{min(f[4] for f in figures):.0f})")
            else:
                print(f"picture {width} x {height}: no round had every move handled")
    os.rmdir(work)


if __name__ == "__main__":
    main()
