"""Suggestions with a real pair and a memory file: F9 shows the window, which
lists a similar line of the pair for the untranslated line at the caret, the
differing word in brackets for a screen reader; a memory file added through
the two file dialogs adds its suggestions, best first; Ctrl+1 in the
Destination writes the first into the line, Ctrl+Z takes it back, "Remove"
takes the memory away again, and F9 hides the window."""

import os
import shutil
import tempfile
import unittest

import harness
import test_files

FIXTURES = os.path.join(os.path.dirname(os.path.abspath(__file__)), "fixtures", "suggest")

FROM_THE_PAIR = ["75%", "Open the selected [file]", "Datei oeffnen", "this file, line 1"]
FROM_THE_MEMORY = [
    ["100%", "Open the selected files", "Die ausgewaehlten Dateien oeffnen", "old-de.lan, line 2"],
    FROM_THE_PAIR,
    ["75%", "Open [all] selected files", "Alle ausgewaehlten Dateien oeffnen", "old-de.lan, line 1"],
]


class SuggestTest(unittest.TestCase):

    def setUp(self):
        self.folder = tempfile.mkdtemp(prefix="vek-e2e-suggest-")
        for name in ("en.lan", "de.lan", "old-en.lan", "old-de.lan"):
            shutil.copyfile(os.path.join(FIXTURES, name), os.path.join(self.folder, name))

    def tearDown(self):
        shutil.rmtree(self.folder, ignore_errors=True)

    def test_suggestions_from_the_pair_and_a_memory_file(self):
        with harness.App(extra_env={"LC_ALL": "C.UTF-8"}) as app:
            test_files.FilesTest.open_pair(app, os.path.join(self.folder, "en.lan"),
                                           os.path.join(self.folder, "de.lan"))
            destination = app.find("Destination", "text")
            app.wait_until(lambda: app.text_of(destination).startswith(";Menu.Open;Datei"), "the Destination")
            loaded = app.text_of(destination)
            app.click_on(destination)
            app.wait_until(lambda: app.has_state(destination, "focused"), "the Destination focused")
            app.key("ctrl+Home", "Down")

            app.key("F9")
            window = app.find_top_level(name="Suggestions")
            table = app.find("Suggestions", "table", within=window)
            app.wait_until(lambda: self.rows(table) == [FROM_THE_PAIR], "the pair's suggestion")

            app.click_on(app.find("Add a memory\u2026", "push button", within=window))
            test_files.FilesTest.choose_file(app, "Memory Source", os.path.join(self.folder, "old-en.lan"))
            test_files.FilesTest.choose_file(app, "Memory translation", os.path.join(self.folder, "old-de.lan"))
            app.find("old-de.lan (2 translations)", within=window)
            app.wait_until(lambda: self.rows(table) == FROM_THE_MEMORY, "the memory's suggestions first")

            # Back in the Destination, where the caret was.
            app.focus_window()
            app.wait_until(lambda: app.has_state(destination, "focused"), "the Destination focused again")
            app.key("ctrl+1")
            written = loaded.replace(";Menu.OpenAll;Open the selected files;",
                                     ";Menu.OpenAll;Die ausgewaehlten Dateien oeffnen;")
            app.wait_until(lambda: app.text_of(destination) == written, "the first suggestion written")
            app.key("ctrl+z")
            app.wait_until(lambda: app.text_of(destination) == loaded, "the line as it was after one Ctrl+Z")
            # The caret stays in the line, whose suggestions come back.
            app.wait_until(lambda: self.rows(table) == FROM_THE_MEMORY, "the line's suggestions again")

            app.click_on(app.find("Remove", "push button", within=window))
            app.wait_until(lambda: app.find_now("old-de.lan (2 translations)", within=window) is None,
                           "the memory file gone")
            app.wait_until(lambda: self.rows(table) == [FROM_THE_PAIR], "the pair's suggestion alone")

            app.focus_window()
            app.key("F9")
            app.wait_until(lambda: not app.has_state(window, "showing"), "the window hidden")

    @staticmethod
    def rows(table):
        cells = table.queryTable()
        rows = []
        for row in range(cells.nRows):
            names = [cells.getAccessibleAt(row, column).name for column in range(cells.nColumns)]
            while names and not names[-1]:
                names.pop()
            rows.append(names)
        return rows


if __name__ == "__main__":
    harness.main()
