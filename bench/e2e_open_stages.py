# SPDX-FileCopyrightText: 2026 Velmora developers
# SPDX-License-Identifier: GPL-3.0-or-later
"""Where the wait for a big picture goes, stage by stage: one open of the 10000 x 10000 PNG and
of the 4000 x 3000 JPEG of bench/e2e_open.py recorded by perf, and the decoders alone on the
same files for comparison.

    /usr/bin/python3 bench/e2e_open_stages.py [build/rel/bin/velmora] [--pictures large,photo]
                                              [--frequency 1000] [--keep FOLDER]

The program runs under `perf record -e cpu-clock --call-graph dwarf -k mono` on the desktop of
e2e_open.py, which watches the screen for the first paint as it does there. perf's clock is
the one Python's time.monotonic() reads, so the samples and the screen's moments share one time
line: the program's start-up runs from the launch to the decoding threads' first sample, the
decode to their last (a large PNG is inflated on one thread and unfiltered on another, each
told apart), and the hand-over and the paint of the whole from there to the whole picture seen;
the first paint, of the rows done so far, falls inside the decode.

Each sample goes to the stage of the deepest frame that tells one: zlib (inflating, its CRC),
libpng (unfiltering and its row transforms), libjpeg-turbo, Qt's image code (conversions),
the kernel's page faults (the first touch of the new picture's pages), its file reads, the
program's own code on the decoding threads (unfiltering PNG rows, the orientation turn), and
memcpy and memset
counted to their caller. Samples count the processor time of a thread; the decode's wall time
beyond them is the thread waiting for a processor.

The decoders alone: bench/decode_alone.c, built with cc against the system's libpng, libjpeg
and zlib, decodes the file from memory as Qt asks the libraries to (see there); and PIL's own
decode (Pillow's PNG decoder over zlib, libjpeg-turbo for JPEG) as a second stand-in.

Needs, beside what e2e_open.py needs, perf (Debian's linux-perf), cc and the headers of libpng,
libjpeg and zlib (libpng-dev, libjpeg-dev, zlib1g-dev), and the right to record the kernel's
scheduler events (root, or perf_event_paranoid at -1)."""

import argparse
import collections
import os
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from e2e_open import PICTURES, Desktop, Round, Screen, learn_view  # noqa: E402

KERNEL = "[kernel.kallsyms]"
# Kernel frames that tell why the kernel ran, the first found from the leaf up.
KERNEL_STAGES = [
    ({"asm_exc_page_fault", "exc_page_fault", "do_user_addr_fault", "handle_mm_fault"},
     "page faults: first touch of new memory"),
    ({"ksys_read", "vfs_read", "ksys_pread64", "filemap_read"}, "reading the file (kernel)"),
    ({"__x64_sys_munmap", "__vm_munmap", "exit_mmap", "do_exit"}, "giving memory back (kernel)"),
    ({"__x64_sys_execve", "load_elf_binary", "do_mmap", "__x64_sys_mmap", "__x64_sys_openat",
      "__x64_sys_newfstatat", "__x64_sys_mprotect"}, "loading and linking (kernel)"),
]
COPIES = re.compile(r"^(__)?(mem(cpy|move|set)|memcpy_|__memcpy|__memset|__memmove)")


def dso_name(path):
    name = os.path.basename(path.strip("()"))
    return re.sub(r"\.so[.\d]*$", "", name) if name.startswith("lib") else name


def frames_text(frames):
    return " ".join(symbol for symbol, _ in frames)


def decodes(frames):
    """Whether a sample is of decoding work: in a decoding library, or in the program's own
    unfiltering of PNG rows."""
    return any(dso in ("libpng16", "libjpeg", "libz") or "unfilterRows" in symbol
               for symbol, dso in frames)


