"""The panes' characters as a magnifier or a screen reader finds them through
AT-SPI: the extents of each character against where the program draws it
(a click there puts the caret in front of it; the screenshot shows ink
inside it), on several lines, on the second row of a wrapped line and in a
scrolled pane; and the character under a point."""

import unittest

import harness

# Lines of different lengths; line 2 wraps in the pane, and there are more
# lines than the pane shows.
LINES = [";Key%d;%s;info" % (i, ("word " * 70).strip() if i == 2 else "x" * (3 + 7 * (i % 5)))
         for i in range(40)]
TEXT = "\n".join(LINES)


def offset_of(line, column):
    return sum(len(text) + 1 for text in LINES[:line]) + column


class AccessibleTextTest(unittest.TestCase):

    def setUp(self):
        import pyatspi
        self.coords = pyatspi.DESKTOP_COORDS

    def extents(self, offset):
        return tuple(self.text.getCharacterExtents(offset, self.coords))

    def has_ink(self, shot, offset):
        x, y, width, height = self.extents(offset)
        _, py, _, _ = self.app.extents(self.pane)
        background = shot.pixel(x + width // 2, y - 1 if y - 1 > py else y + height)
        return any(shot.pixel(x + dx, y + dy) != background for dx in range(width) for dy in range(height))

    def screenshot_showing(self, offset):
        """A screenshot taken once the pane has drawn the character at offset."""
        def shot():
            taken = self.app.screenshot()
            return taken if self.has_ink(taken, offset) else None
        return self.app.wait_until(shot, "the pane drawn with offset %d in it" % offset)

    def assert_drawn_at(self, offset, shot):
        """The character's extents lie inside the pane, hold ink of the
        character, find the character again, and a click on their left part
        puts the caret in front of it."""
        x, y, width, height = self.extents(offset)
        where = "offset %d (%r) at %s" % (offset, TEXT[offset], (x, y, width, height))
        px, py, pw, ph = self.app.extents(self.pane)
        self.assertTrue(width > 0 and height > 0, where)
        self.assertTrue(px <= x and x + width <= px + pw and py <= y and y + height <= py + ph, where)
        self.assertTrue(self.has_ink(shot, offset), where + ": no ink")
        self.assertEqual(self.text.getOffsetAtPoint(x + width // 2, y + height // 2, self.coords), offset, where)
        self.app.click(x + max(1, width // 4), y + height // 2)
        self.app.wait_until(lambda: self.text.caretOffset == offset,
                            where + ": the caret after a click there (it is at %d)" % self.text.caretOffset)
        # The caret's place, which a magnifier follows, is the character's.
        self.assertEqual(self.extents(self.text.caretOffset)[:2], (x, y), where)
        return x, y, width, height

    def test_characters_where_they_are_drawn(self):
        with harness.App() as app:
            self.app = app
            self.pane = app.find("Source", "text")
            self.pane.queryEditableText().setTextContents(TEXT)
            self.text = self.pane.queryText()
            app.wait_until(lambda: self.text.characterCount == len(TEXT), "the text in the Source pane")

            # Several lines, each below the one before.
            shot = self.screenshot_showing(offset_of(5, 20))
            tops = []
            for line, column in ((0, 1), (0, 9), (1, 6), (3, 12), (4, 2), (5, 20)):
                tops.append(self.assert_drawn_at(offset_of(line, column), shot)[1])
            self.assertEqual(tops[0], tops[1])
            self.assertTrue(tops[1] < tops[2] < tops[3] < tops[4] < tops[5], tops)

            # The wrapped line goes on below its first row, from the left.
            first = self.extents(offset_of(2, 0))
            wrap = next((column for column in range(len(LINES[2]))
                         if self.extents(offset_of(2, column))[1] != first[1]), None)
            self.assertIsNotNone(wrap, "line 2 wraps")
            last_word = LINES[2].rindex("d", 0, wrap)  # the row ends with a space
            end_of_row = self.assert_drawn_at(offset_of(2, last_word), shot)
            second = self.assert_drawn_at(offset_of(2, wrap), shot)
            self.assertEqual(end_of_row[1], first[1])
            self.assertTrue(second[1] >= first[1] + first[3], (first, second))
            self.assertTrue(second[0] < end_of_row[0], (second, end_of_row))

            # Scrolled to the end: the last lines are where they are drawn,
            # the first ones above the pane.
            app.key("ctrl+End")
            _, pane_y, _, _ = app.extents(self.pane)
            app.wait_until(lambda: self.extents(0)[1] < pane_y, "the first line above the scrolled pane")
            shot = self.screenshot_showing(offset_of(39, 3))
            for line, column in ((39, 3), (38, 8), (36, 14)):
                self.assert_drawn_at(offset_of(line, column), shot)

            # No character beside the text: left of it and after a line's end.
            x, y, width, height = self.extents(offset_of(39, 0))
            self.assertEqual(self.text.getOffsetAtPoint(x - 3, y + height // 2, self.coords), -1)
            x, y, width, height = self.extents(offset_of(39, len(LINES[39]) - 1))
            self.assertEqual(self.text.getOffsetAtPoint(x + width + 30, y + height // 2, self.coords), -1)

    def test_range_extents_of_the_whole_text(self):
        """A range's extents as a screen reader asks them, over all offsets an
        integer holds: the program answers (without the fix the bridge asks
        every offset's rectangle and the call times out), with the rectangle
        that the lines in view cover, in screen and in window coordinates."""
        import pyatspi
        with harness.App() as app:
            self.app = app
            self.pane = app.find("Source", "text")
            self.pane.queryEditableText().setTextContents(TEXT)
            self.text = self.pane.queryText()
            app.wait_until(lambda: self.text.characterCount == len(TEXT), "the text in the Source pane")
            x, y, width, height = tuple(self.text.getRangeExtents(-2 ** 31, 2 ** 31 - 1, self.coords))
            # It holds the first character and the long wrapped line's last row.
            for offset in (0, offset_of(1, 3), offset_of(2, len(LINES[2]) - 1)):
                cx, cy, cw, ch = self.extents(offset)
                self.assertTrue(x <= cx and cx + cw <= x + width and y <= cy and cy + ch <= y + height,
                                (offset, (cx, cy, cw, ch), (x, y, width, height)))
            # One line: from its first character to its last.
            line = tuple(self.text.getRangeExtents(offset_of(1, 0), offset_of(1, len(LINES[1])), self.coords))
            first = self.extents(offset_of(1, 0))
            end = self.extents(offset_of(1, len(LINES[1]) - 1))
            self.assertEqual((line[0], line[1], line[3]), (first[0], first[1], first[3]))
            self.assertEqual(line[0] + line[2], end[0] + end[2])
            # In the window's coordinates: the same rectangle, moved.
            inside = tuple(self.text.getRangeExtents(offset_of(1, 0), offset_of(1, len(LINES[1])),
                                                     pyatspi.WINDOW_COORDS))
            self.assertEqual(inside[2:], line[2:])


if __name__ == "__main__":
    harness.main()
