"""End-to-end harness: drives the real vek-language under its own Xvfb.

A test script imports this module and ends with ``harness.main()``. The script
then runs inside a private D-Bus session (dbus-run-session) with the AT-SPI
bus, so that it can read the window as a screen reader does. Each test opens
the program with ``with harness.App() as app:``; the App starts a private
Xvfb (on a display that Xvfb picks itself, so tests can run side by side),
starts the program on it, and offers:

    app.find(name, role, description)  an accessible object of the window, waited for
    app.find_top_level(role, name) a message box ("alert"), dialog, tooltip ("tool tip")
    app.extents(acc)               (x, y, width, height) on the screen
    app.click(x, y) / app.click_on(acc) / app.double_click_on(acc)
    app.key("ctrl+End") / app.type_text("abc")
    app.screenshot(path=None)      a Screenshot: .pixel(x, y) -> (r, g, b)
    app.wait_until(condition, what) polls until the condition holds

Run as: /usr/bin/python3 test_x.py --executable build/vek-language
        [--output-dir DIR] [unittest arguments]
"""

import argparse
import ctypes
import os
import shutil
import subprocess
import sys
import tempfile
import time
import unittest
import warnings

SESSION_MARK = "VEK_E2E_IN_SESSION"

# Bounds for waiting on the program; generous, since CI machines can be slow.
# A wait ends as soon as its condition holds.
WAIT_SECONDS = 30.0
POLL_SECONDS = 0.05

_options = None


def _die_with_parent():
    # Xvfb and the program end with the test, even when it is killed.
    PR_SET_PDEATHSIG = 1
    ctypes.CDLL(None, use_errno=True).prctl(PR_SET_PDEATHSIG, 15)


def options():
    """The command line given to the test script."""
    return _options


def output_dir():
    """A folder for screenshots and other files a test leaves behind."""
    path = _options.output_dir or tempfile.mkdtemp(prefix="vek-e2e-")
    os.makedirs(path, exist_ok=True)
    return path


def main():
    """Parses the harness's options and runs the script's unittest tests
    inside a private D-Bus session."""
    global _options
    # pyatspi's own deprecation noise would bury the test's output.
    warnings.filterwarnings("ignore", category=DeprecationWarning)
    warnings.filterwarnings("ignore", category=ImportWarning)
    if os.environ.get(SESSION_MARK) != "1":
        sys.exit(_run_in_own_session())
    parser = argparse.ArgumentParser()
    parser.add_argument("--executable", required=True)
    parser.add_argument("--output-dir")
    _options, rest = parser.parse_known_args()
    _options.executable = os.path.abspath(_options.executable)
    if _options.output_dir:
        _options.output_dir = os.path.abspath(_options.output_dir)
    unittest.main(argv=[sys.argv[0]] + rest, verbosity=2, warnings=False)


def _run_in_own_session():
    """Runs this script again inside a D-Bus session of its own, whose
    AT-SPI bus starts on first use. The bus launcher keeps its socket in
    XDG_RUNTIME_DIR, so each run gets a private one: tests run side by side."""
    runtime_dir = tempfile.mkdtemp(prefix="vek-e2e-session-")
    os.chmod(runtime_dir, 0o700)
    env = dict(os.environ, **{SESSION_MARK: "1", "XDG_RUNTIME_DIR": runtime_dir})
    env.pop("DBUS_SESSION_BUS_ADDRESS", None)
    env.pop("AT_SPI_BUS_ADDRESS", None)
    try:
        return subprocess.call(["dbus-run-session", "--", sys.executable] + sys.argv, env=env,
                               preexec_fn=_die_with_parent)
    finally:
        shutil.rmtree(runtime_dir, ignore_errors=True)


class Screenshot:
    """The whole screen, as read by ImageMagick's import."""

    def __init__(self, width, height, rgb):
        self.width = width
        self.height = height
        self._rgb = rgb

    def pixel(self, x, y):
        offset = 3 * (y * self.width + x)
        return tuple(self._rgb[offset:offset + 3])

    def region(self, x, y, width, height):
        """Every pixel of a rectangle, row by row."""
        return [self.pixel(x + i, y + j) for j in range(height) for i in range(width)]


def _parse_ppm(data):
    # P6 <width> <height> <maxval>, one whitespace each, then the raw bytes.
    fields = []
    pos = 0
    while len(fields) < 4:
        while data[pos:pos + 1].isspace():
            pos += 1
        if data[pos:pos + 1] == b"#":
            pos = data.index(b"\n", pos)
            continue
        end = pos
        while not data[end:end + 1].isspace():
            end += 1
        fields.append(data[pos:end])
        pos = end
    if fields[0] != b"P6" or int(fields[3]) != 255:
        raise ValueError("unexpected screenshot format")
    width, height = int(fields[1]), int(fields[2])
    return Screenshot(width, height, data[pos + 1:pos + 1 + 3 * width * height])


