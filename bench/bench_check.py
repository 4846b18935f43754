# SPDX-FileCopyrightText: 2026 Velmora developers
# SPDX-License-Identifier: GPL-3.0-or-later
"""What `velmora check` costs a site's build: a folder of map pages checked in one command,
timed against the W3C Nu HTML Checker over the same pages.

    /usr/bin/python3 bench/bench_check.py build/bin/velmora [--pages 1000] [--regions 100]
                                          [--vnu vnu.jar] [--runs 3]

Writes, in a temporary folder, one 1600 x 1200 PNG and the given number of HTML5 pages, 100 to a
subfolder, each showing that picture with one map of the given number of regions: rectangles,
circles and polygons of 5 to 12 vertices in turn, one to a cell of a grid over the picture, so
that none overlaps another or leaves the picture, each with its own link and an alt text. The
pages are valid and the maps have no problem, so both checkers read every page and print
nothing: what is timed is reading and checking, not writing out problems.

`velmora check FOLDER` runs with DISPLAY, WAYLAND_DISPLAY and QT_QPA_PLATFORM unset, as in a
build without a desktop; the best of --runs runs counts. The Nu checker
(`java -jar vnu.jar --errors-only --skip-non-html FOLDER`) runs once: it takes long, and its
Java runtime starts the same way every time. Both are timed by the wall clock and by the
processor time of the process and all its threads (os.wait4), whose peak resident memory is
printed too. The script ends with status 1 when either checker finds anything in the pages,
which would mean the pages are not what they are meant to be."""

import argparse
import math
import os
import random
import subprocess
import sys
import resource
import struct
import tempfile
import time
import zlib

PICTURE = (1600, 1200)
PAGES_PER_FOLDER = 100
# Room between a region and the edge of its cell, so that no two regions touch.
MARGIN = 3


def default_vnu():
    cache = os.environ.get("XDG_CACHE_HOME") or os.path.expanduser("~/.cache")
    return os.path.join(cache, "velmora", "vnu", "node_modules", "vnu-jar", "build", "dist",
                        "vnu.jar")


def write_picture(path):
    """A plain PNG in stripes, written row by row with zlib: the checker reads only its header,
    and the bench's own memory, which a child process starts from, stays small (see peak())."""
    def chunk(kind, data):
        return (struct.pack(">I", len(data)) + kind + data +
                struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF))
    width, height = PICTURE
    packer = zlib.compressobj(6)
    pieces = []
    for y in range(height):
        shade = (246, 242, 232) if (y // 40) % 2 == 0 else (226, 232, 240)
        pieces.append(packer.compress(b"\0" + bytes(shade) * width))
    pieces.append(packer.flush())
    with open(path, "wb") as out:
        out.write(b"\x89PNG\r\n\x1a\n")
        out.write(chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)))
        out.write(chunk(b"IDAT", b"".join(pieces)))
        out.write(chunk(b"IEND", b""))


def grid(regions):
    """Columns and rows of cells over the picture, one region to a cell, the cells as nearly
    square as the count allows."""
    columns = max(1, math.ceil(math.sqrt(regions * PICTURE[0] / PICTURE[1])))
    rows = math.ceil(regions / columns)
    return columns, rows, PICTURE[0] // columns, PICTURE[1] // rows


