"""Nothing lost by a slip: after a translator has typed into the Destination,
opening a file into it and clearing it are each taken back by one Ctrl+Z, and
the typing before stays in the history. Shift+Enter breaks the line as Enter
does. What is typed right after Ctrl+B is a step of its own, and Ctrl+Y redoes."""

import os
import shutil
import tempfile
import unittest

import harness
import test_files

FIXTURES = os.path.join(os.path.dirname(os.path.abspath(__file__)), "fixtures", "pair")


class UndoTest(unittest.TestCase):

    def setUp(self):
        self.folder = tempfile.mkdtemp(prefix="vek-e2e-undo-")
        shutil.copyfile(os.path.join(FIXTURES, "de.lan"), os.path.join(self.folder, "de.lan"))

    def tearDown(self):
        shutil.rmtree(self.folder, ignore_errors=True)

    def test_one_ctrl_z_after_open_destination_and_after_clear(self):
        with harness.App(extra_env={"LC_ALL": "C.UTF-8"}) as app:
            destination = app.find("Destination", "text")
            app.click_on(destination)
            app.type_text(";Typed;by hand")
            app.key("shift+Return")
            app.type_text(";B;b")
            typed = ";Typed;by hand\n;B;b"
            app.wait_until(lambda: app.text_of(destination) == typed, "two typed lines")

            app.click_on(app.find("Open destination", "push button"))
            test_files.FilesTest.choose_file(app, "Open", os.path.join(self.folder, "de.lan"))
            app.wait_until(lambda: app.text_of(destination).startswith(";Menu.File;Datei;"),
                           "the opened file")
            loaded = app.text_of(destination)

            app.click_on(destination)
            app.key("ctrl+z")
            app.wait_until(lambda: app.text_of(destination) == typed,
                           "the typed lines back after one Ctrl+Z")
            app.key("ctrl+shift+z")
            app.wait_until(lambda: app.text_of(destination) == loaded, "the file again")

            app.click_on(app.find("Clear destination", "push button"))
            test_files.FilesTest.answer(app, "Are you shure to clear the Destination text?", "Yes")
            app.wait_until(lambda: app.text_of(destination) == "", "the cleared pane")
            app.click_on(destination)
            app.key("ctrl+z")
            app.wait_until(lambda: app.text_of(destination) == loaded,
                           "the file back after one Ctrl+Z")
            app.key("ctrl+z")
            app.wait_until(lambda: app.text_of(destination) == typed,
                           "the typed lines, one Ctrl+Z further")
            app.key("ctrl+z")
            app.wait_until(lambda: app.text_of(destination) != typed and
                           typed.startswith(app.text_of(destination)),
                           "the last typing taken back, one Ctrl+Z further")

    def test_typing_after_ctrl_b_is_a_step_of_its_own(self):
        with harness.App(extra_env={"LC_ALL": "C.UTF-8"}) as app:
            source = app.find("Source", "text")
            destination = app.find("Destination", "text")
            app.click_on(source)
            app.type_text("x;A;Open")
            app.wait_until(lambda: app.text_of(source) == "x;A;Open", "the Source line")
            app.click_on(destination)
            app.type_text("x;A;")
            app.wait_until(lambda: app.text_of(destination) == "x;A;", "the Destination line")
            app.key("ctrl+b")
            app.wait_until(lambda: app.text_of(destination) == "x;A;Open", "the Source's text copied")
            app.type_text("z")
            app.wait_until(lambda: app.text_of(destination) == "x;A;Openz", "a character typed after it")
            app.key("ctrl+z")
            app.wait_until(lambda: app.text_of(destination) == "x;A;Open", "the typing taken back alone")
            app.key("ctrl+z")
            app.wait_until(lambda: app.text_of(destination) == "x;A;", "Ctrl+B taken back")
            app.key("ctrl+y")
            app.wait_until(lambda: app.text_of(destination) == "x;A;Open", "Ctrl+B again by Ctrl+Y")
            app.key("ctrl+y")
            app.wait_until(lambda: app.text_of(destination) == "x;A;Openz", "the typing again by Ctrl+Y")


if __name__ == "__main__":
    harness.main()
