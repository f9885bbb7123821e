"""Spelling in the Destination under a German locale with Debian's de_DE
dictionary: the red underline under a misspelt word of a text field only, the
context menu's first suggestion and one Ctrl+Z, and Ignore All."""

import ctypes
import os
import unittest

import harness

DICTIONARY = "/usr/share/hunspell/de_DE"
LINE = ";Men\u00fc.Datei;Gr\u00f6\u00dfe \u00fcbersetzen, Dtei Fehlr;Infoo Fehlr"
WRONG = "Fehlr"


def hunspell_suggestions(word):
    """Hunspell's own suggestions for a word, through its C interface."""
    library = ctypes.CDLL("libhunspell-1.7.so.0")
    library.Hunspell_create.restype = ctypes.c_void_p
    library.Hunspell_create.argtypes = [ctypes.c_char_p, ctypes.c_char_p]
    library.Hunspell_suggest.argtypes = [ctypes.c_void_p, ctypes.POINTER(ctypes.POINTER(ctypes.c_char_p)),
                                         ctypes.c_char_p]
    library.Hunspell_free_list.argtypes = [ctypes.c_void_p, ctypes.POINTER(ctypes.POINTER(ctypes.c_char_p)),
                                           ctypes.c_int]
    library.Hunspell_destroy.argtypes = [ctypes.c_void_p]
    handle = library.Hunspell_create((DICTIONARY + ".aff").encode(), (DICTIONARY + ".dic").encode())
    try:
        found = ctypes.POINTER(ctypes.c_char_p)()
        count = library.Hunspell_suggest(handle, ctypes.byref(found), word.encode("utf-8"))
        suggestions = [found[i].decode("utf-8") for i in range(count)]
        library.Hunspell_free_list(handle, ctypes.byref(found), count)
        return suggestions
    finally:
        library.Hunspell_destroy(handle)


@unittest.skipUnless(os.path.exists(DICTIONARY + ".dic"), "hunspell-de-de is not installed")
class SpellingTest(unittest.TestCase):

    def start(self):
        app = harness.App(extra_env={"LC_ALL": "de_DE.UTF-8"})
        app.__enter__()
        self.addCleanup(app.__exit__, None, None, None)
        self.destination = app.find("Destination", "text")
        app.click_on(self.destination)
        app.type_text(LINE)
        app.wait_until(lambda: app.text_of(self.destination) == LINE, "the typed line")
        return app

    def word_box(self, app, word, occurrence=0):
        """(x, y, width, height) on the screen of a word of the Destination."""
        import pyatspi
        text = app.text_of(self.destination)
        start = -1
        for _ in range(occurrence + 1):
            start = text.index(word, start + 1)
        interface = self.destination.queryText()
        x, y, _, height = interface.getCharacterExtents(start, pyatspi.DESKTOP_COORDS)
        last_x, _, last_width, _ = interface.getCharacterExtents(start + len(word) - 1, pyatspi.DESKTOP_COORDS)
        return x, y, last_x + last_width - x, height

    @staticmethod
    def red_pixels(shot, box):
        x, y, width, height = box
        # The underline runs in the lower part of the line and a little below.
        return sum(1 for r, g, b in shot.region(x, y + height // 2, width, height // 2 + 3)
                   if r - g > 60 and r - b > 60)

    def underlined(self, app, word, occurrence=0):
        return self.red_pixels(app.screenshot(), self.word_box(app, word, occurrence)) > 3

    @staticmethod
    def wait_for_menu(app, before, x, y):
        """Waits until a menu covers the screen just below and right of (x, y).
        Qt leaves popup menus out of the accessible tree, so the menu is
        found on the screen and driven by keys."""
        def covered():
            return app.screenshot().region(x + 8, y + 8, 40, 12) != before.region(x + 8, y + 8, 40, 12)
        app.wait_until(covered, "the context menu")

    def choose(self, app, index):
        """Picks the menu's item number `index` (from 0) by keys."""
        app.key(*["Down"] * (index + 1), "Return")

    def test_underline_in_text_fields_only(self):
        app = self.start()
        app.wait_until(lambda: self.underlined(app, WRONG), "the underline under the misspelt word")
        self.assertTrue(self.underlined(app, "Dtei"))
        app.screenshot(os.path.join(harness.output_dir(), "spelling.png"))
        shot = app.screenshot()
        self.assertEqual(self.red_pixels(shot, self.word_box(app, "Gr\u00f6\u00dfe")), 0)
        self.assertEqual(self.red_pixels(shot, self.word_box(app, "\u00fcbersetzen")), 0)
        self.assertEqual(self.red_pixels(shot, self.word_box(app, "Men\u00fc.Datei")), 0)
        self.assertEqual(self.red_pixels(shot, self.word_box(app, "Infoo")), 0)
        self.assertEqual(self.red_pixels(shot, self.word_box(app, WRONG, occurrence=1)), 0)

    def test_first_suggestion_and_one_undo(self):
        app = self.start()
        first = hunspell_suggestions(WRONG)[0]
        x, y, width, height = self.word_box(app, WRONG)
        before = app.screenshot()
        app.click(x + width // 2, y + height // 2, button=3)
        self.wait_for_menu(app, before, x + width // 2, y + height // 2)
        self.choose(app, 0)
        mended = LINE.replace(WRONG, first, 1)
        app.wait_until(lambda: app.text_of(self.destination) == mended, "the first suggestion put in")
        app.key("ctrl+z")
        app.wait_until(lambda: app.text_of(self.destination) == LINE, "the old word back after one Ctrl+Z")

    def test_ignore_all_from_the_menu_key(self):
        app = self.start()
        app.wait_until(lambda: self.underlined(app, WRONG), "the underline under the misspelt word")
        # The caret into the misspelt word: Home, then right to its middle.
        app.key("Home", *["Right"] * (LINE.index(WRONG) + 2))
        x, y, width, height = self.word_box(app, WRONG)
        before = app.screenshot()
        app.key("Menu")
        self.wait_for_menu(app, before, x, y + height // 2)
        # Ignore All comes after the suggestions, six at most.
        self.choose(app, min(6, len(hunspell_suggestions(WRONG))))
        app.wait_until(lambda: not self.underlined(app, WRONG), "no underline under the ignored word")
        self.assertTrue(self.underlined(app, "Dtei"))
        # Typed again, it stays without one.
        app.key("End")
        app.type_text(" Fehlr")
        app.wait_until(lambda: app.text_of(self.destination) == LINE + " Fehlr", "the word typed again")
        self.assertFalse(self.underlined(app, WRONG))


if __name__ == "__main__":
    harness.main()
