# SPDX-FileCopyrightText: 2026 Velmora developers
# SPDX-License-Identifier: GPL-3.0-or-later
"""Trace Region on the real display, at one scale factor.

On the coordinate picture pixel (x, y) is coloured (x, GREEN_OFFSET + y, MARK_BLUE), so the
pixels within a tolerance t of a seed's colour in every channel are the square of side 2t + 1
round the seed, cut off by the picture's edges: an object whose pixels are known without the
program. Its live outline must be a band along the square's edge pixels, with the tolerance's
tag beside the pointer; the wheel and [ change the tolerance; a click stores the polygon
round the square, between pixels, and Shift and a click the rectangle of its pixels."""

import re

from PIL import ImageChops

from desktop import wait_until
from picturemap import HEIGHT, WIDTH, frame_of

TAG_BACKGROUND = (255, 255, 225)
# Seeds whose objects, at the tolerances used, lie apart and within the picture.
POLYGON_SEED = (100, 70)
RECTANGLE_SEED = (180, 100)


def object_around(seed, tolerance):
    """The first and last picture pixel of the square a seed's fill covers."""
    x, y = seed
    return ((max(0, x - tolerance), max(0, y - tolerance)),
            (min(WIDTH - 1, x + tolerance), min(HEIGHT - 1, y + tolerance)))


