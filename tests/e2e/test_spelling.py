"""Spelling in the Destination under a German locale with Debian's de_DE
dictionary: the red underline under a misspelt word of a text field only, the
context menu's first suggestion and one Ctrl+Z, and Ignore All; what needs no
change is not marked: accelerators, abbreviations, numbers with a percent
sign, and lines still in the Source's words."""

import ctypes
import os
import unittest

import harness

DICTIONARY = "/usr/share/hunspell/de_DE"
LINE = ";Men\u00fc.Datei;Gr\u00f6\u00dfe \u00fcbersetzen, Dtei Fehlr;Infoo Fehlr"
WRONG = "Fehlr"
PROSE = ";Men\u00fc.Datei;\u00d6&ffnen bzw. die Datei, 100%ige Sicherheit, Nr. 5 Fehlr;Infoo"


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

    def start(self, line=LINE, source=None):
        app = harness.App(extra_env={"LC_ALL": "de_DE.UTF-8"})
        app.__enter__()
        self.addCleanup(app.__exit__, None, None, None)
        self.destination = app.find("Destination", "text")
        if source is not None:
            source_pane = app.find("Source", "text")
            app.click_on(source_pane)
            app.type_text(source)
            app.wait_until(lambda: app.text_of(source_pane) == source, "the typed Source line")
        app.click_on(self.destination)
        app.type_text(line)
        app.wait_until(lambda: app.text_of(self.destination) == line, "the typed line")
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

    def test_prose_that_needs_no_change(self):
        app = self.start(PROSE)
        app.wait_until(lambda: self.underlined(app, WRONG), "the underline under the misspelt word")
        shot = app.screenshot()
        for word in ("\u00d6&ffnen", "bzw.", "100%ige", "Nr."):
            self.assertEqual(self.red_pixels(shot, self.word_box(app, word)), 0, word)

    def test_suggestion_keeps_the_accelerator(self):
        line = ";Men\u00fc.Datei;Die Datei \u00d6&fnen;Infoo"
        app = self.start(line)
        app.wait_until(lambda: self.underlined(app, "\u00d6&fnen"), "the underline under the misspelt word")
        suggestions = hunspell_suggestions("\u00d6fnen")[:6]
        self.assertIn("\u00d6ffnen", suggestions)
        x, y, width, height = self.word_box(app, "\u00d6&fnen")
        before = app.screenshot()
        app.click(x + width // 2, y + height // 2, button=3)
        self.wait_for_menu(app, before, x + width // 2, y + height // 2)
        self.choose(app, suggestions.index("\u00d6ffnen"))
        mended = line.replace("\u00d6&fnen", "\u00d6&ffnen")
        app.wait_until(lambda: app.text_of(self.destination) == mended, "the suggestion with its accelerator")
        app.wait_until(lambda: not self.underlined(app, "\u00d6&ffnen"), "no underline under the right word")

    def test_untranslated_line_is_left_alone_until_changed(self):
        app = self.start(LINE, source=LINE)
        # The Destination line is still the Source's: nothing to mark.
        app.key("Home")
        app.wait_until(lambda: not self.underlined(app, WRONG) and not self.underlined(app, "Dtei"),
                       "no underline on the untranslated line")
        # Changed, it is checked.
        app.key(*["Right"] * LINE.index(";Infoo"))
        app.type_text(" gut")
        changed = LINE.replace(";Infoo", " gut;Infoo")
        app.wait_until(lambda: app.text_of(self.destination) == changed, "the changed line")
        app.wait_until(lambda: self.underlined(app, WRONG) and self.underlined(app, "Dtei"),
                       "the underlines on the changed line")


if __name__ == "__main__":
    harness.main()
