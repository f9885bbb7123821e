"""A translator's round: open a Source file through the file dialog, fill the
Destination with it, translate one text, save under a new name, and find the
file's bytes on disk as they should be."""

import os
import shutil
import tempfile
import unittest

import harness

FIXTURE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "fixtures", "en.lan")

# en.lan with its line ends made single CRs, the first text translated, and
# the last line's line end made CR LF; the windows-1252 dash (0x96) kept as
# it was.
EXPECTED = (b";Menu.Open;Datei \xf6ffnen;Toolbar \x96 left\r"
            b";Menu.Save;Save;Toolbar \x96 left\r"
            b"\r"
            b";Menu.Quit;Quit;Menu\r\n")


class FilesTest(unittest.TestCase):

    def setUp(self):
        self.folder = tempfile.mkdtemp(prefix="vek-e2e-files-")
        self.source = os.path.join(self.folder, "en.lan")
        self.target = os.path.join(self.folder, "de.lan")
        shutil.copyfile(FIXTURE, self.source)

    def tearDown(self):
        shutil.rmtree(self.folder, ignore_errors=True)

    def test_open_fill_translate_save(self):
        # The C locale: windows-1252.
        with harness.App(extra_env={"LC_ALL": "C.UTF-8"}) as app:
            app.click_on(app.find("Open source", "push button"))
            self.choose_file(app, "Open", self.source)

            question = "Would you like to fill the destination textbox with the source text too?"
            self.answer(app, question, "Yes")
            source = app.find("Source", "text")
            destination = app.find("Destination", "text")
            app.wait_until(lambda: "Menu.Quit" in app.text_of(destination), "the filled Destination")
            self.assertIn("Toolbar \u2013 left", app.text_of(source))

            # Select the first text, "Open", and type its translation over it.
            app.click_on(destination)
            app.key("ctrl+Home")
            app.key(*["Right"] * len(";Menu.Open;"))
            app.key(*["shift+Right"] * len("Open"))
            app.type_text("Datei \u00f6ffnen")
            app.wait_until(lambda: app.text_of(destination).startswith(";Menu.Open;Datei \u00f6ffnen;"),
                           "the translation in the Destination pane")

            app.click_on(app.find("Save destination", "push button"))
            self.choose_file(app, "Save As", self.target)
            app.wait_until(lambda: self.saved() == EXPECTED, "the saved file's bytes")
            app.save_window_image(os.path.join(harness.output_dir(), "saved.png"))

    def saved(self):
        try:
            with open(self.target, "rb") as file:
                return file.read()
        except OSError:
            return None

    @staticmethod
    def choose_file(app, title, path):
        """Types the path into the file dialog's name field, as a user would."""
        dialog = app.find_top_level("dialog", title)
        name = app.find(name="File name:", role="text", within=dialog)
        app.click_on(name)
        app.wait_until(lambda: app.has_state(name, "focused"), "the file name field focused")
        app.key("ctrl+a")
        app.type_text(path)
        app.wait_until(lambda: app.text_of(name) == path, "the typed path")
        app.key("Return")
        app.wait_until(lambda: title not in [w.name for w in app.top_levels()],
                       "the file dialog closed")

    @staticmethod
    def answer(app, question, button):
        """Clicks a button of the message box that asks the question."""
        box = app.find_top_level("alert")
        app.find(name=question, within=box)
        app.click_on(app.find(button, "push button", within=box))
        app.wait_until(lambda: all(w.getRoleName() != "alert" for w in app.top_levels()),
                       "the question answered")

    @staticmethod
    def open_pair(app, source, destination):
        """Opens a Source (the fill question answered No), then a Destination,
        through the toolbar and the file dialogs."""
        app.click_on(app.find("Open source", "push button"))
        FilesTest.choose_file(app, "Open", source)
        FilesTest.answer(app, "Would you like to fill the destination textbox with the source text too?", "No")
        app.click_on(app.find("Open destination", "push button"))
        FilesTest.choose_file(app, "Open", destination)


if __name__ == "__main__":
    harness.main()
