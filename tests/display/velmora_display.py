#!/usr/bin/python3
# SPDX-FileCopyrightText: 2026 Velmora developers
# SPDX-License-Identifier: GPL-3.0-or-later
"""Drives the real program on a virtual X display the way a person does, at several scale
factors, and checks what the screen, the clipboard and a screen reader then show, also with the
picture zoomed. Then, at scale 1, starts it from a shell, through its desktop entry, and after
it was killed.

    velmora_display.py PROGRAM [--scales 1,1.25,1.5,2]

Needs Xvfb, Openbox, dbus, at-spi2-core, xdotool, xclip, x11-utils, python3-pil,
python3-pyatspi and gio from libglib2.0-bin (scripts/install-deps.sh). Starts its own display
and buses and ends them.
Exits 0 when every check passed, 1 when one failed, 2 when the desktop could not be set up."""

import argparse
import os
import re
import shutil
import signal
import sys
import tempfile
import time

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from desktop import Desktop, SetupError, wait_until  # noqa: E402
from keyboardroad import KeyboardRoad  # noqa: E402
from shapemarking import ShapeMarking  # noqa: E402
from tracing import Tracing  # noqa: E402
from picturemap import (HEIGHT, WIDTH, PictureOnScreen, frame_of, make_picture,  # noqa: E402
                        picture_pixel_of)

# Every check gives up waiting long before this; it only keeps a wedged run from using up
# CI's time.
RUN_LIMIT_SECONDS = 350

BLINK_GREYS = {(240, 255, 255), (224, 224, 224), (192, 192, 192), (128, 128, 128), (64, 64, 64),
               (0, 0, 0)}
MAIN_TITLE = "Velmora by Tarquen"
SETTINGS_TITLE = "Map region settings"
PROMPT_TITLE = "Image map name"
HTML_TITLE = "Image map HTML code"
MOTIF_FUNC_ALL, MOTIF_FUNC_MINIMIZE, MOTIF_FUNC_MAXIMIZE = 0x1, 0x8, 0x10
MOTIF_DECOR_ALL, MOTIF_DECOR_MINIMIZE, MOTIF_DECOR_MAXIMIZE = 0x1, 0x20, 0x40

# Two regions per scale in parts of the picture that do not touch, so that the first region's
# blinking outline never enters what is read of the second one's band. Each corner and pointed
# place is a picture pixel and the place within its block of device pixels the pointer goes to.
# Between any two consecutive places the band changes shape, so each move shows on the screen.
REGIONS = [
    {
        "name": "first corner upper-left",
        "area": ((6, 8), (100, 102)),
        "first": ((20, 24), "upper-left"),
        "moves": [((70, 80), "lower-right"), ((45, 36), "upper-right"), ((21, 25), "lower-left"),
                  ((20, 60), "lower-right"), ((66, 24), "centre"), ((12, 14), "lower-right"),
                  ((20, 24), "lower-right"), ((58, 18), "lower-left"), ((70, 80), "upper-left"),
                  ((16, 66), "upper-right"), ((88, 96), "lower-right")],
    },
    {
        "name": "first corner lower-right",
        "area": ((110, 40), (217, 147)),
        "first": ((200, 136), "lower-right"),
        "moves": [((150, 80), "upper-left"), ((175, 118), "lower-right"),
                  ((199, 135), "upper-right"), ((200, 100), "lower-left"),
                  ((160, 136), "lower-right"), ((208, 143), "upper-left"),
                  ((200, 136), "upper-left"), ((190, 145), "lower-right"),
                  ((150, 80), "lower-right"), ((124, 52), "upper-left")],
    },
]


class Report:
    def __init__(self):
        self.failures = []
        self.tallies = {}
        self.readout_unexposed = False

    def fail(self, where, message):
        self.failures.append(f"{where}: {message}")
        print(f"FAILED {where}: {message}", flush=True)

    def tally(self, scale, matched):
        checked, good = self.tallies.get(scale, (0, 0))
        self.tallies[scale] = (checked + 1, good + (1 if matched else 0))


def numbers(text):
    try:
        return [float(v) for v in text.split(",")]
    except ValueError:
        return []


