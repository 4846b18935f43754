# SPDX-FileCopyrightText: 2026 Velmora developers
# SPDX-License-Identifier: GPL-3.0-or-later
"""How long the user waits for a picture given on the command line, on a real X server: from
launching `velmora PICTURE` to the picture's first pixels on the screen, and to the whole of
what the window shows of it with the load done, for an 800 x 600 PNG, a 4000 x 3000 JPEG and a
10000 x 10000 PNG; with the program's peak resident memory and processor time.

    /usr/bin/python3 bench/e2e_open.py [build/rel/bin/velmora] [--rounds 5] [--pictures ...]

Starts its own Xvfb and Openbox (the real-display suite's desktop) and writes the pictures into
a temporary folder: the PNGs row by row, their rows stored with the filters a PNG encoder picks
for a photograph (Paeth, Sub, Up, Average) over small residuals, so that inflating and
unfiltering do the work they do on a real picture; the JPEG from gradients, a fractal and noise
(quality 90). Each picture has a solid 32 x 32 block of a colour of its own at its top-left.

How it knows the picture is painted: it looks at the screen only, as the user does. A first,
unmeasured round per picture finds, once the load is over, where the picture's top-left lies on
the screen (by the block) and how much of the picture the window shows (comparing the screen
with the picture's own pixels along a row and a column until they part). Each measured round
then starts the program afresh and reads small pieces of the screen straight from the X server
(GetImage of a few pixels, some 0.1 ms each, where a whole screenshot takes 80 ms) every 2 ms:

- first painted: an 8 x 8 box inside the top-left block shows the block's colour;
- whole: besides, the last row the window shows of the picture, and the row through the
  middle of the window, show the picture's own pixels along the whole width in sight. The
  progress window ("Opening picture ...") stands centred over the main window, so while it
  shows, or while its pixels linger before the window repaints beneath it, the middle row
  differs from the picture. While a large picture decodes, its rows show as they come, over
  the whole viewport; once it is whole the scroll bars take their place beside and beneath it,
  so a column just past the width in sight, and a row just past the height, must no longer
  show the picture: the whole picture in sight with its bars is the load done.

A PNG's pixels are checked exactly, from the rows as written; a JPEG's within 12 levels of
each channel of the same file decoded by PIL, 95 % of the pixels of a piece having to agree.
A round in which the picture's top-left is elsewhere on the screen afterwards is not counted.
Times run from the Popen call to the server's answer to the first read that saw the moment, so
they are late by at most the time between two reads (printed with the cost of one read). Both
moments come from the same read for a picture decoded at once, and apart for one whose rows
show as they are decoded.
Processor time (utime + stime of /proc/PID/stat, ended threads included) and peak resident
memory (VmHWM of /proc/PID/status) are read as soon as the whole picture is seen, after which
the program is ended."""

import argparse
import ctypes
import os
import random
import statistics
import struct
import sys
import tempfile
import time
import zlib

from PIL import Image, ImageChops, ImageGrab

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests",
                                "display"))
from desktop import Desktop, wait_until  # noqa: E402

TICK = os.sysconf("SC_CLK_TCK")
MARK = (250, 30, 210)
MARK_SIDE = 32
# The filter of each row in turn: Paeth most often, as encoders choose it for photographs.
ROW_FILTERS = (4, 1, 4, 2, 3)
PROGRESS_TITLE = "Opening Picture"
JPEG_TOLERANCE = 12


