"""The work list with a real pair of files: F8 shows the progress line and one
row per marked line with its reason; the check boxes and the filter choose
rows; Enter on a row takes the caret to its line, and translating the line
there updates the list and the progress at once. A mark's tooltip tells its
reason, and the lines of the newer kinds of mismatch are marked."""

import os
import shutil
import tempfile
import unittest

import harness
import test_files
import test_statuses

FIXTURES = os.path.join(os.path.dirname(os.path.abspath(__file__)), "fixtures", "worklist")

MISMATCHED = test_statuses.MISMATCHED

ROWS = [
    ["2", "Destination", "Menu.Open", "Untranslated", "The text is the Source's text", "Open a file"],
    ["3", "Destination", "Menu.Save", "Mismatched", "Placeholders differ: %s missing", "Speichern"],
    ["4", "Destination", "Menu.Quit", "Mismatched", "Fields differ: 5 here, 4 in the Source", "Beenden"],
    ["5", "Destination", "Status.Ready", "Mismatched", "Space at the start differs", "Bereit "],
    ["7", "Destination", "Help.Info", "Unknown", "The Source has no line with this keyword", "\u00dcber"],
    ["7", "Source", "Help.About", "Missing", "The Destination has no line with this keyword",
     "About this program"],
]


class WorkListTest(unittest.TestCase):

    def setUp(self):
        self.folder = tempfile.mkdtemp(prefix="vek-e2e-worklist-")
        for name in ("en.lan", "de.lan"):
            shutil.copyfile(os.path.join(FIXTURES, name), os.path.join(self.folder, name))

    def tearDown(self):
        shutil.rmtree(self.folder, ignore_errors=True)

    def test_the_list_of_what_is_left_to_do(self):
        with harness.App(extra_env={"LC_ALL": "C.UTF-8"}) as app:
            test_files.FilesTest.open_pair(app, os.path.join(self.folder, "en.lan"), os.path.join(self.folder, "de.lan"))
            destination = app.find("Destination", "text")
            app.wait_until(lambda: "3 mismatched" in destination.description, "the Destination's counts")

            # The newer kinds of mismatch are marked like the placeholders.
            marks = test_statuses.StatusesTest.marks(app, destination)
            self.assertEqual([marks[i] == MISMATCHED for i in (2, 3, 4)], [True] * 3)

            # A mark's tooltip tells its status and reason (in the active window).
            app.click_on(destination)
            app.wait_until(lambda: app.has_state(destination, "focused"), "the Destination focused")
            x, _, _, _ = app.extents(destination)
            top, height = self.line_place(destination)
            app.move_mouse(x + 4, top + 3 * height + height // 2)
            tip = app.find_top_level("tool tip")
            app.wait_until(lambda: tip.name == "Mismatched: Fields differ: 5 here, 4 in the Source",
                           "the mark's tooltip")
            app.move_mouse(x + 300, top - 40)

            app.key("F8")
            work = app.find_top_level(name="Work list")
            progress = app.find(role="label", within=work)
            app.wait_until(lambda: progress.name == "5 of 7 lines translated (71%), 6 words left",
                           "the progress line")
            table = app.find("Marked lines", "table", within=work)
            app.wait_until(lambda: self.rows(table) == ROWS, "one row per marked line")

            # The check boxes with their counts, and the filter.
            untranslated = app.find("Untranslated (1)", "check box", within=work)
            for name in ("Missing (1)", "Unknown (1)", "Duplicate (0)", "Mismatched (3)"):
                app.find(name, "check box", within=work)
            app.click_on(untranslated)
            app.wait_until(lambda: self.rows(table) == ROWS[1:], "untranslated rows hidden")
            app.click_on(untranslated)
            app.wait_until(lambda: self.rows(table) == ROWS, "untranslated rows back")
            field = app.find("Filter", "text", within=work)
            app.click_on(field)
            app.type_text("menu.")
            app.wait_until(lambda: self.rows(table) == ROWS[:3], "the rows of the menu keywords")
            app.key("ctrl+a", "BackSpace")
            app.wait_until(lambda: self.rows(table) == ROWS, "every row again")

            # Enter on the first row: its text selected in the Destination.
            first = table.queryTable().getAccessibleAt(0, 2)
            app.click_on(first)
            app.key("Return")
            app.wait_until(lambda: app.has_state(destination, "focused"), "the Destination focused")
            text = app.text_of(destination)
            start = text.index("Open a file")
            app.wait_until(lambda: destination.queryText().caretOffset == start + len("Open a file"),
                           "the caret on line 2")
            self.assertEqual(destination.queryText().getSelection(0)[:2], (start, start + len("Open a file")))
            self.assertTrue(app.has_state(work, "showing"), "the list stays open")

            # Typing over the selected text translates the line.
            app.type_text("Datei \u00f6ffnen")
            app.wait_until(lambda: app.text_of(destination).startswith(
                text[:start] + "Datei \u00f6ffnen;Toolbar"), "the translation typed")
            app.wait_until(lambda: self.rows(table) == ROWS[1:], "the row gone at once")
            app.wait_until(lambda: progress.name == "6 of 7 lines translated (85%), 3 words left",
                           "the progress at once")
            app.find("Untranslated (0)", "check box", within=work)

            # A space typed at the end of the text brings a row of a new mismatch.
            app.type_text(" ")
            app.wait_until(lambda: self.rows(table)[0] ==
                           ["2", "Destination", "Menu.Open", "Mismatched", "Space at the end differs",
                            "Datei \u00f6ffnen "], "the row of the new mismatch")

    def test_a_sorted_list_stays_sorted_while_lines_go(self):
        with harness.App(extra_env={"LC_ALL": "C.UTF-8"}) as app:
            test_files.FilesTest.open_pair(app, os.path.join(self.folder, "en.lan"), os.path.join(self.folder, "de.lan"))
            destination = app.find("Destination", "text")
            app.wait_until(lambda: "3 mismatched" in destination.description, "the Destination's counts")
            app.click_on(destination)
            app.wait_until(lambda: app.has_state(destination, "focused"), "the Destination focused")
            app.key("F8")
            work = app.find_top_level(name="Work list")
            table = app.find("Marked lines", "table", within=work)
            app.wait_until(lambda: self.rows(table) == ROWS, "one row per marked line")
            header = table.queryTable().getColumnHeader(5)
            self.assertEqual(header.name, "Text")
            app.click_on(header)
            # By the text in any case, "\u00dc" after the plain letters.
            by_text = [ROWS[5], ROWS[2], ROWS[3], ROWS[0], ROWS[1], ROWS[4]]
            app.wait_until(lambda: self.rows(table) == by_text, "the rows sorted by their text")
            # Lines 3 to 5 of the Destination go: their Source lines are missing now.
            text = app.text_of(destination)
            start = text.index(";Menu.Save")
            end = text.index(";Status.Lines")
            destination.queryEditableText().deleteText(start, end)
            missing = "The Destination has no line with this keyword"
            expected = [
                ["5", "Source", "Status.Ready", "Missing", missing, " Ready "],
                ["7", "Source", "Help.About", "Missing", missing, "About this program"],
                ["2", "Destination", "Menu.Open", "Untranslated", "The text is the Source's text", "Open a file"],
                ["4", "Source", "Menu.Quit", "Missing", missing, "Quit"],
                ["3", "Source", "Menu.Save", "Missing", missing, "Save %s"],
                ["4", "Destination", "Help.Info", "Unknown", "The Source has no line with this keyword",
                 "\u00dcber"],
            ]
            app.wait_until(lambda: self.rows(table) == expected, "the rows still sorted by their text")

    def test_f8_in_the_list_hides_it(self):
        with harness.App(extra_env={"LC_ALL": "C.UTF-8"}) as app:
            app.focus_window()
            app.key("F8")
            app.wait_until(lambda: self.list_shown(app), "the work list shown")
            work = app.find_top_level(name="Work list")
            field = app.find("Filter", "text", within=work)
            app.click_on(field)
            app.wait_until(lambda: app.has_state(field, "focused"), "the filter focused")
            app.key("F8")
            app.wait_until(lambda: not self.list_shown(app), "the work list hidden by F8 in it")
            # The window's F8 shows it again.
            app.focus_window()
            app.key("F8")
            app.wait_until(lambda: self.list_shown(app), "the work list shown again")

    @staticmethod
    def list_shown(app):
        return bool(app.xdotool("search", "--onlyvisible", "--name", "^Work list$", check=False).split())

    @staticmethod
    def line_place(pane):
        import pyatspi
        text = pane.queryText()
        _, top, _, height = text.getCharacterExtents(0, pyatspi.DESKTOP_COORDS)
        return top, height

    @staticmethod
    def rows(table):
        cells = table.queryTable()
        return [[cells.getAccessibleAt(row, column).name for column in range(cells.nColumns)]
                for row in range(cells.nRows)]


if __name__ == "__main__":
    harness.main()