def place_in_block(block, where):
    x0, y0, w, h = block
    return {
        "upper-left": (x0, y0),
        "upper-right": (x0 + w - 1, y0),
        "lower-left": (x0, y0 + h - 1),
        "lower-right": (x0 + w - 1, y0 + h - 1),
        "centre": (x0 + w // 2, y0 + h // 2),
    }[where]


def describe_place(block, where):
    _, _, w, h = block
    return f"{where} of its {w}x{h} block"


class Program:
    """One run of the program at one scale factor, with the helpers a person's hands need."""

    def __init__(self, desktop, command, scale, extra_env=None, cwd=None):
        import accessibility as a11y
        self.a11y = a11y
        self.desktop = desktop
        self.scale = scale
        self.process = desktop.start_program(command, {
            **program_env(scale),
            **(extra_env or {}),
        }, cwd=cwd)
        self.pid = self.process.pid
        self.main_window = wait_until("the main window", lambda: self.window(MAIN_TITLE),
                                      timeout=30)
        self.app = wait_until("the program on the accessibility bus",
                              lambda: a11y.application(self.pid), timeout=30)
        self.frame = wait_until("the main window on the accessibility bus",
                                lambda: a11y.window(self.app, MAIN_TITLE))
        # AT-SPI may give places in device or in logical pixels depending on the Qt version:
        # measure which from the main window, whose place is known in both.
        left, top, width, _ = desktop.geometry(self.main_window)
        ax, ay, aw, _ = wait_until("the main window's place",
                                   lambda: a11y.extents(self.frame)[2] > 0 and
                                   a11y.extents(self.frame))
        self.device_per_reported = width / aw
        self.origin = (left - ax * self.device_per_reported, top - ay * self.device_per_reported)

    def close(self):
        self.desktop.end_program(self.process)

    def window(self, title):
        if self.process.poll() is not None:
            raise RuntimeError(f"velmora ended, exit status {self.process.returncode}")
        found = self.desktop.windows_of(self.pid, title)
        return found[0] if found else None

    def wait_window(self, title, timeout=15):
        return wait_until(f"the window '{title}'", lambda: self.window(title), timeout=timeout)

    def wait_gone(self, title, timeout=15):
        wait_until(f"the window '{title}' to close", lambda: self.window(title) is None,
                   timeout=timeout)

    def focus(self, window):
        focus(self.desktop, window)

    def device_centre(self, accessible):
        x, y, w, h = self.a11y.extents(accessible)
        k = self.device_per_reported
        return (round(self.origin[0] + (x + w / 2) * k), round(self.origin[1] + (y + h / 2) * k))

    def menu(self, title, items_down):
        """Clicks the menu bar entry of that title, then picks an item with the arrow keys and
        Enter. Entries are found by title, so menus added beside them change nothing here."""
        bar = next(a for a in self.frame if a is not None and a.getRoleName() == "menu bar")
        entry = next(a for a in bar if a is not None and a.name == title)
        self.desktop.click_at(*self.device_centre(entry))
        wait_until(f"the menu '{entry.name}' to open", lambda: self.a11y.showing(entry[0]))
        self.desktop.keys(*(["Down"] * items_down), "Return")

    def copy_code(self, html_window, code_window):
        """Presses the code window's button; gives the code the window shows and the code
        that reached the clipboard."""
        a11y = self.a11y
        button = wait_until("the HTML window's button", lambda: a11y.button(code_window))
        left, top, width, height = self.desktop.geometry(html_window)
        inside = lambda place: left <= place[0] < left + width and top <= place[1] < top + height
        # After a change of size the button reaches its new place a moment after the window.
        button_centre = wait_until("the button within the window", lambda: (
            lambda place: place if inside(place) else None)(self.device_centre(button)))
        shown_code = next((a11y.text_of(a) for a in a11y.walk(code_window) if a11y.text_of(a)),
                          None)
        # Code copied by an earlier program must not pass for this one's.
        before = self.desktop.clipboard()
        self.desktop.click_at(*button_centre)
        code = wait_until("the HTML code on the clipboard",
                          lambda: (lambda text: text if "</MAP>" in text and text != before
                                   else None)(self.desktop.clipboard()))
        self.wait_gone(HTML_TITLE)
        return shown_code, code

    def load_picture(self, path):
        self.menu("File", 1)
        dialog = self.wait_window("Open")
        self.focus(dialog)
        self.desktop.type_text(path)
        self.desktop.keys("Return")
        self.wait_gone("Open")


def program_env(scale):
    return {
        "QT_QPA_PLATFORM": "xcb",
        "QT_SCALE_FACTOR": str(scale),
        "QT_LINUX_ACCESSIBILITY_ALWAYS_ON": "1",
        "QT_ACCESSIBILITY": "1",
    }


def focus(desktop, window):
    """Makes sure keys go to window, as a person who looked at the screen would."""
    def active():
        if desktop.active_window() == window:
            return True
        desktop.activate(window)
        return False
    wait_until("keyboard focus on the new window", active, interval=0.2)


def wait_for_picture(desktop):
    def shown():
        seen = PictureOnScreen(desktop.screenshot())
        return seen if seen.complete() else None
    return wait_until("the picture to be shown whole", shown, timeout=15)


def wait_for_outlined_picture(desktop, outlines):
    """The picture of a map with regions: each picture pixel shown as itself, but those of the
    regions' outlines, which a blink grey covers."""
    everything = {(x, y) for x in range(WIDTH) for y in range(HEIGHT)}
    outlined = set().union(*outlines)
    seen = {}

    def shown():
        seen["hidden"] = everything - set(PictureOnScreen(desktop.screenshot()).blocks)
        return seen["hidden"] == outlined
    try:
        wait_until("the picture with its regions outlined", shown, timeout=15)
    except TimeoutError:
        hidden = seen["hidden"]
        raise TimeoutError(
            f"the picture should show every pixel but the outlines "
            f"{ScaleRun.span(outlined)}; hidden are {len(hidden)} pixels in "
            f"{ScaleRun.span(hidden)}, of them {len(hidden - outlined)} off the outlines and "
            f"{len(outlined - hidden)} outline pixels uncovered") from None


# Scale factors with the zoom each is checked at, and the presses of Ctrl+= that reach it. The
# picture stays whole in the viewport at each, so that the screenshot reads every pixel; from
# 800 % the faint grid would change the picture's colours, which the offscreen tests check.
ZOOMED_RUNS = [(1, "200%", 2), (1.25, "150%", 1), (1.5, "200%", 2), (2, "150%", 1)]

# Circles and polygons are marked at these scale factors and zooms (presses of Ctrl+=), each
# polygon closed another way.
SHAPE_RUNS = [(1, None, "first vertex"), (2, None, "double click"), (1, ("200%", 2), "Enter")]

# Objects are traced at these scale factors, at actual size.
TRACE_SCALES = [1, 2]


class ScaleRun:
    def __init__(self, desktop, program_path, picture_path, scale, report, check_windows,
                 zoom=None):
        self.desktop = desktop
        self.program_path = program_path
        self.picture_path = picture_path
        self.scale = scale
        # At a zoom other than actual size a frame is one device pixel wide, along the edge of
        # the device pixels that show its picture pixels.
        self.zoom = zoom
        self.where = f"scale {scale:g}" + (f", zoom {zoom[0]}" if zoom else "")
        self.tally_key = self.where
        self.report = report
        self.check_windows = check_windows
        self.program = None
        self.clean = None
        self.readout_unexposed = None
        self.settings_checked = False
        self.main_checked = False

    def run(self):
        self.program = Program(self.desktop, [self.program_path], self.scale)
        try:
            self.program.load_picture(self.picture_path)
            regions = REGIONS
            if self.zoom:
                self.desktop.keys(*["ctrl+equal"] * self.zoom[1])
                regions = REGIONS[:1]
            self.clean = wait_for_picture(self.desktop)
            marked = [self.mark_region(region) for region in regions]
            self.check_stored_corners(marked)
            if self.readout_unexposed and not self.report.readout_unexposed:
                # The same fault at every scale: once is enough.
                self.report.readout_unexposed = True
                self.report.fail("accessibility", self.readout_unexposed)
        finally:
            self.program.close()

    # Places on the screen, from the undisturbed picture alone.

    def place(self, pixel, where):
        """The device pixel to point at for a picture pixel, and the picture pixel the
        screenshot shows there, which is what the program must take."""
        if where != "upper-left":
            pixel = self.clean.nearest_with_block(pixel, (2, 2))
        block = self.clean.block(pixel)
        position = place_in_block(block, where)
        return position, self.clean.pixel_under(position), describe_place(block, where)

    def area_box(self, area):
        (left, top), (right, bottom) = area
        x0, y0, _, _ = self.clean.block((left, top))
        x1, y1, w, h = self.clean.block((right, bottom))
        return (x0, y0, x1 + w, y1 + h)

    def differences(self, shot, box, expected_frame, frame_colours):
        """Device pixels in box that do not show what they should: a colour of frame_colours
        on the device pixels of the frame's picture pixels, the undisturbed picture elsewhere.
        Also the picture pixels that show something drawn over them."""
        wrong = []
        covered = set()
        pen = None
        clean = self.clean.shot.load()
        now = shot.load()
        left, top, right, bottom = box
        xs = [p[0] for p in expected_frame]
        ys = [p[1] for p in expected_frame]
        inside = (min(xs), min(ys), max(xs), max(ys))

        def outside(x, y):
            pixel = picture_pixel_of(clean[x, y])
            return pixel is None or not (inside[0] <= pixel[0] <= inside[2] and
                                         inside[1] <= pixel[1] <= inside[3])

        def on_frame(x, y, pixel):
            if pixel not in expected_frame:
                return False
            if not self.zoom:
                return True
            return any(outside(x + dx, y + dy) for dx, dy in ((-1, 0), (1, 0), (0, -1), (0, 1)))
        for y in range(top, bottom):
            for x in range(left, right):
                pixel = picture_pixel_of(clean[x, y])
                colour = now[x, y]
                if colour != clean[x, y]:
                    covered.add(pixel)
                if on_frame(x, y, pixel):
                    if frame_colours is None:
                        # The band: one palette colour, never a picture colour.
                        pen = pen or colour
                        ok = colour == pen and picture_pixel_of(colour) is None
                    else:
                        ok = colour in frame_colours
                else:
                    ok = colour == clean[x, y]
                if not ok:
                    wrong.append(((x, y), pixel, colour))
        return wrong, covered

    @staticmethod
    def span(pixels):
        if not pixels:
            return "nothing"
        xs = [p[0] for p in pixels]
        ys = [p[1] for p in pixels]
        return f"({min(xs)},{min(ys)})-({max(xs)},{max(ys)})"

    def explain(self, wrong, covered):
        samples = "; ".join(f"device {d} over picture pixel {p} shows {c}" for d, p, c in wrong[:2])
        return f"drawn over picture pixels {self.span(covered)}; {len(wrong)} device pixels " \
               f"wrong, e.g. {samples}"

    # The region, as a person marks it.

    def mark_region(self, region):
        name = region["name"]
        box = self.area_box(region["area"])
        self.program.menu("Comandi-Tools", 1)
        position, anchor, how = self.place(*region["first"])
        self.desktop.click_at(*position)
        first = {"position": position, "expected": anchor, "how": how}

        previous = self.desktop.screenshot().crop(box)
        for target, where in region["moves"]:
            position, pixel, how = self.place(target, where)
            self.desktop.move_to(*position)
            shot, previous = self.settled_change(box, previous)
            frame = frame_of(anchor, pixel)
            problems = []
            wrong, covered = self.differences(shot, box, frame, None)
            if wrong:
                problems.append(f"band should cover picture pixels {self.span(frame)} and "
                                f"nothing else: {self.explain(wrong, covered)}")
            problems += self.readout_problems(
                f"({anchor[0]},{anchor[1]}) - ({pixel[0]},{pixel[1]})")
            self.judge(f"{self.where}, region {name}, pointer at device {position} ({how}) over "
                       f"picture pixel {pixel}", problems)
            if self.check_windows and not self.main_checked:
                self.main_checked = True
                self.check_main_window()

        self.desktop.click_at(*position)
        second = {"position": position, "expected": pixel, "how": how}
        self.confirm_settings()
        self.check_outline(name, box, anchor, pixel)
        return first, second

    def settled_change(self, box, previous):
        """Waits until the screen in box differs from before the move and has stopped
        changing. A pointer move that the program ignored ends in a timeout, and the checks
        then report what is on the screen."""
        state = {"last": None}

        def settled():
            crop = self.desktop.screenshot().crop(box)
            last, state["last"] = state["last"], crop
            if crop.tobytes() == previous.tobytes():
                return None
            return crop if last is not None and last.tobytes() == crop.tobytes() else None
        try:
            wait_until("the band to follow the pointer", settled, timeout=5, interval=0.03)
        except TimeoutError:
            pass
        shot = self.desktop.screenshot()
        return shot, shot.crop(box)

    def judge(self, what, problems):
        self.report.tally(self.tally_key, not problems)
        for problem in problems:
            self.report.fail(what, problem)

    def readout_problems(self, wanted):
        """The readout as a screen reader gets it. When the label does not expose its text at
        all, that is reported once under accessibility instead of at every pointed pixel."""
        readout = max(self.program.a11y.labels(self.program.frame),
                      key=lambda label: self.program.a11y.extents(label)[1])
        heard = self.program.a11y.spoken(readout)
        if wanted in heard:
            return []
        if not any(re.fullmatch(r"\(-?\d+,-?\d+\) - \(-?\d+,-?\d+\)", text) for text in heard):
            self.readout_unexposed = (f"{self.where}: the coordinate readout Label1 does not "
                                      f"expose its text {wanted!r}; a screen reader hears "
                                      f"{sorted(heard)!r}")
            return []
        return [f"readout heard as {sorted(heard)!r}, the pointed pixels are {wanted!r}"]

    def confirm_settings(self):
        window = self.program.wait_window(SETTINGS_TITLE)
        if self.check_windows and not self.settings_checked:
            self.settings_checked = True
            self.check_settings_window(window)
        self.program.focus(window)
        # Tab from the URL to the target frame to OK!, which Space presses.
        self.desktop.keys("Tab", "Tab", "space")
        self.program.wait_gone(SETTINGS_TITLE)

    def check_outline(self, name, box, corner, opposite):
        frame = frame_of(corner, opposite)
        outcome = {}

        def outlined():
            wrong, covered = self.differences(self.desktop.screenshot(), box, frame, BLINK_GREYS)
            outcome.update(wrong=wrong, covered=covered)
            return not wrong
        try:
            # The outline blinks: any of the greys on the frame will do, in any screenshot.
            wait_until("the stored region's outline", outlined, timeout=5, interval=0.05)
        except TimeoutError:
            self.report.fail(f"{self.where}, outline of region {name}",
                             f"a blink grey should cover picture pixels {self.span(frame)} and "
                             f"nothing else: {self.explain(outcome['wrong'], outcome['covered'])}")

    def run_shapes(self, close_by):
        """Marks a circle and a polygon, closed as close_by says, and checks their code."""
        self.program = Program(self.desktop, [self.program_path], self.scale)
        try:
            self.program.load_picture(self.picture_path)
            if self.zoom:
                self.desktop.keys(*["ctrl+equal"] * self.zoom[1])
            self.clean = wait_for_picture(self.desktop)
            marking = ShapeMarking(self, close_by)
            circle, vertices = marking.mark()
            marking.check(circle, vertices, self.copied_code())
        finally:
            self.program.close()

    def run_tracing(self):
        """Traces two objects of the picture, one stored as a polygon, one as a rectangle."""
        self.program = Program(self.desktop, [self.program_path], self.scale)
        try:
            self.program.load_picture(self.picture_path)
            self.clean = wait_for_picture(self.desktop)
            Tracing(self).trace()
        finally:
            self.program.close()

    def check_stored_corners(self, marked):
        code = self.copied_code()
        stored = [numbers(match) for match in re.findall(r'COORDS="([^"]*)"', code)]
        if len(stored) != len(marked):
            self.report.fail(self.where, f"expected {len(marked)} regions, the code is {code!r}")
        for index, clicks in enumerate(marked):
            corners = stored[index] if index < len(stored) else []
            for number, click in enumerate(clicks):
                got = tuple(corners[2 * number:2 * number + 2])
                problems = [] if got == click["expected"] else [
                    f"stored corner ({','.join(f'{v:g}' for v in got)}), expected "
                    f"{click['expected']} (COORDS \"{','.join(f'{v:g}' for v in corners)}\")"]
                self.judge(f"{self.where}, region {REGIONS[index]['name']}, "
                           f"{'first' if number == 0 else 'second'} click at device "
                           f"{click['position']} ({click['how']}) over picture pixel "
                           f"{click['expected']}", problems)

    def copied_code(self):
        """Get HTML's code, as its window's button copies it."""
        self.program.menu("Comandi-Tools", 2)
        prompt = self.program.wait_window(PROMPT_TITLE)
        if self.check_windows:
            self.check_window_controls(PROMPT_TITLE, ["mappa1"])
        self.program.focus(prompt)
        self.desktop.keys("Return")
        html_window = self.program.wait_window(HTML_TITLE)
        if self.check_windows:
            self.check_sizable(html_window, HTML_TITLE)
            self.check_restore(html_window)
        a11y = self.program.a11y
        if self.check_windows:
            code_window = self.check_window_controls(HTML_TITLE, [])
        else:
            code_window = wait_until("the HTML window on the accessibility bus",
                                     lambda: a11y.window(self.program.app, HTML_TITLE))
        shown_code, code = self.program.copy_code(html_window, code_window)
        if self.check_windows and shown_code != code.replace("\r\n", "\n"):
            self.report.fail(f"accessibility, {HTML_TITLE}",
                             f"the code text exposes {shown_code!r}, the clipboard got {code!r}")
        return code

    # Windows as a screen reader and a window manager see them, checked at one scale.

    def check_window_controls(self, title, expected_texts):
        a11y = self.program.a11y
        window = wait_until(f"'{title}' on the accessibility bus",
                            lambda: a11y.window(self.program.app, title))
        for problem in a11y.control_problems(window, expected_texts):
            self.report.fail(f"accessibility, {title}", problem)
        return window

    def check_main_window(self):
        """While the second corner is awaited both the instruction and the readout show text."""
        a11y = self.program.a11y
        self.check_window_controls(MAIN_TITLE, [])
        instruction = min(a11y.labels(self.program.frame), key=lambda label: a11y.extents(label)[1])
        if not a11y.spoken(instruction):
            self.report.fail(f"accessibility, {MAIN_TITLE}",
                             "the scrolling instruction lblScroller exposes no text while it runs")

    def check_settings_window(self, window):
        url = os.path.splitext(self.picture_path)[0] + ".htm"
        self.check_window_controls(SETTINGS_TITLE, [url, "_top"])
        self.check_sizable(window, SETTINGS_TITLE)

    def check_sizable(self, window, title):
        """An ordinary sizable window: it asks for the minimise and maximise buttons and
        functions (which window managers such as KWin and Mutter honour; Openbox keeps the
        functions anyway but leaves the buttons off), and Openbox offers both."""
        hints = self.desktop.cardinals(window, "_MOTIF_WM_HINTS")
        flags, functions, decorations = (hints + [0, 0, 0])[:3]
        both = lambda bits, everything, minimise, maximise: \
            bits & everything or bits & (minimise | maximise) == minimise | maximise
        missing = []
        if not (flags & 0x1 == 0 or both(functions, MOTIF_FUNC_ALL, MOTIF_FUNC_MINIMIZE,
                                         MOTIF_FUNC_MAXIMIZE)) or \
                not (flags & 0x2 == 0 or both(decorations, MOTIF_DECOR_ALL, MOTIF_DECOR_MINIMIZE,
                                              MOTIF_DECOR_MAXIMIZE)):
            missing.append(f"minimise and maximise buttons and functions (_MOTIF_WM_HINTS "
                           f"functions {functions:#x}, decorations {decorations:#x})")
        allowed = self.desktop.atoms(window, "_NET_WM_ALLOWED_ACTIONS")
        for action in ("_NET_WM_ACTION_MINIMIZE", "_NET_WM_ACTION_MAXIMIZE_HORZ",
                       "_NET_WM_ACTION_MAXIMIZE_VERT", "_NET_WM_ACTION_RESIZE"):
            if action not in allowed:
                missing.append(f"{action} in _NET_WM_ALLOWED_ACTIONS")
        for what in missing:
            self.report.fail(f"window {title}", f"lacks {what}")

    def check_restore(self, window):
        """The code window opens maximised; a double click on its title bar, Openbox's way of
        restoring, must give it back a smaller size. A second one maximises it again, since
        the restored size may reach past the bottom of the screen at larger scale factors."""
        maximised = {"_NET_WM_STATE_MAXIMIZED_VERT", "_NET_WM_STATE_MAXIMIZED_HORZ"}
        where = f"window {HTML_TITLE}"
        if not maximised <= self.desktop.atoms(window, "_NET_WM_STATE"):
            self.report.fail(where, "does not open maximised")
            return
        left, top, width, height = maximised_geometry = self.desktop.geometry(window)
        title_height = (self.desktop.cardinals(window, "_NET_FRAME_EXTENTS") + [0, 0, 0])[2]
        if title_height < 4:
            self.report.fail(where, "has no title bar to restore it with")
            return
        title_bar = (left + width // 2, top - title_height // 2)
        self.desktop.click_at(*title_bar, repeat=2)
        try:
            wait_until("the maximised window to be restored", lambda: not (
                maximised & self.desktop.atoms(window, "_NET_WM_STATE")) and
                self.desktop.geometry(window)[2:] != (width, height), timeout=5)
        except TimeoutError:
            self.report.fail(where, f"a maximised window cannot be restored: still "
                             f"{sorted(self.desktop.atoms(window, '_NET_WM_STATE'))}, "
                             f"{self.desktop.geometry(window)}")
            return
        left, top, width, _ = self.desktop.geometry(window)
        self.desktop.click_at(left + width // 2, top - title_height // 2, repeat=2)
        wait_until("the window to be maximised again",
                   lambda: maximised <= self.desktop.atoms(window, "_NET_WM_STATE") and
                   self.desktop.geometry(window) == maximised_geometry, timeout=5)


class DesktopPass:
    """Ways into the program that a person's desktop has besides its own menus: a shell, the
    desktop entry with Open With, and a start after the program was killed with its map
    unsaved. Once, at scale 1, in data and settings folders of its own, so that the copy kept
    for recovery and the default applications are this pass's alone."""

    # Picture pixels of the corners clicked, upper-left first as the page writes them.
    MARKED = ((30, 40), (90, 70))
    # The region of the page that Open With opens, well apart from MARKED's outline.
    PAGE_AREA = ((120, 20), (200, 130))

    def __init__(self, desktop, program_path, picture_path, report):
        self.desktop = desktop
        self.picture_path = picture_path
        self.folder = os.path.dirname(picture_path)
        self.report = report
        self.where = "from a shell"
        home = tempfile.mkdtemp(prefix="xdg-", dir=self.folder)
        self.data_home = os.path.join(home, "data")
        self.recovery_folder = os.path.join(self.data_home, "Velmora")
        commands = os.path.join(home, "bin")
        os.makedirs(os.path.join(self.data_home, "applications"))
        os.mkdir(commands)
        # Installed programs are found by name on PATH: the desktop entry's Exec says velmora.
        os.symlink(program_path, os.path.join(commands, "velmora"))
        self.env = {
            **program_env(1),
            "XDG_DATA_HOME": self.data_home,
            "XDG_CONFIG_HOME": os.path.join(home, "config"),
            "PATH": commands + os.pathsep + desktop.env.get("PATH", os.defpath),
        }
        self.entry = os.path.join(os.path.dirname(os.path.abspath(__file__)), os.pardir,
                                  os.pardir, "data", "velmora.desktop")

    def run(self):
        for where, step in (("from a shell and recovery after a kill", self.shell_and_recovery),
                            ("Open With through the desktop entry", self.open_with)):
            self.where = where
            failures = len(self.report.failures)
            try:
                step()
            except Exception as error:  # a crashed program fails in many ways
                self.report.fail(self.where,
                                 f"could not go on: {type(error).__name__}: {error}")
                log = self.desktop.log_of("sh").strip()
                if log:
                    print("program output:\n" + log[-2000:], flush=True)
            finally:
                # One left running by a step that failed is that failure's consequence.
                self.end_leftovers(blame=len(self.report.failures) == failures)

    def fail(self, message):
        self.report.fail(self.where, message)

    # From a shell, and back after a kill.

    def start(self, *arguments):
        """velmora as typed in a terminal in the picture's folder: found on PATH, with a file
        name relative to the working folder."""
        # exec keeps the shell's process id, by which the program's windows are found.
        return Program(self.desktop, ["/bin/sh", "-c", 'exec velmora "$@"', "sh", *arguments],
                       1, self.env, cwd=self.folder)

    def kill(self, program):
        os.kill(program.pid, signal.SIGKILL)
        program.process.wait(10)
        program.close()

    def recovery_copies(self):
        try:
            return sorted(name for name in os.listdir(self.recovery_folder)
                          if re.fullmatch(r"recovery-.*\.json", name))
        except FileNotFoundError:
            return []

    def shell_and_recovery(self):
        self.where = "from a shell"
        program = self.start(os.path.basename(self.picture_path))
        try:
            clean = wait_for_picture(self.desktop)
            self.where = "recovery after a kill"
            marked = self.mark_region(program, clean)
            # The copy is written after the settings close; killing before it exists would
            # test nothing.
            wait_until(f"a recovery copy in {self.recovery_folder}", self.recovery_copies)
        finally:
            self.kill(program)

        program = self.start()
        try:
            question = wait_until("a question box titled 'Velmora' after a start without a "
                                  "file", lambda: program.window("Velmora"), timeout=10)
            # The program names the picture by the folder it was started in, links resolved.
            picture = os.path.realpath(self.picture_path)
            wanted = (f'Velmora ended before the map of "{picture}" with 1 region was '
                      f'saved. Bring the map back?')
            box = wait_until("the question box on the accessibility bus",
                             lambda: program.a11y.window(program.app, "Velmora"))
            heard = set().union(*(program.a11y.spoken(label)
                                  for label in program.a11y.labels(box)))
            if wanted not in heard:
                self.fail(f"the question box says {sorted(heard)!r}, expected {wanted!r}")
            program.focus(question)
            self.desktop.keys("Return")
            program.wait_gone("Velmora")
            wait_for_outlined_picture(self.desktop, [frame_of(*marked)])

            # Saving alone settles the map: its recovery copy goes at once, before the code
            # is copied out, which would settle it too.
            saved = os.path.join(self.folder, "recovered.html")
            self.save_map(program, saved)
            try:
                wait_until("the recovery copy to go after Save Map",
                           lambda: not self.recovery_copies(), timeout=5)
            except TimeoutError:
                self.fail(f"after Save Map the recovery copy is still there: "
                          f"{self.recovery_copies()}")
            self.check_copied_code(program, marked)
        finally:
            self.kill(program)

        program = self.start()
        try:
            try:
                wait_until("a question box", lambda: program.window("Velmora"), timeout=3)
                self.fail("after Save Map and a kill, a start without a file still asks to "
                          "bring the map back")
            except TimeoutError:
                pass
        finally:
            program.close()
        try:
            with open(saved, encoding="utf-8") as page:
                text = page.read()
        except OSError as error:
            self.fail(f"Save Map wrote no page: {error}")
            return
        stored = [numbers(c) for c in re.findall(r'coords="([^"]*)"', text, re.IGNORECASE)]
        if stored != [list(self.MARKED[0] + self.MARKED[1])]:
            self.fail(f"the saved page should hold one area with the marked corners "
                      f"{self.MARKED}; it holds {stored}: {text!r}")

    def mark_region(self, program, clean):
        """Marks MARKED with New Region's shortcut and two clicks; gives the picture pixels the
        screen showed under the clicks, which must be what the program keeps."""
        program.focus(program.main_window)
        self.desktop.keys("ctrl+r")
        corners = []
        for pixel in self.MARKED:
            position = place_in_block(clean.block(pixel), "centre")
            corners.append(clean.pixel_under(position))
            self.desktop.click_at(*position)
        settings = program.wait_window(SETTINGS_TITLE)
        program.focus(settings)
        # Tab from the URL to the target frame to OK!, which Space presses.
        self.desktop.keys("Tab", "Tab", "space")
        program.wait_gone(SETTINGS_TITLE)
        self.check_keys_after_dialog(program)
        return tuple(corners)

    def check_keys_after_dialog(self, program):
        """A key typed the moment a dialog has closed reaches the main window, with no focus
        given to it here: a person typing on does not click the window first."""
        self.desktop.keys("ctrl+g")
        try:
            prompt = program.wait_window(PROMPT_TITLE, timeout=5)
        except TimeoutError:
            self.fail("Ctrl+G, pressed as the settings window closed, went nowhere: no "
                      f"'{PROMPT_TITLE}' prompt came")
            return
        program.focus(prompt)
        self.desktop.keys("Escape")
        program.wait_gone(PROMPT_TITLE)

    def check_copied_code(self, program, marked):
        program.focus(program.main_window)
        self.desktop.keys("ctrl+g")
        program.focus(program.wait_window(PROMPT_TITLE))
        self.desktop.keys("Return")
        html_window = program.wait_window(HTML_TITLE)
        code_window = wait_until("the HTML window on the accessibility bus",
                                 lambda: program.a11y.window(program.app, HTML_TITLE))
        _, code = program.copy_code(html_window, code_window)
        stored = [numbers(c) for c in re.findall(r'COORDS="([^"]*)"', code)]
        if stored != [list(marked[0] + marked[1])]:
            self.fail(f"the brought back map's code should hold one area with the marked "
                      f"corners {marked}; it is {code!r}")

    def save_map(self, program, path):
        program.focus(program.main_window)
        self.desktop.keys("ctrl+s")
        program.focus(program.wait_window(PROMPT_TITLE))
        self.desktop.keys("Return")
        program.focus(program.wait_window("Save Map As"))
        # The box holds the proposed name: the typed path replaces it.
        self.desktop.keys("ctrl+a")
        self.desktop.type_text(path)
        self.desktop.keys("Return")
        program.wait_gone("Save Map As")
        wanted = f"{MAIN_TITLE} - {os.path.basename(path)}"
        try:
            wait_until(f"the caption {wanted!r}", lambda: program.window(wanted), timeout=5)
        except TimeoutError:
            self.fail(f"after Save Map the caption is {self.desktop.title(program.main_window)!r}"
                      f", expected {wanted!r}")

    # Open With.

    def open_with(self):
        shutil.copyfile(self.entry, os.path.join(self.data_home, "applications",
                                                 "velmora.desktop"))
        for kind in ("image/png", "text/html"):
            self.desktop.run(["gio", "mime", kind, "velmora.desktop"], extra_env=self.env)

        window = self.gio_open(self.picture_path, MAIN_TITLE)
        try:
            wait_for_picture(self.desktop)
        finally:
            self.end_cleanly(window)

        (left, top), (right, bottom) = self.PAGE_AREA
        page = os.path.join(self.folder, "page.html")
        with open(page, "w", encoding="utf-8") as out:
            out.write(f'<!DOCTYPE html>\n<title>Plan</title>\n'
                      f'<img src="{os.path.basename(self.picture_path)}" usemap="#m">\n'
                      f'<map name="m"><area shape="rect" coords="{left},{top},{right},{bottom}" '
                      f'href="a.htm" target="_top" alt="A"></map>\n')
        window = self.gio_open(page, f"{MAIN_TITLE} - page.html")
        try:
            wait_for_outlined_picture(self.desktop, [frame_of(*self.PAGE_AREA)])
        finally:
            self.end_cleanly(window)

    def gio_open(self, path, title):
        opener = self.desktop.start_program(["gio", "open", path], self.env)
        try:
            status = opener.wait(20)
        finally:
            self.desktop.end_program(opener)
        if status != 0:
            raise RuntimeError(f"gio open {path} exited with {status}: "
                               f"{self.desktop.log_of('gio').strip()}")
        try:
            return wait_until(f"the window {title!r}", lambda: next(
                iter(self.desktop.windows_named("^" + re.escape(title) + "$")), None), timeout=30)
        except TimeoutError:
            captions = [self.desktop.title(w) for w in self.desktop.windows_named("Velmora")]
            raise TimeoutError(f"after gio open {os.path.basename(path)} no window is titled "
                               f"{title!r}; program windows: {captions!r}") from None

    # Programs that the desktop, not the suite, started.

    def end_cleanly(self, window):
        """Ends the program of the window with its own Exit, as a person would."""
        pid = (self.desktop.cardinals(window, "_NET_WM_PID") or [None])[0]
        if pid is None:
            raise RuntimeError(f"the window {window:#x} names no _NET_WM_PID")
        focus(self.desktop, window)
        self.desktop.keys("ctrl+q")
        try:
            wait_until(f"velmora (process {pid}) to end after Exit", lambda: ended(pid))
        except TimeoutError as error:
            self.fail(str(error))
            stop(pid)

    def end_leftovers(self, blame):
        for window in self.desktop.windows_named("^Velmora"):
            for pid in self.desktop.cardinals(window, "_NET_WM_PID"):
                if blame:
                    self.fail(f"velmora (process {pid}) still runs, window "
                              f"{self.desktop.title(window)!r}")
                stop(pid)


def ended(pid):
    """Whether the process is gone. The desktop's processes end up as this suite's children
    (it is their subreaper) and are collected here, so that none lingers as a zombie."""
    try:
        done, _ = os.waitpid(pid, os.WNOHANG)
        return done == pid
    except ChildProcessError:
        try:
            with open(f"/proc/{pid}/stat") as stat:
                return stat.read().rpartition(")")[2].split()[0] == "Z"
        except FileNotFoundError:
            return True


def stop(pid):
    try:
        os.kill(pid, signal.SIGKILL)
    except ProcessLookupError:
        return
    wait_until(f"process {pid} to end after SIGKILL", lambda: ended(pid))


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("program")
    parser.add_argument("--scales", default="1,1.25,1.5,2")
    args = parser.parse_args()
    scales = [float(s) for s in args.scales.split(",")]
    program = os.path.abspath(args.program)

    # CTest ends a test that runs too long with a signal: leave through the cleanup then.
    def stop(signum, _frame):
        raise SystemExit(f"stopped by signal {signum}")
    signal.signal(signal.SIGTERM, stop)
    signal.signal(signal.SIGALRM, stop)
    signal.alarm(RUN_LIMIT_SECONDS)

    started = time.monotonic()
    report = Report()
    zoomed = []
    with tempfile.TemporaryDirectory(prefix="velmora-picture-") as folder:
        picture = os.path.join(folder, "coordinates.png")
        make_picture(picture)
        try:
            with Desktop() as desktop:
                os.environ.update(desktop.env)
                import accessibility
                # Asking for the desktop starts the accessibility bus before the program looks
                # for it; a program started first would stay off it.
                accessibility.pyatspi.Registry.getDesktop(0).childCount
                for index, scale in enumerate(scales):
                    try:
                        ScaleRun(desktop, program, picture, scale, report,
                                 check_windows=index == 0).run()
                    except Exception as error:  # a crashed program fails in many ways
                        report.fail(f"scale {scale:g}",
                                    f"could not go on: {type(error).__name__}: {error}")
                        log = desktop.log_of(os.path.basename(program)).strip()
                        if log:
                            print("program output:\n" + log[-2000:], flush=True)
                for scale, zoom, presses in ZOOMED_RUNS:
                    if scale not in scales:
                        continue
                    run = ScaleRun(desktop, program, picture, scale, report, check_windows=False,
                                   zoom=(zoom, presses))
                    zoomed.append(run.tally_key)
                    try:
                        run.run()
                    except Exception as error:
                        report.fail(run.where, f"could not go on: {type(error).__name__}: {error}")
                for scale, zoom, close_by in SHAPE_RUNS:
                    if scale not in scales:
                        continue
                    run = ScaleRun(desktop, program, picture, scale, report, check_windows=False,
                                   zoom=zoom)
                    run.tally_key = f"{run.where}, shapes"
                    zoomed.append(run.tally_key)
                    try:
                        run.run_shapes(close_by)
                    except Exception as error:
                        report.fail(f"{run.where}, shapes",
                                    f"could not go on: {type(error).__name__}: {error}")
                for scale in TRACE_SCALES:
                    if scale not in scales:
                        continue
                    run = ScaleRun(desktop, program, picture, scale, report, check_windows=False)
                    run.tally_key = f"{run.where}, tracing"
                    zoomed.append(run.tally_key)
                    try:
                        run.run_tracing()
                    except Exception as error:
                        report.fail(run.tally_key,
                                    f"could not go on: {type(error).__name__}: {error}")
                # Once, at the scale every desktop starts with.
                DesktopPass(desktop, program, picture, report).run()
                road = KeyboardRoad(desktop, picture, report,
                                    lambda env: Program(desktop, [program], 1, env))
                try:
                    road.run()
                except Exception as error:
                    report.fail("by keyboard alone",
                                f"could not go on: {type(error).__name__}: {error}")
                    log = desktop.log_of(os.path.basename(program)).strip()
                    if log:
                        print("program output:\n" + log[-2000:], flush=True)
        except SetupError as error:
            print(f"velmora_display: {error}", file=sys.stderr)
            return 2

    print()
    for key in [f"scale {scale:g}" for scale in scales] + zoomed:
        checked, matched = report.tallies.get(key, (0, 0))
        print(f"{key}: {checked} pointed pixels, {matched} matched")
    seconds = time.monotonic() - started
    if report.failures:
        print(f"FAILED: {len(report.failures)} checks failed in {seconds:.0f} s")
        return 1
    print(f"passed: every check at every scale, in {seconds:.0f} s")
    return 0


if __name__ == "__main__":
    sys.exit(main())