def png_row(width, y, seed=1):
    """Row y as stored in the file, its filter type first. Residuals of -4..4 on a slope that
    changes every 256 rows give a textured gradient that compresses to about 40 %."""
    rng = random.Random(seed * 1_000_003 + y)
    kind = ROW_FILTERS[y % len(ROW_FILTERS)] if y >= MARK_SIDE else 1
    slope = {1: 1 + (y // 256) % 3, 2: 1}.get(kind, 0)
    table = bytes(((b % 9) - 4 + slope) & 0xFF for b in range(256))
    data = rng.randbytes(3 * width).translate(table)
    if y < MARK_SIDE:
        # Sub-filtered: the colour, then no change over the block's width.
        data = bytes(MARK) + bytes(3 * (MARK_SIDE - 1)) + data[3 * MARK_SIDE:]
    return bytes([kind]) + data


def write_png(path, width, height, seed=1):
    """Writes the picture row by row, in IDAT chunks of 64 KiB as encoders do, holding one
    compressed chunk at a time."""
    def chunk(out, kind, data):
        out.write(struct.pack(">I", len(data)) + kind + data +
                  struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF))
    packer = zlib.compressobj(6)
    with open(path, "wb") as out:
        out.write(b"\x89PNG\r\n\x1a\n")
        chunk(out, b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0))
        pending = b""
        for y in range(height):
            pending += packer.compress(png_row(width, y, seed))
            while len(pending) >= 65536:
                chunk(out, b"IDAT", pending[:65536])
                pending = pending[65536:]
        pending += packer.flush()
        while pending:
            chunk(out, b"IDAT", pending[:65536])
            pending = pending[65536:]
        chunk(out, b"IEND", b"")


class PngPixels:
    """The pixels of a picture written by write_png, worked out from its rows as a decoder
    does, for the first `columns` of each row (a filter looks only left and up)."""

    def __init__(self, width, height, columns, seed=1):
        self.size = (width, height)
        self.columns = min(columns, width)
        self.seed = seed
        self.rows = []

    def _unfilter(self, y):
        stored = png_row(self.size[0], y, self.seed)
        kind, data = stored[0], stored[1:3 * self.columns + 1]
        up = self.rows[y - 1] if y else bytes(len(data))
        out = bytearray(len(data))
        for i, value in enumerate(data):
            left = out[i - 3] if i >= 3 else 0
            if kind == 1:
                guess = left
            elif kind == 2:
                guess = up[i]
            elif kind == 3:
                guess = (left + up[i]) >> 1
            elif kind == 4:
                corner = up[i - 3] if i >= 3 else 0
                p = left + up[i] - corner
                pa, pb, pc = abs(p - left), abs(p - up[i]), abs(p - corner)
                guess = left if pa <= pb and pa <= pc else up[i] if pb <= pc else corner
            else:
                guess = 0
            out[i] = (value + guess) & 0xFF
        return bytes(out)

    def row(self, y, x0, x1):
        if x1 > self.columns:
            raise ValueError("beyond the columns worked out")
        while len(self.rows) <= y:
            self.rows.append(self._unfilter(len(self.rows)))
        line = self.rows[y]
        return [tuple(line[3 * x:3 * x + 3]) for x in range(x0, x1)]


class ImagePixels:
    """The pixels of a picture as PIL decodes it, turned as its orientation tag says."""

    def __init__(self, path):
        from PIL import ImageOps
        self.image = ImageOps.exif_transpose(Image.open(path)).convert("RGB")
        self.size = self.image.size

    def row(self, y, x0, x1):
        return list(self.image.crop((x0, y, x1, y + 1)).getdata())


