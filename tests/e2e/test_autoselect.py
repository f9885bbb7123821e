"""Auto select on a translated pair of files: open an English Source and its
German translation (lines of other lengths, a duplicate, an unknown and a
missing keyword), put Auto select down, and click into the text fields of
both panes. Every click leaves the clicked caret where it was put, and the
other pane comes to the line with the same keyword when it has one."""

import os
import shutil
import tempfile
import unittest

import harness
import test_files

FIXTURES = os.path.join(os.path.dirname(os.path.abspath(__file__)), "fixtures", "pair")


def keyword(line):
    fields = line.split(";")
    return fields[1] if len(fields) > 1 else ""


def line_number(text, offset):
    return text.count("\n", 0, offset)


class AutoSelectTest(unittest.TestCase):

    def setUp(self):
        self.folder = tempfile.mkdtemp(prefix="vek-e2e-autoselect-")
        for name in ("en.lan", "de.lan"):
            shutil.copyfile(os.path.join(FIXTURES, name), os.path.join(self.folder, name))

    def tearDown(self):
        shutil.rmtree(self.folder, ignore_errors=True)

    def test_clicks_bring_the_other_pane_to_the_same_keyword(self):
        with harness.App(extra_env={"LC_ALL": "C.UTF-8"}) as app:
            test_files.FilesTest.open_pair(app, os.path.join(self.folder, "en.lan"), os.path.join(self.folder, "de.lan"))
            source = app.find("Source", "text")
            destination = app.find("Destination", "text")
            app.wait_until(lambda: app.text_of(destination).startswith(";Menu.File;Datei"), "the translation")
            auto_select = app.find("Auto select", "check box")
            app.click_on(auto_select)
            app.wait_until(lambda: app.has_state(auto_select, "checked"), "Auto select down")

            texts = {"Source": app.text_of(source), "Destination": app.text_of(destination)}
            # From line 4 on, the translation's lines stand one line below the
            # Source's of the same keyword; the first seven lines are in view.
            clicks = [(destination, source, n) for n in range(7)] + [(source, destination, n) for n in range(7)]
            for pane, other, number in clicks:
                own, theirs = texts[pane.name], texts[other.name]
                lines = own.split("\n")
                line = lines[number]
                start = sum(len(each) + 1 for each in lines[:number])
                # The second character of the text field.
                offset = start + line.find(";", line.find(";") + 1) + 2
                other_before = self.caret(other)
                self.click_at(app, pane, offset, number)
                what = "%s line %d" % (pane.name, number)
                app.wait_until(lambda: self.caret(pane) == offset, "the clicked caret on " + what)
                wanted = keyword(line)
                other_lines = theirs.split("\n")
                if wanted in [keyword(each) for each in other_lines]:
                    app.wait_until(lambda: keyword(other_lines[line_number(theirs, self.caret(other))]) == wanted,
                                   "the other pane at %s after a click on %s" % (wanted, what))
                else:
                    self.assertEqual(self.caret(other), other_before, "the other pane stayed")
                self.assertEqual(self.caret(pane), offset, "the clicked caret stayed on " + what)

    @staticmethod
    def caret(accessible):
        return accessible.queryText().caretOffset

    @staticmethod
    def click_at(app, pane, offset, number):
        """Clicks on the left edge of the character at offset, on line number
        of the pane; the lines are short, one text line each, and as high as
        the first."""
        import pyatspi
        text = pane.queryText()
        x, _, _, _ = text.getCharacterExtents(offset, pyatspi.DESKTOP_COORDS)
        _, top, _, height = text.getCharacterExtents(0, pyatspi.DESKTOP_COORDS)
        app.click(x + 1, top + number * height + height // 2)


if __name__ == "__main__":
    harness.main()
