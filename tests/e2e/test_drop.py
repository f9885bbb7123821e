"""Files dragged from another program and dropped on the panes, through a
real XDND drag on the X server: the file opens in the pane under the pointer,
and its address never lands in a pane's text."""

import os
import queue
import shutil
import subprocess
import tempfile
import threading
import time
import unittest

import harness

FILL_QUESTION = "Would you like to fill the destination textbox with the source text too?"
CONTENT = b";Menu.Open;Open;Toolbar\r\n;Menu.Quit;Quit;Menu\r\n"
# Where the dragging program's window stands, clear of the language window.
SOURCE_CORNER = (800, 600)
POLL_SECONDS = 0.1


def drag_source_program():
    """The dragging program built with the tests (tests/e2e/drag_source.cpp)."""
    path = os.environ.get("VEK_DRAG_SOURCE") or os.path.join(
        os.path.dirname(harness.options().executable), "tests", "e2e", "drag_source")
    if not os.access(path, os.X_OK):
        raise AssertionError("drag_source is not built: " + path)
    return path


class DragSource:
    """The second program on the App's display, offering `paths` as files."""

    def __init__(self, app, paths):
        self.app = app
        self._lines = queue.Queue()
        env = app.environment()
        # Not on the accessibility bus: the test reads only the language window.
        env.pop("QT_LINUX_ACCESSIBILITY_ALWAYS_ON", None)
        env.update(QT_ACCESSIBILITY="0", NO_AT_BRIDGE="1")
        self._process = subprocess.Popen(
            [drag_source_program(), str(SOURCE_CORNER[0]), str(SOURCE_CORNER[1])] + paths,
            env=env, stdout=subprocess.PIPE, text=True)
        threading.Thread(target=self._read, daemon=True).start()
        self.window_id = app.wait_until(self._window, "the drag source's window")

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()
        return False

    def _read(self):
        for line in self._process.stdout:
            self._lines.put(line.strip())

    def _window(self):
        ids = self.app.xdotool("search", "--onlyvisible", "--name", "^Drag source$",
                               check=False).split()
        return ids[0] if ids else None

    def drag_to(self, x, y):
        """Presses the mouse on the program's window, moves to x, y in
        steps, waits there until the window under the pointer has answered
        with a copy, and releases; returns the action of the drop. The target
        fetches the data after that: the program must stay until the pane
        shows the file."""
        app = self.app
        start_x, start_y = SOURCE_CORNER[0] + 60, SOURCE_CORNER[1] + 40
        app.move_mouse(start_x, start_y)
        app.xdotool("mousedown", "1")
        self.wait_for_report("started")
        steps = 12
        for step in range(1, steps + 1):
            app.move_mouse(start_x + (x - start_x) * step // steps,
                           start_y + (y - start_y) * step // steps)
        # Each move asks the window under the pointer again; the pointer
        # shows what it answers.
        nudge = [1]

        def move_again():
            nudge[0] = -nudge[0]
            app.move_mouse(x + nudge[0], y)
        self.wait_for_report("over copy", move_again)
        app.xdotool("mouseup", "1")
        report = self.wait_for_report(None)
        while report.startswith("over "):
            report = self.wait_for_report(None)
        return report.split(" ", 1)[1]

    def wait_for_report(self, expected, between=None):
        """Reads the program's reports up to `expected` (any one for None)
        and returns it; `between` runs while none has come."""
        deadline = time.monotonic() + harness.WAIT_SECONDS
        while time.monotonic() < deadline:
            try:
                report = self._lines.get(timeout=POLL_SECONDS)
            except queue.Empty:
                if between:
                    between()
                continue
            if expected is None or report == expected:
                return report
        raise AssertionError("the drag source did not report %r" % (expected,))

    def close(self):
        if self._process.poll() is None:
            self._process.terminate()
            try:
                self._process.wait(timeout=10)
            except subprocess.TimeoutExpired:
                self._process.kill()
                self._process.wait()


class DropTest(unittest.TestCase):

    def setUp(self):
        self.folder = tempfile.mkdtemp(prefix="vek-e2e-drop-")
        self.file = os.path.join(self.folder, "de.lan")
        with open(self.file, "wb") as file:
            file.write(CONTENT)

    def tearDown(self):
        shutil.rmtree(self.folder, ignore_errors=True)

    def test_file_dropped_on_the_destination_opens_there(self):
        with harness.App(extra_env={"LC_ALL": "C.UTF-8"}) as app:
            source = app.find("Source", "text")
            destination = app.find("Destination", "text")
            app.click_on(destination)
            app.type_text("old")
            app.wait_until(lambda: app.text_of(destination) == "old", "the typed text")

            with DragSource(app, [self.file]) as dragger:
                x, y, width, height = app.extents(destination)
                self.assertEqual(dragger.drag_to(x + width // 2, y + height // 2), "copy")
                app.wait_until(lambda: "Menu.Quit" in app.text_of(destination), "the opened file")
            self.assertEqual(self.lines(app.text_of(destination)),
                             [";Menu.Open;Open;Toolbar", ";Menu.Quit;Quit;Menu"])
            self.assertEqual(app.text_of(source), "")
            self.assertTrue(all(w.getRoleName() != "alert" for w in app.top_levels()),
                            "nothing is asked")
            # The dragged file is still there: the drop took a copy.
            with open(self.file, "rb") as file:
                self.assertEqual(file.read(), CONTENT)

    def test_file_dropped_on_the_source_opens_there_and_asks_to_fill(self):
        with harness.App(extra_env={"LC_ALL": "C.UTF-8"}) as app:
            source = app.find("Source", "text")
            destination = app.find("Destination", "text")
            with DragSource(app, [self.file]) as dragger:
                x, y, width, height = app.extents(source)
                self.assertEqual(dragger.drag_to(x + width // 2, y + height // 2), "copy")
                # The question comes once the drop has ended.
                box = app.find_top_level("alert")
                app.find(name=FILL_QUESTION, within=box)
                self.assertIn("Menu.Quit", app.text_of(source))
            app.click_on(app.find("Yes", "push button", within=box))
            app.wait_until(lambda: all(w.getRoleName() != "alert" for w in app.top_levels()),
                           "the question answered")
            app.wait_until(lambda: "Menu.Quit" in app.text_of(destination), "the filled Destination")
            expected = [";Menu.Open;Open;Toolbar", ";Menu.Quit;Quit;Menu"]
            self.assertEqual(self.lines(app.text_of(source)), expected)
            self.assertEqual(self.lines(app.text_of(destination)), expected)
            app.save_window_image(os.path.join(harness.output_dir(), "dropped.png"))

    @staticmethod
    def lines(text):
        # The pane's text as AT-SPI gives it, without the empty line the
        # file's last line end leaves.
        lines = text.replace("\r\n", "\n").replace("\r", "\n").split("\n")
        while lines and lines[-1] == "":
            lines.pop()
        return lines


if __name__ == "__main__":
    harness.main()
