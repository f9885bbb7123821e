"""Translation statuses with a real pair of files: open an English Source and
its German translation through the file dialogs, find the marks beside the
right lines and the counts a screen reader reads, jump between the marked
lines with Ctrl+J and Ctrl+Shift+J, and translate a line to take its mark
away. Leaves statuses.png, the window with its marks."""

import os
import shutil
import tempfile
import unittest

import harness
import test_files

FIXTURES = os.path.join(os.path.dirname(os.path.abspath(__file__)), "fixtures", "pair")

UNTRANSLATED = (0xE6, 0x9F, 0x00)
MISSING = (0x56, 0xB4, 0xE9)
UNKNOWN = (0x99, 0x99, 0x99)
DUPLICATE = (0xD5, 0x5E, 0x00)
MISMATCHED = (0xCC, 0x79, 0xA7)

# de.lan line by line, as the Source en.lan judges it; None: no mark.
DESTINATION_MARKS = [None, UNTRANSLATED, None, None, DUPLICATE, MISMATCHED, None,
                     UNTRANSLATED, UNKNOWN, UNTRANSLATED]
# en.lan: its "Help.About" (line 7) is not in de.lan.
SOURCE_MARKS = [None] * 7 + [MISSING, None]


class StatusesTest(unittest.TestCase):

    def setUp(self):
        self.folder = tempfile.mkdtemp(prefix="vek-e2e-statuses-")
        for name in ("en.lan", "de.lan"):
            shutil.copyfile(os.path.join(FIXTURES, name), os.path.join(self.folder, name))

    def tearDown(self):
        shutil.rmtree(self.folder, ignore_errors=True)

    def test_marks_counts_and_the_next_line_to_translate(self):
        with harness.App(extra_env={"LC_ALL": "C.UTF-8"}) as app:
            test_files.FilesTest.open_pair(app, os.path.join(self.folder, "en.lan"), os.path.join(self.folder, "de.lan"))

            source = app.find("Source", "text")
            destination = app.find("Destination", "text")
            app.wait_until(lambda: destination.description ==
                           "1 duplicate, 1 unknown, 3 untranslated, 1 mismatched",
                           "the Destination's counts")
            self.assertEqual(source.description, "1 missing")

            app.wait_until(lambda: self.marks(app, destination) == DESTINATION_MARKS,
                           "the Destination's marks")
            self.assertEqual(self.marks(app, source), SOURCE_MARKS)
            app.save_window_image(os.path.join(harness.output_dir(), "statuses.png"))

            # Ctrl+J from the top: each marked line's text in turn, then around.
            text = app.text_of(destination)
            lines = text.split("\n")
            starts = [sum(len(line) + 1 for line in lines[:i]) for i in range(len(lines))]
            def text_start(number):
                line = lines[number]
                second = line.find(";", line.find(";") + 1)
                return starts[number] + (second + 1 if second >= 0 else len(line))
            def text_field(number):
                """The text field of a line as (start, end)."""
                start = text_start(number)
                third = lines[number].find(";", start - starts[number])
                return start, starts[number] + (third if third >= 0 else len(lines[number]))
            marked = [i for i, mark in enumerate(DESTINATION_MARKS) if mark]

            app.click_on(destination)
            app.key("ctrl+Home")
            app.wait_until(lambda: self.caret(destination) == 0, "the caret at the start")
            for number in marked + marked[:1]:
                app.key("ctrl+j")
                app.wait_until(lambda: self.selection(destination) == text_field(number),
                               "the text of line %d selected" % number)
            app.key("ctrl+shift+j")
            app.wait_until(lambda: self.selection(destination) == text_field(marked[-1]),
                           "the text selected back around the start")
            self.assertEqual(app.text_of(destination), text, "Ctrl+J typed nothing")

            # Translate the first untranslated line: Ctrl+J selected its text,
            # typing replaces it, and its mark goes at once.
            app.key("ctrl+Home", "ctrl+j")
            app.wait_until(lambda: self.selection(destination) == text_field(1), "the text of line 1 selected")
            app.type_text("Datei \u00f6ffnen")
            app.wait_until(lambda: app.text_of(destination).split("\n")[1].startswith(
                           ";Menu.Open;Datei \u00f6ffnen;Toolbar "), "the text replaced")
            app.wait_until(lambda: destination.description ==
                           "1 duplicate, 1 unknown, 2 untranslated, 1 mismatched",
                           "one untranslated line fewer")
            app.wait_until(lambda: self.marks(app, destination)[1] is None, "the line's mark gone")

    def test_placeholders_in_prose(self):
        """A percent sign after a number and doubled braces are no placeholders:
        "100%ige" leaves its line unmarked, while a translation that made "{{0}}"
        into "{0}" has a placeholder its Source lacks."""
        source = os.path.join(self.folder, "prose-en.lan")
        destination = os.path.join(self.folder, "prose-de.lan")
        with open(source, "wb") as file:
            file.write(b";Safety;100% safe;Info\r\n;Braces;Type {{0}} here;Info\r\n"
                       b";Sale;50% off today;Info\r\n")
        with open(destination, "wb") as file:
            file.write(b";Safety;100%ige Sicherheit;Info\r\n;Braces;Tippe {0} hier;Info\r\n"
                       b";Sale;50%off heute;Info\r\n")
        with harness.App(extra_env={"LC_ALL": "C.UTF-8"}) as app:
            test_files.FilesTest.open_pair(app, source, destination)
            pane = app.find("Destination", "text")
            app.wait_until(lambda: pane.description == "1 mismatched", "one mismatched line")
            app.wait_until(lambda: self.marks(app, pane) == [None, MISMATCHED, None], "the mark of the braces")

    @staticmethod
    def caret(accessible):
        return accessible.queryText().caretOffset

    @staticmethod
    def selection(accessible):
        """The selected stretch as (start, end), or the caret as (c, c)."""
        text = accessible.queryText()
        if text.getNSelections() == 0:
            return text.caretOffset, text.caretOffset
        start, end = text.getSelection(0)
        return start, end

    @staticmethod
    def marks(app, pane):
        """The colour in the strip beside each line of the pane, None where
        it shows the pane's background."""
        import pyatspi
        shot = app.screenshot()
        x, _, _, _ = app.extents(pane)
        text = pane.queryText()
        content = text.getText(0, text.characterCount)
        # Qt tells the place of the first character only; the lines are
        # short, one text line each, and as high as it.
        _, top, _, height = text.getCharacterExtents(0, pyatspi.DESKTOP_COORDS)
        # The empty line after the last line end is left out.
        count = len(content.split("\n")) - 1
        # Inside the frame, in the middle of the 5-pixel strip.
        colours = [shot.pixel(x + 4, top + i * height + height // 2) for i in range(count)]
        known = {UNTRANSLATED, MISSING, UNKNOWN, DUPLICATE, MISMATCHED}
        return [colour if colour in known else None for colour in colours]


if __name__ == "__main__":
    harness.main()