def stage_of(frames, decoding):
    """The stage of one sample from its frames, leaf first, each (symbol, dso)."""
    leaf_symbol, leaf_dso = frames[0]
    if leaf_dso == KERNEL:
        symbols = {symbol for symbol, dso in frames if dso == KERNEL}
        for marks, stage in KERNEL_STAGES:
            if symbols & marks:
                return stage
        return "kernel, other (system calls, scheduling)"
    if leaf_dso == "libc" and COPIES.match(leaf_symbol):
        caller = next((dso for _, dso in frames[1:] if dso != "libc"), "?")
        return f"memcpy/memset called from {caller}"
    if leaf_dso == "libz":
        return "zlib: CRC-32 of the chunks" if "crc32" in leaf_symbol else \
            "zlib: inflating (and Adler-32)"
    if leaf_dso == "libpng16":
        return "libpng: unfiltering rows, filler and BGR order"
    if leaf_dso == "libjpeg":
        return "libjpeg-turbo: entropy decoding, IDCT, upsampling, YCbCr to RGB"
    if leaf_dso in ("libQt6Gui", "libqjpeg"):
        if "convert" in leaf_symbol:
            return f"Qt format conversion ({leaf_symbol})"
        return f"Qt image code ({leaf_dso})" if decoding else "Qt GUI (libQt6Gui)"
    if leaf_dso == "velmora" and decoding:
        # The turn is inlined into the decode, which does nothing else of weight itself.
        if leaf_symbol.startswith("PictureLoader::decode") or "turnInPlace" in leaf_symbol:
            return "orientation turn (turnInPlace, in PictureLoader::decode)"
        if "unfilterRows" in frames_text(frames):
            return "unfiltering rows and writing them as 32-bit pixels (PngRowDecoder)"
        return f"velmora: {leaf_symbol}"
    if leaf_dso.startswith("ld-linux"):
        return "dynamic linking (ld.so)"
    return leaf_dso


class Recording:
    """What perf recorded of one open: the processor-time samples and the switches of each
    thread, with the frames of the samples and of the switches away, leaf first, each as
    (symbol, dso)."""

    def __init__(self, text):
        self.samples = []   # (tid, time, period in ns, frames)
        self.leaving = []   # sched_switch away: (tid, time, state, frames)
        self.switches = []  # (tid, time, "IN", "OUT" or "PREEMPTED")
        header = re.compile(r"^\s*(\d+)\s+(\d+\.\d+):\s+(\d+)\s+(\S+):\s*(.*)$")
        switch = re.compile(r"^\s*(\d+)\s+(\d+\.\d+):\s+PERF_RECORD_SWITCH(?:_CPU_WIDE)? "
                            r"(IN|OUT)(\s+preempt)?")
        frame = re.compile(r"^\t\s*[0-9a-f]+\s+(.*?)(?:\+0x[0-9a-f]+)?\s+\((.*)\)$")
        frames = None
        for line in text.splitlines():
            if line.startswith("\t"):
                match = frame.match(line)
                if match and frames is not None:
                    dso = match.group(2)
                    frames.append((match.group(1), KERNEL if dso == KERNEL else dso_name(dso)))
            elif (match := switch.match(line)):
                self.switches.append((int(match.group(1)), float(match.group(2)),
                                      "PREEMPTED" if match.group(4) else match.group(3)))
                frames = None
            elif (match := header.match(line)):
                tid, at, period = int(match.group(1)), float(match.group(2)), int(match.group(3))
                frames = []
                if match.group(4).startswith("sched:sched_switch"):
                    state = re.search(r"prev_state=(\S+)", match.group(5))
                    self.leaving.append((tid, at, state.group(1) if state else "?", frames))
                else:
                    self.samples.append((tid, at, period, frames))
        self.samples = [sample for sample in self.samples if sample[3]]

    def cpu(self, tids, start, end):
        """Processor time of the threads between the two moments, by stage."""
        spent = collections.Counter()
        for tid, at, period, frames in self.samples:
            if tid in tids and start < at <= end:
                spent[stage_of(frames, bool(tids & self.decoding))] += period / 1e9
        return spent

    def off_cpu(self, tid, start, end):
        """The time the thread spent off the processor between the two moments, by reason:
        from each switch away to the next switch back."""
        waited = collections.Counter()
        leaving = sorted((at, state, frames) for t, at, state, frames in self.leaving if t == tid)
        switches = sorted((at, kind) for t, at, kind in self.switches if t == tid)
        out_at = preempted = None
        for at, kind in switches:
            if kind != "IN":
                out_at, preempted = at, kind == "PREEMPTED"
            elif out_at is not None:
                a, b = max(out_at, start), min(at, end)
                if b > a:
                    if preempted:
                        why = why_waiting("R", [])
                    else:
                        # The switch's own sample, taken just before it.
                        near = [entry for entry in leaving if abs(entry[0] - out_at) < 1e-3]
                        why = why_waiting(near[-1][1], near[-1][2]) if near else \
                            "off: blocked (no call chain recorded)"
                    waited[why] += b - a
                out_at = None
        return waited