def area_tags(regions, rng, page):
    columns, _, cell_w, cell_h = grid(regions)
    counts = {"rect": 0, "circle": 0, "poly": 0}
    tags = []
    for index in range(regions):
        left = (index % columns) * cell_w + MARGIN
        top = (index // columns) * cell_h + MARGIN
        # The last pixel a region may cover: the cell's own, less the margin.
        right = left + cell_w - 1 - 2 * MARGIN
        bottom = top + cell_h - 1 - 2 * MARGIN
        shape = ("rect", "circle", "poly")[index % 3]
        if shape == "rect":
            x1 = rng.randint(left, left + (right - left) // 3)
            y1 = rng.randint(top, top + (bottom - top) // 3)
            x2 = rng.randint(right - (right - left) // 3, right)
            y2 = rng.randint(bottom - (bottom - top) // 3, bottom)
            coords = [x1, y1, x2, y2]
        else:
            cx, cy = (left + right) // 2, (top + bottom) // 2
            reach = min(right - cx, cx - left, bottom - cy, cy - top)
            if shape == "circle":
                coords = [cx, cy, rng.randint(max(1, reach // 2), reach)]
            else:
                # A star: its vertices in order of their angle, so its outline never crosses.
                corners = rng.randint(5, 12)
                coords = []
                for k in range(corners):
                    angle = 2 * math.pi * (k + rng.uniform(-0.2, 0.2)) / corners
                    radius = reach * (1.0 if k % 2 == 0 else rng.uniform(0.4, 0.8))
                    coords += [round(cx + radius * math.cos(angle)),
                               round(cy + radius * math.sin(angle))]
        counts[shape] += 1
        tags.append(f'<area shape="{shape}" coords="{",".join(map(str, coords))}" '
                    f'href="../rooms/{page:04d}-{index + 1}.html" '
                    f'alt="Room {index + 1} of floor {page}">')
    return tags, counts


def write_site(folder, pages, regions, seed=1):
    rng = random.Random(seed)
    write_picture(os.path.join(folder, "plan.png"))
    counts = {"rect": 0, "circle": 0, "poly": 0}
    size = 0
    for page in range(1, pages + 1):
        sub = os.path.join(folder, f"floors-{(page - 1) // PAGES_PER_FOLDER:02d}")
        os.makedirs(sub, exist_ok=True)
        tags, page_counts = area_tags(regions, rng, page)
        for shape, count in page_counts.items():
            counts[shape] += count
        text = ("<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
                f"<title>Floor {page}</title>\n</head>\n<body>\n<h1>Floor {page}</h1>\n"
                f"<img src=\"../plan.png\" width=\"{PICTURE[0]}\" height=\"{PICTURE[1]}\" "
                f"alt=\"Plan of floor {page}\" usemap=\"#floor{page}\">\n"
                f"<map name=\"floor{page}\">\n" + "\n".join(tags) + "\n</map>\n</body>\n</html>\n")
        data = text.encode("utf-8")
        size += len(data)
        with open(os.path.join(sub, f"floor-{page:04d}.html"), "wb") as out:
            out.write(data)
    return counts, size


class Run:
    def __init__(self, status, wall, cpu, peak_kib, out, err):
        self.status, self.wall, self.cpu, self.peak_kib = status, wall, cpu, peak_kib
        self.out, self.err = out, err


def timed(argv, env, scratch):
    """Runs a command to its end with its output in files (a pipe would stall it unread) and
    returns its status, wall-clock and processor seconds, and peak resident memory."""
    out_path, err_path = os.path.join(scratch, "out"), os.path.join(scratch, "err")
    with open(out_path, "wb") as out, open(err_path, "wb") as err:
        start = time.perf_counter()
        process = subprocess.Popen(argv, stdout=out, stderr=err, env=env)
        _, status, usage = os.wait4(process.pid, 0)
        wall = time.perf_counter() - start
    process.returncode = os.waitstatus_to_exitcode(status)
    with open(out_path, encoding="utf-8", errors="replace") as out:
        printed = out.read()
    with open(err_path, encoding="utf-8", errors="replace") as err:
        complained = err.read()
    return Run(process.returncode, wall, usage.ru_utime + usage.ru_stime, usage.ru_maxrss,
               printed, complained)


def lines(text):
    return [line for line in text.splitlines() if line.strip()]


def peak(run):
    """The peak resident memory, in MiB. A child's ru_maxrss counts the memory of the process
    it was forked from until it runs its program, so a figure no larger than the bench's own is
    only an upper bound."""
    own = resource.getrusage(resource.RUSAGE_SELF).ru_maxrss
    text = f"{run.peak_kib / 1024:.1f} MiB"
    if run.peak_kib <= own:
        text += f" (at most: the bench itself holds {own / 1024:.1f} MiB)"
    return text


def describe(name, run, pages):
    print(f"{name}: {run.wall:.2f} s wall, {run.cpu:.2f} s CPU; per page "
          f"{run.wall / pages * 1e3:.3f} ms wall, {run.cpu / pages * 1e3:.3f} ms CPU; "
          f"peak memory {peak(run)}; exit status {run.status}")


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("program", help="the velmora program, such as build/bin/velmora")
    parser.add_argument("--pages", type=int, default=1000)
    parser.add_argument("--regions", type=int, default=100)
    parser.add_argument("--runs", type=int, default=3)
    parser.add_argument("--vnu", default=default_vnu(), help="the Nu checker's vnu.jar")
    args = parser.parse_args()
    if args.pages < 1 or args.runs < 1 or not 1 <= args.regions <= 1000:
        parser.error("--pages and --runs need at least 1, --regions 1 to 1000")
    program = os.path.abspath(args.program)

    # No desktop: the check must not need one.
    quiet_env = {key: value for key, value in os.environ.items()
                 if key not in ("DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM")}
    faults = []
    with tempfile.TemporaryDirectory(prefix="velmora-bench-check-") as work:
        site = os.path.join(work, "site")
        os.mkdir(site)
        counts, size = write_site(site, args.pages, args.regions)
        columns, rows, cell_w, cell_h = grid(args.regions)
        folders = math.ceil(args.pages / PAGES_PER_FOLDER)
        print(f"site: {args.pages} pages in {folders} folder{'s' if folders > 1 else ''}, "
              f"{size / 2**20:.1f} MiB of HTML; each one map of {args.regions} regions on one "
              f"{PICTURE[0]} x {PICTURE[1]} PNG, in cells of {cell_w} x {cell_h} "
              f"({counts['rect']} rectangles, {counts['circle']} circles, {counts['poly']} "
              f"polygons of 5 to 12 vertices in all)")

        runs = []
        for attempt in range(args.runs):
            run = timed([program, "check", site], quiet_env, work)
            print(f"  velmora check run {attempt + 1}: {run.wall:.3f} s wall, {run.cpu:.3f} s CPU, "
                  f"peak memory {peak(run)}, exit status {run.status}")
            runs.append(run)
        best = min(runs, key=lambda run: run.wall)
        best.peak_kib = max(run.peak_kib for run in runs)
        describe(f"velmora check (best of {args.runs})", best, args.pages)
        problems = lines(best.out) + lines(best.err)
        if best.status != 0 or problems:
            faults.append(f"velmora check found {len(problems)} lines of problems, "
                          f"exit status {best.status}:\n" + "\n".join(problems[:10]))

        if not os.path.isfile(args.vnu):
            sys.exit(f"No Nu checker at {args.vnu}: scripts/install-deps.sh installs it, "
                     "or name it with --vnu.")
        nu = timed(["java", "-jar", args.vnu, "--errors-only", "--skip-non-html", site],
                   os.environ.copy(), work)
        describe("Nu checker (--errors-only, once)", nu, args.pages)
        errors = lines(nu.out) + lines(nu.err)
        if nu.status != 0 or errors:
            faults.append(f"the Nu checker found {len(errors)} lines of errors, "
                          f"exit status {nu.status}:\n" + "\n".join(errors[:10]))

        print(f"Nu checker / velmora check: {nu.wall / max(best.wall, 1e-6):.1f} times the "
              f"wall-clock time, {nu.cpu / max(best.cpu, 1e-6):.1f} times the CPU time")
    for fault in faults:
        print(f"FAULT: {fault}", file=sys.stderr)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
