"""The quality checks with a real pair of files: F8 lists each line that
fails a check as a Warning with the check's reason, counts it beside the
other statuses, and a check switched off in the group "Checks" leaves the
rows, the counts and the pane's description alike."""

import os
import shutil
import tempfile
import unittest

import harness
import test_files
import test_worklist

FIXTURES = os.path.join(os.path.dirname(os.path.abspath(__file__)), "fixtures", "checks")

ROWS = [
    ["1", "Destination", "Menu.Preferences", "Warning",
     "Accelerator: the Source has \u201c&P\u201d, the translation none", "Einstellungen"],
    ["2", "Destination", "Dialog.Fonts", "Warning",
     "End punctuation: the Source ends with no punctuation, the translation with an exclamation mark",
     "Keine Schriftarten gefunden!"],
    ["3", "Destination", "Dialog.Mode", "Warning",
     "End punctuation: the Source ends with no punctuation, the translation with a colon", "Darstellungsmodus:"],
    ["4", "Destination", "Menu.Open", "Warning", "Inconsistent: line 6 translates the same Source text otherwise",
     "\u00d6ffnen"],
    ["6", "Destination", "File.Open", "Warning", "Inconsistent: line 4 translates the same Source text otherwise",
     "Aufmachen"],
]


class ChecksTest(unittest.TestCase):

    def setUp(self):
        self.folder = tempfile.mkdtemp(prefix="vek-e2e-checks-")
        for name in ("en.lan", "de.lan"):
            shutil.copyfile(os.path.join(FIXTURES, name), os.path.join(self.folder, name))

    def tearDown(self):
        shutil.rmtree(self.folder, ignore_errors=True)

    def test_a_checks_reason_in_the_work_list(self):
        rows = test_worklist.WorkListTest.rows
        with harness.App(extra_env={"LC_ALL": "C.UTF-8"}) as app:
            test_files.FilesTest.open_pair(app, os.path.join(self.folder, "en.lan"), os.path.join(self.folder, "de.lan"))
            destination = app.find("Destination", "text")
            app.wait_until(lambda: destination.description == "5 warning", "the Destination's counts")

            app.click_on(destination)
            app.key("F8")
            work = app.find_top_level(name="Work list")
            progress = app.find(role="label", within=work)
            # A text that stays the same in every language ("A4") is translated.
            app.wait_until(lambda: progress.name == "7 of 7 lines translated (100%), 0 words left",
                           "the progress line")
            table = app.find("Marked lines", "table", within=work)
            app.wait_until(lambda: rows(table) == ROWS, "one row per line that fails a check")
            app.find("Warning (5)", "check box", within=work)

            # Accelerators not checked for the session: the row, the count and the description follow.
            accelerator = app.find("Accelerator", "check box", within=work)
            app.click_on(accelerator)
            app.wait_until(lambda: rows(table) == ROWS[1:], "the accelerator's row gone")
            app.find("Warning (4)", "check box", within=work)
            app.wait_until(lambda: destination.description == "4 warning", "the description without it")
            app.click_on(accelerator)
            app.wait_until(lambda: rows(table) == ROWS, "the accelerator's row back")


if __name__ == "__main__":
    harness.main()