def why_waiting(state, frames):
    if state.startswith("R"):
        return "off: waiting for a processor (preempted)"
    call = next((m.group(1) for symbol, dso in frames if dso == KERNEL
                 and (m := re.match(r"__(?:x64|se)_sys_(\w+)", symbol))), None)
    if call is None:
        fault = any("page_fault" in symbol for symbol, _ in frames)
        return "off: page fault waiting" if fault else f"off: blocked ({state})"
    caller = next((symbol for symbol, dso in frames
                   if dso != KERNEL and not symbol.startswith("[unknown]")
                   and dso in ("velmora", "libQt6Core", "libQt6Gui", "libQt6Widgets",
                               "libQt6XcbQpa", "libQt6DBus", "libxcb", "libfontconfig")), "?")
    return f"off: {call} in {caller}"


def child_of(pid):
    try:
        with open(f"/proc/{pid}/task/{pid}/children") as children:
            found = children.read().split()
    except OSError:
        found = []
    return int(found[0]) if found else None


def record(desktop, screen, view, pieces, program, env, picture, data, frequency):
    """One open under perf; the launch time and the first paint and whole as e2e_open.py
    sees them, in the monotonic clock."""
    started = time.monotonic()
    process = desktop.start_program(
        ["perf", "record", "-q", "-k", "mono", "-e", f"cpu-clock/freq={frequency}/",
         "-e", "sched:sched_switch", "--switch-events", "--call-graph", "dwarf,16384", "-B",
         "-N", "-o", data, "--", program, picture.path],
        env)
    watched = Round(desktop, screen, view, pieces, 0.002)
    try:
        watched.watch(process, started)
        velmora = child_of(process.pid)
        if velmora:
            os.kill(velmora, signal.SIGTERM)
        process.wait(300)
    finally:
        desktop.end_program(process)
    return started, started + watched.first, started + watched.whole