class App:
    """The program on a private X display."""

    def __init__(self, executable=None, screen="1024x768x24", extra_env=None):
        self.executable = executable or _options.executable
        self.screen = screen
        self.extra_env = extra_env or {}
        self._bound = set()
        self.display = None
        self.window_id = None
        self._xvfb = None
        self._program = None
        self.frame = None
        self.application = None

    # -- lifetime -----------------------------------------------------------

    def __enter__(self):
        try:
            self._start_xvfb()
            self._start_program()
            self.wait_for_window()
        except BaseException:
            self.close()
            raise
        return self

    def __exit__(self, *exc):
        self.close()
        return False

    def close(self):
        for process in (self._program, self._xvfb):
            if process and process.poll() is None:
                process.terminate()
                try:
                    process.wait(timeout=10)
                except subprocess.TimeoutExpired:
                    process.kill()
                    process.wait()
        self._program = self._xvfb = None

    def _start_xvfb(self):
        read_end, write_end = os.pipe()
        self._xvfb = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write_end), "-screen", "0", self.screen,
             "-nolisten", "tcp", "-noreset"],
            pass_fds=[write_end], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
            preexec_fn=_die_with_parent)
        os.close(write_end)
        number = b""
        with os.fdopen(read_end, "rb") as pipe:
            while not number.endswith(b"\n"):
                chunk = pipe.read(1)
                if not chunk:
                    raise RuntimeError("Xvfb ended before it told its display")
                number += chunk
        self.display = ":" + number.decode().strip()

    def environment(self):
        """The environment of the program and of the X tools."""
        env = dict(os.environ)
        env.pop("QT_QPA_PLATFORM", None)
        env.update({
            "DISPLAY": self.display,
            "QT_QPA_PLATFORM": "xcb",
            "QT_LINUX_ACCESSIBILITY_ALWAYS_ON": "1",
            "QT_ACCESSIBILITY": "1",
            "NO_AT_BRIDGE": "0",
            "LANG": env.get("LANG", "C.UTF-8"),
        })
        env.update(self.extra_env)
        return env

    def _start_program(self):
        env = self.environment()
        # The AT-SPI bus and registry are up before the program looks for them.
        self._accessibility().Registry.getDesktop(0).childCount
        self._program = subprocess.Popen([self.executable], env=env,
                                         preexec_fn=_die_with_parent)

    def program_running(self):
        return self._program is not None and self._program.poll() is None

    # -- waiting ------------------------------------------------------------

    def wait_until(self, condition, what, seconds=WAIT_SECONDS):
        """Polls `condition` until it returns a true value, which it returns."""
        deadline = time.monotonic() + seconds
        last_error = None
        while True:
            try:
                value = condition()
                if value:
                    return value
            except Exception as error:  # the object may not exist yet
                last_error = error
            if not self.program_running():
                raise AssertionError("the program ended while waiting for " + what)
            if time.monotonic() > deadline:
                detail = " (last error: %r)" % (last_error,) if last_error else ""
                raise AssertionError("timed out waiting for " + what + detail)
            time.sleep(POLL_SECONDS)

    def wait_for_window(self, title="VEK-5 Language"):
        """Waits until the window is mapped and its accessible frame is there."""
        def search():
            result = self.xdotool("search", "--onlyvisible", "--name", "^%s$" % title,
                                  check=False)
            ids = result.split()
            return ids[0] if ids else None
        self.window_id = self.wait_until(search, "the window " + title)
        self.frame = self.wait_until(lambda: self._find_frame(title), "the accessible window")
        return self.window_id

    # -- X tools ------------------------------------------------------------

    def tool_environment(self):
        """The X tools read their arguments as UTF-8 whatever locale the program
        gets: a locale that is not generated here would leave them in C, where
        xdotool refuses every non-ASCII character."""
        env = self.environment()
        env["LC_ALL"] = "C.UTF-8"
        return env

    def run_tool(self, *command, check=True):
        result = subprocess.run(command, env=self.tool_environment(), stdout=subprocess.PIPE,
                                stderr=subprocess.PIPE, check=False)
        if check and result.returncode != 0:
            raise RuntimeError("%s failed: %s" % (" ".join(command),
                                                  result.stderr.decode(errors="replace")))
        return result.stdout

    def xdotool(self, *arguments, check=True):
        return self.run_tool("xdotool", *arguments, check=check).decode()

    def move_mouse(self, x, y):
        self.xdotool("mousemove", "--sync", str(int(x)), str(int(y)))

    def click(self, x, y, button=1, repeat=1):
        self.move_mouse(x, y)
        self.xdotool("click", "--repeat", str(repeat), "--delay", "80", str(button))

    def click_on(self, accessible, repeat=1):
        x, y, width, height = self.extents(accessible)
        self.click(x + width // 2, y + height // 2, repeat=repeat)

    def double_click_on(self, accessible):
        self.click_on(accessible, repeat=2)

    def focus_window(self):
        self.xdotool("windowfocus", "--sync", self.window_id)

    def key(self, *keys):
        """Key presses in xdotool's names: "Return", "ctrl+End", "shift+Right"."""
        self.xdotool("key", "--delay", "30", *keys)

    def type_text(self, text):
        self._bind_characters(text)
        self.xdotool("type", "--delay", "20", text)

    def _bind_characters(self, text):
        """Gives each character of the text that no key types a free key of its
        own, for the whole session. xdotool would bind one for a single key
        press and undo it at once; a busy program reads the keymap after that
        and loses the character ("Datei ffnen")."""
        needed = sorted({c for c in text if ord(c) > 126} - self._bound)
        if not needed:
            return
        free = [line.split()[1] for line in self.run_tool("xmodmap", "-pke").decode().splitlines()
                if line.startswith("keycode") and line.rstrip().endswith("=")]
        for character, keycode in zip(needed, free):
            self.run_tool("xmodmap", "-e", "keycode %s = U%04X" % (keycode, ord(character)))
            self._bound.add(character)

    def window_geometry(self):
        """(x, y, width, height) of the program's window on the screen."""
        values = {}
        for line in self.xdotool("getwindowgeometry", "--shell", self.window_id).split():
            name, _, value = line.partition("=")
            values[name] = int(value) if value.lstrip("-").isdigit() else value
        return values["X"], values["Y"], values["WIDTH"], values["HEIGHT"]

    def resize_window(self, width, height):
        self.xdotool("windowsize", "--sync", self.window_id, str(width), str(height))

    # -- screenshots --------------------------------------------------------

    def screenshot(self, path=None):
        """The whole screen; with a path, also saved there as PNG."""
        data = self.run_tool("import", "-display", self.display, "-window", "root", "-depth", "8", "ppm:-")
        shot = _parse_ppm(data)
        if path:
            self.save_window_image(path)
        return shot

    def save_window_image(self, path):
        """The program's window alone, as PNG."""
        os.makedirs(os.path.dirname(os.path.abspath(path)), exist_ok=True)
        self.run_tool("import", "-display", self.display, "-window", self.window_id, path)

    # -- accessibility ------------------------------------------------------

    def _accessibility(self):
        import pyatspi  # only from Debian's /usr/bin/python3
        return pyatspi

    def _find_frame(self, title):
        pyatspi = self._accessibility()
        desktop = pyatspi.Registry.getDesktop(0)
        for application in desktop:
            # Only this program's own: other programs may show the same title.
            if application is None or application.get_process_id() != self._program.pid:
                continue
            for child in application:
                # Message boxes carry the same title; they are alerts.
                if child is not None and child.name == title and \
                        child.getRoleName() not in ("alert", "dialog"):
                    self.application = application
                    return child
        return None

    def top_levels(self):
        """Every window of the program as accessible objects: the main
        window, message boxes ("alert"), file dialogs ("dialog"), tooltips
        ("tool tip")."""
        return [child for child in self.application if child is not None]

    def find_top_level(self, role=None, name=None):
        """A window of the program by role and name, waited for."""
        def search():
            for window in self.top_levels():
                if (role is None or window.getRoleName() == role) and \
                        (name is None or window.name == name):
                    return window
            return None
        return self.wait_until(search, "a window %r" % ((role, name),))

    def find_now(self, name=None, role=None, description=None, within=None):
        """The first accessible object below `within` (the window) whose
        name, role name ("push button", "check box", "text", "label", ...)
        and description are those given; None matches anything."""
        pyatspi = self._accessibility()

        def matches(acc):
            return acc is not None and all(
                wanted is None or actual() == wanted
                for wanted, actual in ((name, lambda: acc.name), (role, acc.getRoleName),
                                       (description, lambda: acc.description)))
        return pyatspi.findDescendant(within or self.frame, matches)

    def find(self, name=None, role=None, description=None, within=None):
        """Like find_now, waiting until the object exists."""
        return self.wait_until(lambda: self.find_now(name, role, description, within),
                               "the accessible object %r" % ((name, role, description),))

    def find_all(self, predicate, within=None):
        pyatspi = self._accessibility()
        return pyatspi.findAllDescendants(within or self.frame, predicate)

    def extents(self, accessible):
        pyatspi = self._accessibility()
        box = accessible.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
        return box.x, box.y, box.width, box.height

    def has_state(self, accessible, state_name):
        """state_name like "checked", "showing", "focused"."""
        pyatspi = self._accessibility()
        state = getattr(pyatspi, "STATE_" + state_name.upper())
        return accessible.getState().contains(state)

    def text_of(self, accessible):
        text = accessible.queryText()
        return text.getText(0, text.characterCount)
