# SPDX-FileCopyrightText: 2026 Velmora developers
# SPDX-License-Identifier: GPL-3.0-or-later
"""A private X desktop for driving the real program: Xvfb, Openbox, a session bus with the
accessibility bus behind it, and the person's tools (pointer, keys, screen, clipboard)."""

import ctypes
import os
import re
import shutil
import signal
import subprocess
import tempfile
import time

from PIL import ImageGrab

PR_SET_PDEATHSIG = 1
PR_SET_CHILD_SUBREAPER = 36
TOOLS = ["Xvfb", "openbox", "dbus-daemon", "xdotool", "xclip", "xprop", "xwininfo", "gio"]


def _end_with_the_suite():
    """Run in each started process before it runs its program. A suite killed outright, or
    stopped again while it cleans up, never gets to end what it started: the kernel does it then,
    so that no X server or bus outlives the run."""
    ctypes.CDLL(None, use_errno=True).prctl(PR_SET_PDEATHSIG, signal.SIGTERM, 0, 0, 0)


class SetupError(Exception):
    """The desktop itself could not be brought up: nothing about the program is known."""


def wait_until(what, condition, timeout=10.0, interval=0.05):
    """Returns the first true value of condition(), polling until the seconds run out.

    Raises TimeoutError naming what was awaited. Every wait in the suite goes through here, so
    a slow machine only makes the run slower, never different."""
    deadline = time.monotonic() + timeout
    while True:
        value = condition()
        if value:
            return value
        if time.monotonic() > deadline:
            raise TimeoutError(f"timed out after {timeout:g} s waiting for {what}")
        time.sleep(interval)


def _read_line_from(fd, timeout):
    """Reads one line a starting server writes to an inherited pipe."""
    deadline = time.monotonic() + timeout
    data = b""
    os.set_blocking(fd, False)
    while b"\n" not in data:
        try:
            chunk = os.read(fd, 256)
        except BlockingIOError:
            chunk = None
        if chunk == b"":
            break
        if chunk:
            data += chunk
            continue
        if time.monotonic() > deadline:
            break
        time.sleep(0.02)
    return data.decode().strip()