def stages(data, started, first, whole):
    script = subprocess.run(["perf", "script", "-i", data, "-F",
                             "tid,time,event,period,trace,ip,sym,dso", "--ns", "--no-inline",
                             "--show-switch-events"], capture_output=True, text=True,
                            check=True).stdout
    run = Recording(script)
    if not run.samples:
        raise RuntimeError("perf recorded no samples")
    # The main thread's id is the process's, the lowest.
    main_thread = min(tid for tid, *_ in run.samples)
    # A large PNG is decoded on two threads, one inflating and one unfiltering.
    decoders = collections.Counter(tid for tid, _, _, frames in run.samples if decodes(frames))
    most = decoders.most_common(1)[0][1]
    run.decoding = {tid for tid, count in decoders.items() if count >= most // 10}
    times = [at for tid, at, _, _ in run.samples if tid in run.decoding]
    start, end = min(times), max(times)
    exec_at = min(at for tid, at, _, _ in run.samples if tid == main_thread)
    total = whole - exec_at

    lines = [f"  {'from the launch to the whole picture seen':60} {(whole - started) * 1e3:7.0f} ms",
             f"  {'perf starting the program (not counted)':60} "
             f"{(exec_at - started) * 1e3:7.0f} ms",
             f"  {'from exec to the whole picture seen':60} {total * 1e3:7.0f} ms  100 %",
             f"  {'of it, from exec to the first paint':60} {(first - exec_at) * 1e3:7.0f} ms"]
    spans = [("program start-up, until decoding starts (main thread)", exec_at, start,
              main_thread)]
    for number, tid in enumerate(sorted(run.decoding), 1):
        own = [at for t, at, _, _ in run.samples if t == tid]
        spans.append((f"decoding thread {number} of {len(run.decoding)}", min(own), max(own), tid))
    spans.append(("hand-over and painting the whole (main thread)", end, whole, main_thread))
    for label, a, b, tid in spans:
        lines.append(f"  {label:60} {(b - a) * 1e3:7.0f} ms {(b - a) / total * 100:5.1f} %")
        parts = run.cpu({tid}, a, b) + run.off_cpu(tid, a, b)
        shown = sum(parts.values())
        for stage, seconds in parts.most_common():
            if seconds < 0.002 and seconds < 0.01 * (b - a):
                continue
            lines.append(f"      {stage:56} {seconds * 1e3:7.0f} ms {seconds / total * 100:5.1f} %")
        rest = (b - a) - shown
        lines.append(f"      {'(smaller items, and what no sample or switch shows)':56} "
                     f"{rest * 1e3:7.0f} ms {rest / total * 100:5.1f} %")
    others = sum(run.cpu({tid for tid, *_ in run.samples} - {main_thread} - run.decoding,
                         exec_at, whole).values())
    lines.append(f"  {'processor time of the other threads meanwhile':60} {others * 1e3:7.0f} ms")
    return "\n".join(lines)


def decoders_alone(path, tool, rounds):
    out = subprocess.run([tool, path, str(rounds)], capture_output=True, text=True,
                         check=True).stdout
    code = ("import sys, time; from PIL import Image; Image.MAX_IMAGE_PIXELS = None; times = []\n"
            "for _ in range(int(sys.argv[2])):\n"
            "    t = time.monotonic(); Image.open(sys.argv[1]).load(); "
            "times.append(time.monotonic() - t)\n"
            "times.sort(); print(f'{times[len(times) // 2] * 1e3:.1f} ms ({times[0] * 1e3:.1f})')")
    pil = subprocess.run([sys.executable, "-c", code, path, str(rounds)], capture_output=True,
                         text=True, check=True).stdout.strip()
    return out + f"{'PIL decoding the file (Image.open().load())':48} {pil:>11}\n"


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("program", nargs="?",
                        default=os.path.join(here, "..", "build", "rel", "bin", "velmora"))
    parser.add_argument("--pictures", default="large,photo")
    parser.add_argument("--frequency", type=int, default=1000, help="samples a second")
    parser.add_argument("--rounds", type=int, default=3, help="rounds of the decoders alone")
    parser.add_argument("--keep", metavar="FOLDER",
                        help="keep perf's recordings there, one perf-KEY.data a picture")
    options = parser.parse_args()
    program = os.path.abspath(options.program)
    env = {"QT_QPA_PLATFORM": "xcb"}
    if not shutil.which("perf") or not shutil.which("cc"):
        sys.exit("needs perf (linux-perf) and cc")

    work = tempfile.mkdtemp(prefix="velmora-stages-")
    keep = os.path.abspath(options.keep) if options.keep else work
    tool = os.path.join(work, "decode_alone")
    if subprocess.run(["cc", "-O2", os.path.join(here, "decode_alone.c"), "-o", tool, "-lpng",
                       "-ljpeg", "-lz"]).returncode != 0:
        shutil.rmtree(work, ignore_errors=True)
        sys.exit("cannot build decode_alone.c: needs libpng-dev, libjpeg-dev and zlib1g-dev")
    pictures = [PICTURES[key]() for key in options.pictures.split(",")]
    try:
        with Desktop() as desktop:
            screen = Screen(desktop.display)
            try:
                for index, picture in enumerate(pictures, 1):
                    picture.make(work, index)
                    view, pixels, tolerance = learn_view(desktop, program, env, picture)
                    pieces = view.pieces(pixels, tolerance)
                    data = os.path.join(keep, f"perf-{picture.key}.data")
                    started, first, whole = record(desktop, screen, view, pieces, program, env,
                                                   picture, data, options.frequency)
                    print(f"{picture.label} ({os.path.getsize(picture.path) / 2**20:.1f} MiB), "
                          f"one open under perf at {options.frequency} samples a second; "
                          "processor time and share of exec to the whole picture seen:")
                    print(stages(data, started, first, whole))
                    print(f"the decoders alone, {options.rounds} rounds, median (least):")
                    print(decoders_alone(picture.path, tool, options.rounds), flush=True)
                    os.remove(picture.path)
            finally:
                screen.close()
    finally:
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
