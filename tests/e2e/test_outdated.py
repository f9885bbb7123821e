"""A Source whose texts were reworded: the work list's "Earlier Source..."
button opens the file the translation was made from through its dialog,
the line translated for the old wording gets a row with the words that
changed in brackets, and typing its new translation settles it."""

import os
import shutil
import tempfile
import unittest

import harness
import test_files
import test_worklist

FIXTURES = os.path.join(os.path.dirname(os.path.abspath(__file__)), "fixtures", "outdated")

OUTDATED = ["2", "Destination", "Status.Done", "Outdated",
            "The Source's text changed from \u201cOpen [the] file\u201d to \u201cOpen [a] file\u201d",
            "Eine Datei laden"]


class OutdatedTest(unittest.TestCase):

    def setUp(self):
        self.folder = tempfile.mkdtemp(prefix="vek-e2e-outdated-")
        for name in ("en.lan", "de.lan", "earlier.lan"):
            shutil.copyfile(os.path.join(FIXTURES, name), os.path.join(self.folder, name))

    def tearDown(self):
        shutil.rmtree(self.folder, ignore_errors=True)

    def test_an_earlier_source_shows_what_was_reworded(self):
        with harness.App(extra_env={"LC_ALL": "C.UTF-8"}) as app:
            test_files.FilesTest.open_pair(app, os.path.join(self.folder, "en.lan"),
                                           os.path.join(self.folder, "de.lan"))
            destination = app.find("Destination", "text")
            app.wait_until(lambda: "Open a file" in app.text_of(app.find("Source", "text")), "the Source loaded")
            app.wait_until(lambda: app.text_of(destination).startswith(";Menu.File;Datei"),
                           "the Destination loaded")
            app.focus_window()
            app.key("F8")
            work = app.find_top_level(name="Work list")
            table = app.find("Marked lines", "table", within=work)
            progress = app.find(role="label", within=work)
            app.wait_until(lambda: test_worklist.WorkListTest.rows(table) == [], "nothing marked")

            app.click_on(app.find("Earlier Source\u2026", "push button", within=work))
            test_files.FilesTest.choose_file(app, "Earlier Source", os.path.join(self.folder, "earlier.lan"))
            app.wait_until(lambda: test_worklist.WorkListTest.rows(table) == [OUTDATED], "the outdated row")
            app.find("Outdated (1)", "check box", within=work)
            app.wait_until(lambda: progress.name == "2 of 3 lines translated (66%), 3 words left",
                           "the outdated line left to translate")
            app.wait_until(lambda: destination.description == "1 outdated", "the Destination's counts")

            # Enter on the row selects the old translation; typing over it settles the line.
            app.click_on(table.queryTable().getAccessibleAt(0, 2))
            app.key("Return")
            app.wait_until(lambda: app.has_state(destination, "focused"), "the Destination focused")
            app.type_text("Fertig")
            app.wait_until(lambda: ";Status.Done;Fertig;" in app.text_of(destination), "the new translation")
            app.wait_until(lambda: test_worklist.WorkListTest.rows(table) == [], "the row gone")
            app.wait_until(lambda: progress.name == "3 of 3 lines translated (100%), 0 words left",
                           "every line translated")
            # Nothing was written beside the files.
            self.assertEqual(sorted(os.listdir(self.folder)), ["de.lan", "earlier.lan", "en.lan"])


if __name__ == "__main__":
    harness.main()