class Desktop:
    """Starts everything in __enter__ and ends all of it, in reverse order, in __exit__, also
    when a check raised: a CI machine must not keep servers from a failed run."""

    def __init__(self, width=1280, height=800):
        self.size = (width, height)
        self._processes = []
        self._workdir = None
        self.display = None
        self.env = None

    def __enter__(self):
        # The accessibility bus and its registry are started by the session bus and outlive
        # it for a moment; as their subreaper this process, not init, collects them at the end.
        ctypes.CDLL(None, use_errno=True).prctl(PR_SET_CHILD_SUBREAPER, 1, 0, 0, 0)
        missing = [tool for tool in TOOLS if shutil.which(tool) is None]
        if missing:
            raise SetupError("missing tools: " + ", ".join(missing) +
                             " (scripts/install-deps.sh installs them)")
        try:
            self._start()
        except BaseException:
            self.close()
            raise
        return self

    def __exit__(self, *exc):
        self.close()
        return False

    def _spawn(self, args, env, pass_fds=(), cwd=None):
        log = open(os.path.join(self._workdir, os.path.basename(args[0]) + ".log"), "ab")
        process = subprocess.Popen(args, env=env, stdin=subprocess.DEVNULL, stdout=log,
                                   stderr=subprocess.STDOUT, pass_fds=pass_fds, cwd=cwd,
                                   start_new_session=True, preexec_fn=_end_with_the_suite)
        log.close()
        self._processes.append(process)
        return process

    def _start(self):
        self._workdir = tempfile.mkdtemp(prefix="velmora-display-")
        # A runtime folder of our own keeps the accessibility bus's socket, and anything else a
        # desktop program leaves there, apart from any other session on this machine.
        runtime = os.path.join(self._workdir, "runtime")
        os.mkdir(runtime, 0o700)
        env = {key: value for key, value in os.environ.items()
               if not key.startswith(("QT_", "DBUS_", "AT_SPI", "XDG_", "WAYLAND"))}
        env.update(HOME=self._workdir, XDG_RUNTIME_DIR=runtime, XDG_CONFIG_HOME=os.path.join(
            self._workdir, "config"), XDG_CACHE_HOME=os.path.join(self._workdir, "cache"))
        env.pop("DISPLAY", None)

        # Xvfb picks a free display itself and says which on the pipe, so that parallel runs
        # and other developers' servers never collide.
        read_fd, write_fd = os.pipe()
        width, height = self.size
        self._spawn(["Xvfb", "-displayfd", str(write_fd), "-screen", "0",
                     f"{width}x{height}x24", "-nolisten", "tcp", "-noreset"], env,
                    pass_fds=(write_fd,))
        os.close(write_fd)
        number = _read_line_from(read_fd, 20)
        os.close(read_fd)
        if not number.isdigit():
            raise SetupError("Xvfb did not report a display; see " + self._workdir)
        self.display = ":" + number
        env["DISPLAY"] = self.display

        # The session bus stays a child of ours (no --fork) so that it ends with the run; the
        # accessibility bus launcher it activates ends when it does.
        read_fd, write_fd = os.pipe()
        self._spawn(["dbus-daemon", "--session", "--nofork", "--nopidfile",
                     f"--print-address={write_fd}"], env, pass_fds=(write_fd,))
        os.close(write_fd)
        address = _read_line_from(read_fd, 20)
        os.close(read_fd)
        if not address:
            raise SetupError("the session bus did not start")
        env["DBUS_SESSION_BUS_ADDRESS"] = address
        self.env = env

        self._spawn(["openbox", "--sm-disable"], env)
        # A window mapped while the window manager is still starting may stay unmapped.
        wait_until("Openbox to manage the screen",
                   lambda: "window id" in self.run(["xprop", "-root", "_NET_SUPPORTING_WM_CHECK"],
                                                   check=False), timeout=20)

    def close(self):
        for process in reversed(self._processes):
            self._end(process)
        self._processes.clear()
        self._collect_orphans()
        if self._workdir:
            shutil.rmtree(self._workdir, ignore_errors=True)
            self._workdir = None

    @staticmethod
    def _collect_orphans(timeout=5):
        deadline = time.monotonic() + timeout
        while True:
            try:
                pid, _ = os.waitpid(-1, os.WNOHANG)
            except ChildProcessError:
                return
            if pid == 0:
                if time.monotonic() > deadline:
                    return
                time.sleep(0.05)

    @staticmethod
    def _end(process):
        if process.poll() is not None:
            return
        # Each was started in a session of its own: the signal reaches whatever it started too,
        # such as the accessibility bus under the session bus.
        for sig, grace in ((signal.SIGTERM, 5), (signal.SIGKILL, 5)):
            try:
                os.killpg(process.pid, sig)
            except ProcessLookupError:
                return
            try:
                process.wait(grace)
                return
            except subprocess.TimeoutExpired:
                continue

    def start_program(self, args, extra_env, cwd=None):
        """Starts a program on this desktop; it is ended with the desktop or by end_program."""
        env = dict(self.env)
        env.update(extra_env)
        return self._spawn(args, env, cwd=cwd)

    def end_program(self, process):
        self._end(process)
        if process in self._processes:
            self._processes.remove(process)

    def log_of(self, name):
        try:
            with open(os.path.join(self._workdir, name + ".log"), errors="replace") as log:
                return log.read()
        except OSError:
            return ""

    # The person's tools.

    def run(self, args, check=True, extra_env=None):
        result = subprocess.run(args, env={**self.env, **(extra_env or {})},
                                stdin=subprocess.DEVNULL, capture_output=True, text=True,
                                timeout=20)
        if check and result.returncode != 0:
            raise RuntimeError(f"{' '.join(args)} failed: {result.stderr.strip()}")
        return result.stdout

    def move_to(self, x, y):
        self.run(["xdotool", "mousemove", str(x), str(y)])

    def click_at(self, x, y, repeat=1):
        self.move_to(x, y)
        self.run(["xdotool", "click", "--repeat", str(repeat), "--delay", "80", "1"])

    def keys(self, *names):
        self.run(["xdotool", "key", "--delay", "60", *names])

    def type_text(self, text):
        self.run(["xdotool", "type", "--delay", "20", text])

    def screenshot(self):
        return ImageGrab.grab(xdisplay=self.display).convert("RGB")

    def clipboard(self):
        result = subprocess.run(["xclip", "-o", "-selection", "clipboard"], env=self.env,
                                stdin=subprocess.DEVNULL, capture_output=True, timeout=20)
        return result.stdout.decode("utf-8", "replace") if result.returncode == 0 else ""

    def windows_named(self, pattern):
        """Visible windows whose title matches the regular expression, of any program."""
        return [int(w) for w in self.run(["xdotool", "search", "--all", "--onlyvisible",
                                          "--name", pattern], check=False).split()]

    def title(self, window):
        return self.run(["xdotool", "getwindowname", str(window)], check=False).strip()

    def windows_of(self, pid, name=None):
        args = ["xdotool", "search", "--all", "--onlyvisible", "--pid", str(pid)]
        if name is not None:
            args += ["--name", "^" + re.escape(name) + "$"]
        return [int(w) for w in self.run(args, check=False).split()]

    def active_window(self):
        out = self.run(["xdotool", "getactivewindow"], check=False).strip()
        return int(out) if out.isdigit() else None

    def activate(self, window):
        self.run(["xdotool", "windowactivate", "--sync", str(window)], check=False)

    def geometry(self, window):
        """The client area's place and size on the screen, in device pixels."""
        info = self.run(["xwininfo", "-id", str(window)])
        value = lambda label: int(re.search(label + r":\s*(-?\d+)", info).group(1))
        return (value("Absolute upper-left X"), value("Absolute upper-left Y"), value("Width"),
                value("Height"))

    def atoms(self, window, prop):
        """The atom names of a window property such as _NET_WM_STATE, as a set."""
        out = self.run(["xprop", "-id", str(window), prop], check=False)
        _, _, values = out.partition("=")
        return {atom.strip() for atom in values.split(",") if atom.strip()}

    def cardinals(self, window, prop):
        out = self.run(["xprop", "-id", str(window), prop], check=False)
        _, _, values = out.partition("=")
        try:
            return [int(v, 0) for v in values.replace(",", " ").split()]
        except ValueError:
            return []