def write_jpeg(path, width, height, orientation=1):
    """A photograph-like picture: gradients, a fractal's shapes and grain. With orientation
    6 the picture stored is the shown one turned a quarter back, as a phone held upright
    stores it, so that it shows the same way round."""
    shown = (height, width) if orientation == 6 else (width, height)
    across = Image.linear_gradient("L").rotate(90).resize(shown)
    down = Image.linear_gradient("L").resize(shown)
    round_ = Image.radial_gradient("L").resize(shown)
    shapes = Image.effect_mandelbrot(shown, (-2.1, -1.3, 0.9, 1.3), 48)
    grain = Image.effect_noise(shown, 28)
    red = Image.blend(Image.blend(across, shapes, 0.45),
                      grain.transpose(Image.Transpose.FLIP_TOP_BOTTOM), 0.25)
    green = Image.blend(down, grain, 0.45)
    blue = ImageChops.add(Image.blend(round_, grain.transpose(Image.Transpose.FLIP_LEFT_RIGHT),
                                      0.3), shapes.point(lambda v: v // 4))
    picture = Image.merge("RGB", (red, green, blue))
    picture.paste(MARK, (0, 0, MARK_SIDE, MARK_SIDE))
    exif = Image.Exif()
    if orientation == 6:
        picture = picture.transpose(Image.Transpose.ROTATE_90)
        exif[0x0112] = 6
    picture.save(path, quality=90, exif=exif.tobytes())


class Picture:
    def __init__(self, key, label, width, height, kind, orientation=1):
        self.key, self.label = key, label
        self.stored = (width, height)
        self.kind = kind
        self.orientation = orientation
        self.path = None
        self.made = 0.0

    @property
    def size(self):
        w, h = self.stored
        return (h, w) if self.orientation == 6 else (w, h)

    def make(self, folder, index):
        # Names of one length, so that the progress window's label, and so its size, is the same
        # for every picture.
        self.path = os.path.join(folder, f"picture-{index}.{self.kind}")
        t0 = time.monotonic()
        if self.kind == "png":
            write_png(self.path, *self.stored)
        else:
            write_jpeg(self.path, *self.stored, self.orientation)
        self.made = time.monotonic() - t0

    def pixels(self, columns):
        if self.kind == "png":
            return PngPixels(*self.stored, columns), 0
        return ImagePixels(self.path), JPEG_TOLERANCE


PICTURES = {
    "small": lambda: Picture("small", "800 x 600 PNG", 800, 600, "png"),
    "photo": lambda: Picture("photo", "4000 x 3000 JPEG", 4000, 3000, "jpg"),
    "large": lambda: Picture("large", "10000 x 10000 PNG", 10000, 10000, "png"),
    # A phone photo held upright: stored 4000 x 3000, shown 3000 x 4000.
    "turned": lambda: Picture("turned", "4000 x 3000 JPEG, orientation 6", 4000, 3000, "jpg", 6),
}


class _Cookie(ctypes.Structure):
    _fields_ = [("sequence", ctypes.c_uint)]


class _ScreenIterator(ctypes.Structure):
    _fields_ = [("data", ctypes.c_void_p), ("rem", ctypes.c_int), ("index", ctypes.c_int)]


class Screen:
    """Pieces of the screen read straight from the X server: PIL's grab reads the whole screen
    however small the box, 4 MB a time."""

    def __init__(self, display):
        xcb = self.xcb = ctypes.CDLL("libxcb.so.1")
        self.libc = ctypes.CDLL(None)
        self.libc.free.argtypes = [ctypes.c_void_p]
        xcb.xcb_connect.restype = ctypes.c_void_p
        xcb.xcb_connect.argtypes = [ctypes.c_char_p, ctypes.c_void_p]
        xcb.xcb_connection_has_error.argtypes = [ctypes.c_void_p]
        xcb.xcb_disconnect.argtypes = [ctypes.c_void_p]
        xcb.xcb_get_setup.restype = ctypes.c_void_p
        xcb.xcb_get_setup.argtypes = [ctypes.c_void_p]
        xcb.xcb_setup_roots_iterator.restype = _ScreenIterator
        xcb.xcb_setup_roots_iterator.argtypes = [ctypes.c_void_p]
        xcb.xcb_get_image.restype = _Cookie
        xcb.xcb_get_image.argtypes = [ctypes.c_void_p, ctypes.c_uint8, ctypes.c_uint32,
                                      ctypes.c_int16, ctypes.c_int16, ctypes.c_uint16,
                                      ctypes.c_uint16, ctypes.c_uint32]
        xcb.xcb_get_image_reply.restype = ctypes.c_void_p
        xcb.xcb_get_image_reply.argtypes = [ctypes.c_void_p, _Cookie, ctypes.c_void_p]
        xcb.xcb_get_image_data.restype = ctypes.c_void_p
        xcb.xcb_get_image_data.argtypes = [ctypes.c_void_p]
        xcb.xcb_get_image_data_length.argtypes = [ctypes.c_void_p]
        self.display = display
        self.conn = xcb.xcb_connect(display.encode(), None)
        if xcb.xcb_connection_has_error(self.conn):
            raise RuntimeError("cannot reach the X server " + display)
        roots = xcb.xcb_setup_roots_iterator(xcb.xcb_get_setup(self.conn))
        self.root = ctypes.c_uint32.from_address(roots.data).value
        # When the last box came back from the server, before its pixels were compared.
        self.read_at = None

    def close(self):
        self.xcb.xcb_disconnect(self.conn)

    def pixels(self, *boxes):
        """Each box's pixels, row after row, as (r, g, b); the 24-bit screen is sent as BGRX.
        The requests go out together and the replies come back in one round trip."""
        cookies = [self.xcb.xcb_get_image(self.conn, 2, self.root, *box, 0xFFFFFFFF)
                   for box in boxes]
        replies = [self.xcb.xcb_get_image_reply(self.conn, cookie, None) for cookie in cookies]
        self.read_at = time.monotonic()
        boxes_pixels = []
        for box, reply in zip(boxes, replies):
            if not reply:
                raise RuntimeError(f"cannot read the box {box} of the screen")
            data = ctypes.string_at(self.xcb.xcb_get_image_data(reply),
                                    self.xcb.xcb_get_image_data_length(reply))
            self.libc.free(reply)
            boxes_pixels.append([(data[i + 2], data[i + 1], data[i])
                                 for i in range(0, len(data), 4)])
        return boxes_pixels

    def whole(self):
        return ImageGrab.grab(xdisplay=self.display).convert("RGB")


def close_enough(seen, wanted, tolerance):
    return all(abs(a - b) <= tolerance for a, b in zip(seen, wanted))


def agree(seen, wanted, tolerance, share=0.95):
    hits = sum(close_enough(s, w, tolerance) for s, w in zip(seen, wanted))
    return hits >= share * len(wanted)


class Piece:
    """A box of the screen and the pixels the picture puts there."""

    def __init__(self, x, y, width, height, wanted, tolerance, absent=False):
        self.box = (x, y, width, height)
        self.wanted, self.tolerance = wanted, tolerance
        # A box where the picture must not show.
        self.absent = absent

    @staticmethod
    def all_shown(screen, pieces):
        seen = screen.pixels(*(piece.box for piece in pieces))
        return all(agree(pixels, piece.wanted, piece.tolerance) != piece.absent
                   for pixels, piece in zip(seen, pieces))


def find_mark(shot):
    """The screen position of the picture's top-left, by its block of colour."""
    width, height = shot.size
    pixels = shot.load()
    for y in range(0, height, 8):
        for x in range(0, width, 8):
            if close_enough(pixels[x, y], MARK, JPEG_TOLERANCE):
                while x > 0 and close_enough(pixels[x - 1, y], MARK, JPEG_TOLERANCE):
                    x -= 1
                while y > 0 and close_enough(pixels[x, y - 1], MARK, JPEG_TOLERANCE):
                    y -= 1
                return (x, y)
    return None


class View:
    """Where the picture shows on the screen, learned from a first, unmeasured round."""

    def __init__(self, origin, shown, window, progress, size):
        self.origin, self.shown, self.window, self.progress = origin, shown, window, progress
        self.size = size

    def middle_row(self):
        return self.window[1] + self.window[3] // 2

    def describe_progress(self):
        if not self.progress:
            return "progress window not seen"
        x, y, width, height = self.progress
        crossed = y <= self.middle_row() < y + height
        return (f"progress window seen at {x},{y} {width} x {height}, "
                f"{'crossed' if crossed else 'NOT CROSSED'} by the middle row")

    def pieces(self, pixels, tolerance):
        ox, oy = self.origin
        width, height = self.shown
        first = Piece(ox + 12, oy + 12, 8, 8, [MARK] * 64, tolerance)
        rows = [height - 1]
        middle = self.middle_row() - oy
        if 0 <= middle < height - 1:
            rows.insert(0, middle)
        whole = [first] + [Piece(ox, oy + y, width, 1, pixels.row(y, 0, width), tolerance)
                           for y in rows]
        # While a large picture's rows show as it decodes, it reaches past where the scroll
        # bars come once it is whole: there the picture must no longer show.
        if self.size[0] > width:
            whole.append(Piece(ox + width, oy + MARK_SIDE, 1, 1,
                               pixels.row(MARK_SIDE, width, width + 1), tolerance, absent=True))
        if self.size[1] > height:
            whole.append(Piece(ox + MARK_SIDE, oy + height, 16, 1,
                               pixels.row(height, MARK_SIDE, MARK_SIDE + 16), tolerance,
                               absent=True))
        return first, whole


def shown_extent(shot, origin, pixels, tolerance, size):
    """How many of the picture's columns and rows the window shows from its top-left: along
    a row and a column inside the picture, up to three pixels in a row that differ from it."""
    pixels_of = shot.load()
    ox, oy = origin
    sw, sh = shot.size
    probe = MARK_SIDE + 8

    def run(length, seen, wanted):
        last, misses = 0, 0
        for i in range(length):
            if close_enough(seen(i), wanted(i), tolerance):
                last, misses = i + 1, 0
            else:
                misses += 1
                if misses == 3:
                    break
        return last

    columns = min(size[0], sw - ox)
    along = pixels.row(probe, 0, columns)
    width = run(columns, lambda i: pixels_of[ox + i, oy + probe], lambda i: along[i])
    rows = min(size[1], sh - oy)
    height = run(rows, lambda i: pixels_of[ox + probe, oy + i],
                 lambda i: pixels.row(i, probe, probe + 1)[0])
    return width, height


def progress_window(desktop):
    for window in desktop.windows_named("^" + PROGRESS_TITLE + "$"):
        try:
            return desktop.geometry(window)
        except RuntimeError:
            pass  # closed meanwhile
    return None


def learn_view(desktop, program, env, picture):
    """A round that times nothing: opens the picture, waits for the load to be over and finds
    where the picture shows and what of it. Returns the view and the picture's pixels."""
    process = desktop.start_program([program, picture.path], env)
    progress = None
    try:
        # The rows of a large picture show while it is decoded, before the scroll bars come:
        # the load is over once the mark is seen, no progress window is, and the screen stays
        # the same for a while.
        last = None

        def loaded():
            nonlocal progress, last
            seen = progress_window(desktop)
            if seen:
                progress = seen
                last = None
                return None
            shot = ImageGrab.grab(xdisplay=desktop.display).convert("RGB")
            settled = last is not None and shot.tobytes() == last.tobytes()
            last = shot
            return find_mark(shot) if settled else None
        wait_until("the picture to be shown", loaded, timeout=180, interval=0.5)
        time.sleep(1.0)
        windows = wait_until("the main window", lambda: desktop.windows_of(process.pid), 20)
        window = desktop.geometry(windows[0])
        shot = ImageGrab.grab(xdisplay=desktop.display).convert("RGB")
        origin = find_mark(shot)
        pixels, tolerance = picture.pixels(shot.size[0])
        shown = shown_extent(shot, origin, pixels, tolerance, picture.size)
    finally:
        desktop.end_program(process)
    if min(shown) < MARK_SIDE + 16:
        raise RuntimeError(f"only {shown} of {picture.label} shows on the screen")
    return View(origin, shown, window, progress, picture.size), pixels, tolerance


def process_figures(pid):
    with open(f"/proc/{pid}/stat") as stat:
        fields = stat.read().rpartition(")")[2].split()
    cpu = (int(fields[11]) + int(fields[12])) / TICK
    peak = 0
    with open(f"/proc/{pid}/status") as status:
        for line in status:
            if line.startswith("VmHWM:"):
                peak = int(line.split()[1]) / 1024
    return cpu, peak


class Round:
    """One launch watched until the whole picture in sight is on the screen."""

    def __init__(self, desktop, screen, view, pieces, interval, timeout=180):
        self.desktop, self.screen, self.view = desktop, screen, view
        self.first_piece, self.whole_pieces = pieces
        self.interval, self.timeout = interval, timeout
        self.first = self.whole = None
        self.poll_costs = {"first": [], "whole": []}

    def watch(self, process, started):
        """Polls until the whole picture shows; the moments from `started` (monotonic)."""
        while self.whole is None:
            t = time.perf_counter()
            phase = "first" if self.first is None else "whole"
            if self.first is None and Piece.all_shown(self.screen, [self.first_piece]):
                self.first = self.screen.read_at - started
            if self.first is not None and Piece.all_shown(self.screen, self.whole_pieces):
                self.whole = self.screen.read_at - started
            self.poll_costs[phase].append(time.perf_counter() - t)
            if self.whole is not None:
                break
            if process.poll() is not None:
                raise RuntimeError(f"the program ended with {process.returncode} during the load")
            if time.monotonic() - started > self.timeout:
                raise TimeoutError("the picture did not show in time")
            time.sleep(self.interval)

    def run(self, program, env, picture):
        started = time.monotonic()
        process = self.desktop.start_program([program, picture.path], env)
        try:
            self.watch(process, started)
            cpu, peak = process_figures(process.pid)
            # The same place as in the first round, or the pieces read were not the picture's.
            where = find_mark(self.screen.whole())
        finally:
            self.desktop.end_program(process)
        return {"first": self.first, "whole": self.whole, "cpu": cpu, "peak": peak,
                "same place": where == self.view.origin, "polls": self.poll_costs}


def median_range(values, scale=1.0, digits=0):
    values = [v * scale for v in values]
    return (f"{statistics.median(values):.{digits}f} "
            f"({min(values):.{digits}f}-{max(values):.{digits}f})")


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("program", nargs="?",
                        default=os.path.join(here, "..", "build", "rel", "bin", "velmora"))
    parser.add_argument("--rounds", type=int, default=5)
    parser.add_argument("--pictures", default="small,photo,large",
                        help="of " + ", ".join(PICTURES) + " (turned: a 4000 x 3000 JPEG with "
                             "orientation tag 6)")
    parser.add_argument("--interval", type=float, default=0.002,
                        help="seconds between two reads of the screen")
    options = parser.parse_args()
    program = os.path.abspath(options.program)
    env = {"QT_QPA_PLATFORM": "xcb"}

    work = tempfile.mkdtemp(prefix="velmora-open-")
    pictures = [PICTURES[key]() for key in options.pictures.split(",")]
    results = []
    try:
        for index, picture in enumerate(pictures, 1):
            picture.make(work, index)
            print(f"{picture.label}: {os.path.getsize(picture.path) / 2**20:.1f} MiB file, "
                  f"made in {picture.made:.1f} s", flush=True)
        with Desktop() as desktop:
            screen = Screen(desktop.display)
            try:
                for picture in pictures:
                    view, pixels, tolerance = learn_view(desktop, program, env, picture)
                    pieces = view.pieces(pixels, tolerance)
                    print(f"{picture.label}: top-left at {view.origin}, {view.shown[0]} x "
                          f"{view.shown[1]} in sight; {view.describe_progress()}; "
                          f"{len(pieces[1])} pieces read for the whole", flush=True)
                    rounds = []
                    for _ in range(options.rounds):
                        figures = Round(desktop, screen, view, pieces, options.interval).run(
                            program, env, picture)
                        polls = figures["polls"]
                        print(f"  first painted {figures['first'] * 1e3:6.0f} ms, whole "
                              f"{figures['whole'] * 1e3:6.0f} ms, CPU {figures['cpu']:.2f} s, "
                              f"peak {figures['peak']:.0f} MiB; {len(polls['first'])} + "
                              f"{len(polls['whole'])} reads"
                              + ("" if figures["same place"] else
                                 "; PICTURE MOVED: not counted"), flush=True)
                        if figures["same place"]:
                            rounds.append(figures)
                    results.append((picture, rounds))
            finally:
                screen.close()
    finally:
        for name in os.listdir(work):
            os.remove(os.path.join(work, name))
        os.rmdir(work)

    print(f"\nmedian (least-most) of {options.rounds} rounds, from the launch:")
    print(f"{'picture':34} {'first painted':>18} {'whole, load done':>18} "
          f"{'peak memory':>16} {'CPU time':>18}")
    costs = {"first": [], "whole": []}
    for picture, rounds in results:
        if not rounds:
            print(f"{picture.label:34} no round counted")
            continue
        for figures in rounds:
            for phase in costs:
                costs[phase] += figures["polls"][phase]
        print(f"{picture.label:34} {median_range([r['first'] for r in rounds], 1e3):>15} ms "
              f"{median_range([r['whole'] for r in rounds], 1e3):>15} ms "
              f"{median_range([r['peak'] for r in rounds]):>12} MiB "
              f"{median_range([r['cpu'] for r in rounds], 1, 2):>16} s")
    for phase, label in (("first", "one read for the first paint (an 8 x 8 box)"),
                         ("whole", "one read for the whole (the box and whole rows)")):
        if costs[phase]:
            print(f"{label}: median {statistics.median(costs[phase]) * 1e3:.2f} ms, "
                  f"{options.interval * 1e3:.0f} ms apart")


if __name__ == "__main__":
    main()