class Tracing:
    def __init__(self, run):
        """run: a ScaleRun whose program shows the picture."""
        self.run = run

    def trace(self):
        run = self.run
        program = run.program
        desktop = run.desktop
        program.focus(program.main_window)
        desktop.keys("ctrl+shift+t")
        position, seed, how = run.place(POLYGON_SEED, "centre")
        desktop.move_to(*position)
        where = f"{run.where}, tracing from device {position} ({how}) over picture pixel {seed}"
        tolerance = self.shown_outline(where, position, seed, 32)
        # One notch of the wheel away from the user raises the tolerance by one step.
        desktop.run(["xdotool", "click", "4"])
        tolerance = self.shown_outline(f"{where}, after a notch of the wheel", position, seed,
                                       tolerance + 4)
        desktop.click_at(*position)
        run.confirm_settings()
        polygon = object_around(seed, tolerance)

        program.focus(program.main_window)
        desktop.keys("ctrl+shift+t")
        position, seed, how = run.place(RECTANGLE_SEED, "centre")
        desktop.move_to(*position)
        desktop.keys("bracketleft")
        where = f"{run.where}, tracing from device {position} ({how}) over picture pixel {seed}"
        tolerance = self.shown_outline(f"{where}, after [", position, seed, tolerance - 4)
        desktop.run(["xdotool", "keydown", "shift", "click", "1", "keyup", "shift"])
        run.confirm_settings()
        rectangle = object_around(seed, tolerance)
        self.check_code(polygon, rectangle, run.copied_code())

    def shown_outline(self, where, position, seed, tolerance):
        """Waits for the readout to tell of the object the seed's fill covers at the tolerance,
        then checks the screen: a band along the object's edge pixels and the tag below and
        right of the pointer, the picture elsewhere untouched."""
        run = self.run
        first, last = object_around(seed, tolerance)
        wanted = (f"Tolerance {tolerance}: ({first[0]},{first[1]}) - ({last[0]},{last[1]}), "
                  f"4 vertices")
        heard = set()

        def told():
            heard.clear()
            heard.update(run.program.a11y.spoken(self.readout()))
            return wanted in heard
        try:
            wait_until("the readout to tell of the traced object", told, timeout=10,
                       interval=0.05)
        except TimeoutError:
            run.judge(where, [f"the readout says {sorted(heard)!r}, expected {wanted!r}"])
            return tolerance
        frame = frame_of(first, last)
        box = run.area_box((first, last))
        shot = run.desktop.screenshot()
        tag = self.tag_box(shot)
        problems = []
        if tag is None:
            problems.append("no tolerance tag on the screen")
        else:
            # Beside the pointer, clear of it, and whole on the picture: below and right of
            # it, or left of it near the picture's right edge.
            left, top, right, bottom = run.clean.bounds
            clear = (tag[0] > position[0] or tag[2] <= position[0]) and tag[1] > position[1]
            whole = left <= tag[0] and tag[2] <= right and top <= tag[1] and tag[3] <= bottom
            if not (clear and whole):
                problems.append(f"the tag at device {tag} is not beside the pointer, clear of "
                                f"it and whole on the picture {run.clean.bounds}")
        wrong, covered = run.differences(shot, box, frame, None)
        if tag is not None:
            wrong = [w for w in wrong
                     if not (tag[0] <= w[0][0] < tag[2] and tag[1] <= w[0][1] < tag[3])]
        if wrong:
            problems.append(f"band should cover picture pixels {run.span(frame)} and nothing "
                            f"else but the tag: {run.explain(wrong, covered)}")
        run.judge(where, problems)
        return tolerance

    def readout(self):
        a11y = self.run.program.a11y
        return max(a11y.labels(self.run.program.frame), key=lambda label: a11y.extents(label)[1])

    @staticmethod
    def tag_box(shot):
        """The device pixels of the tag, its border included: left, top, right, bottom, the
        last two past it; None when no tag is shown."""
        channels = [channel.point(lambda v, wanted=wanted: 255 if v == wanted else 0)
                    for channel, wanted in zip(shot.split(), TAG_BACKGROUND)]
        background = ImageChops.multiply(ImageChops.multiply(channels[0], channels[1]),
                                         channels[2])
        box = background.getbbox()
        # A few stray pixels of that colour are no tag.
        if box is None or background.crop(box).histogram()[255] < 20:
            return None
        left, top, right, bottom = box
        # Out to the end of the black border, however many device pixels wide.
        pixels = shot.load()

        def black(points):
            return all(pixels[x, y] == (0, 0, 0) for x, y in points)
        for _ in range(4):
            if black((x, top - 1) for x in range(left, right)):
                top -= 1
            if black((x, bottom) for x in range(left, right)):
                bottom += 1
            if black((left - 1, y) for y in range(top, bottom)):
                left -= 1
            if black((right, y) for y in range(top, bottom)):
                right += 1
        return (left, top, right, bottom)

    def check_code(self, polygon, rectangle, code):
        run = self.run
        areas = re.findall(r'SHAPE="(RECT|POLY)" COORDS="([^"]*)"', code)
        polygons = [coords for shape, coords in areas if shape == "POLY"]
        rectangles = [coords for shape, coords in areas if shape == "RECT"]
        # The polygon runs between pixels, round the square's outer edges.
        (x0, y0), (x1, y1) = polygon
        corners = {(x0 - 0.5, y0 - 0.5), (x1 + 0.5, y0 - 0.5), (x1 + 0.5, y1 + 0.5),
                   (x0 - 0.5, y1 + 0.5)}
        problems = []
        if len(polygons) != 1:
            problems.append(f"one traced polygon expected, the code is {code!r}")
        else:
            numbers = [float(n) for n in polygons[0].split(",")]
            got = list(zip(numbers[0::2], numbers[1::2]))
            if len(got) != 4 or set(got) != corners:
                problems.append(f"polygon COORDS {polygons[0]!r}, expected the corners "
                                f"{sorted(corners)}")
        run.judge(f"{run.where}, the traced polygon of picture pixels {polygon}", problems)
        (x0, y0), (x1, y1) = rectangle
        wanted = f"{x0},{y0},{x1},{y1}"
        problems = [] if rectangles == [wanted] else [
            f"rectangles {rectangles!r}, expected one of COORDS {wanted!r}"]
        run.judge(f"{run.where}, the traced rectangle of picture pixels {rectangle}", problems)
