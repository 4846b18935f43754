# SPDX-FileCopyrightText: 2026 Velmora developers
# SPDX-License-Identifier: GPL-3.0-or-later
"""A circle and a polygon marked with the mouse on the real display, at one scale factor and
zoom: the code Get HTML writes must hold the picture pixels the pointer was over."""

import math
import re

# Places on the 220 x 150 coordinate picture, each a picture pixel and the place within its
# block of device pixels the pointer goes to. The rim lies on the centre's row, so the radius is
# the whole distance between the two, however a distance is rounded.
CIRCLE = {"centre": ((52, 60), "centre"), "rim": ((83, 60), "lower-right")}
POLYGON = [((120, 30), "upper-left"), ((204, 44), "lower-right"), ((188, 128), "centre"),
           ((131, 112), "upper-right")]


class ShapeMarking:
    def __init__(self, run, close_by):
        """run: a ScaleRun whose program shows the picture; close_by: how the polygon is
        closed, "first vertex", "double click" or "Enter"."""
        self.run = run
        self.close_by = close_by

    def mark(self):
        run = self.run
        program = run.program
        desktop = run.desktop
        # New Circle from the menu, after the separator below the three first items.
        program.menu("Comandi-Tools", 4)
        centre_at, centre, centre_how = run.place(*CIRCLE["centre"])
        desktop.click_at(*centre_at)
        rim_at, rim, rim_how = run.place(*CIRCLE["rim"])
        desktop.click_at(*rim_at)
        run.confirm_settings()
        circle = {"centre": (centre, centre_at, centre_how), "rim": (rim, rim_at, rim_how)}

        # New Polygon by its shortcut.
        program.focus(program.main_window)
        desktop.keys("ctrl+shift+p")
        vertices = []
        for index, (pixel, where) in enumerate(POLYGON):
            position, taken, how = run.place(pixel, where)
            last = index == len(POLYGON) - 1
            desktop.click_at(*position, repeat=2 if last and self.close_by == "double click"
                             else 1)
            vertices.append((taken, position, how))
        if self.close_by == "first vertex":
            desktop.click_at(*vertices[0][1])
        elif self.close_by == "Enter":
            desktop.keys("Return")
        run.confirm_settings()
        return circle, vertices

    def check(self, circle, vertices, code):
        run = self.run
        areas = dict(re.findall(r'SHAPE="(CIRCLE|POLY)" COORDS="([^"]*)"', code))
        (cx, cy), centre_at, centre_how = circle["centre"]
        (rx, ry), rim_at, rim_how = circle["rim"]
        # The radius reaches the rim pixel, whole: the distance rounded up.
        radius = math.ceil(math.hypot(rx - cx, ry - cy))
        wanted = f"{cx},{cy},{radius}"
        got = areas.get("CIRCLE")
        run.judge(f"{run.where}, circle: centre clicked at device {centre_at} ({centre_how}) over "
                  f"picture pixel {(cx, cy)}, rim at device {rim_at} ({rim_how}) over {(rx, ry)}",
                  [] if got == wanted else [f"COORDS {got!r}, expected {wanted!r}"])
        wanted = ",".join(f"{x},{y}" for (x, y), _, _ in vertices)
        got = areas.get("POLY")
        places = "; ".join(f"device {at} ({how}) over {pixel}" for pixel, at, how in vertices)
        run.judge(f"{run.where}, polygon closed by {self.close_by}, vertices clicked at {places}",
                  [] if got == wanted else [f"COORDS {got!r}, expected {wanted!r}"])
