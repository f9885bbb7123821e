"""A translation brought in step with a changed Source: open the new English
Source and the old German translation, add the lines the translation lacks
(Shift+F10), remove those the Source dropped (right click), fill a new line
from an identical Source text (Menu key), copy a changed Source text into a
line with Ctrl+B and translate it, save, and find every other line of the
file byte for byte as it was."""

import os
import shutil
import tempfile
import unittest

import harness
import test_files

# The new Source: File.OpenRecent and File.SaveAs are new, File.Close and
# Edit.Cut are gone. CR LF line ends, windows-1252 (0x96 is a dash).
SOURCE = (b";File.New;New;File menu\r\n"
          b";File.Open;Open;File menu\r\n"
          b";File.OpenRecent;Open;Recent files \x96 list\r\n"
          b";File.Save;Save;File menu \x96 top\r\n"
          b";File.SaveAs;Save as %1;File menu\r\n"
          b"\r\n"
          b";Edit.Copy;Copy;Edit menu\r\n"
          b";Edit.Paste;Paste;Edit menu\r\n"
          b";Help.About;About;Help menu\r\n")

# The old translation, as the program saves a file: CR between lines, CR LF
# after the last.
DESTINATION = (b";File.New;Neu;File menu\r"
               b";File.Open;\xd6ffnen;File menu\r"
               b";File.Close;Schlie\xdfen;File menu\r"
               b";File.Save;Speichern;File menu \x96 top\r"
               b"\r"
               b";Edit.Copy;Kopieren;Edit menu\r"
               b";Edit.Paste;;Edit menu\r"
               b";Edit.Cut;Ausschneiden;Edit menu\r"
               b";Help.About;\xdcber;Help menu\r\n")

# Added after the nearest earlier keyword the translation has, the removed
# lines gone, File.OpenRecent filled from File.Open, Edit.Paste translated;
# every other line as it was.
EXPECTED = (b";File.New;Neu;File menu\r"
            b";File.Open;\xd6ffnen;File menu\r"
            b";File.OpenRecent;\xd6ffnen;Recent files \x96 list\r"
            b";File.Save;Speichern;File menu \x96 top\r"
            b";File.SaveAs;Save as %1;File menu\r"
            b"\r"
            b";Edit.Copy;Kopieren;Edit menu\r"
            b";Edit.Paste;Einf\xfcgen;Edit menu\r"
            b";Help.About;\xdcber;Help menu\r\n")


class InStepTest(unittest.TestCase):

    def setUp(self):
        self.folder = tempfile.mkdtemp(prefix="vek-e2e-instep-")
        self.paths = {name: os.path.join(self.folder, name) for name in ("en.lan", "de.lan", "de-new.lan")}
        for name, data in (("en.lan", SOURCE), ("de.lan", DESTINATION)):
            with open(self.paths[name], "wb") as file:
                file.write(data)

    def tearDown(self):
        shutil.rmtree(self.folder, ignore_errors=True)

    def test_update_a_translation_from_a_changed_source(self):
        with harness.App(extra_env={"LC_ALL": "C.UTF-8"}) as app:
            test_files.FilesTest.open_pair(app, self.paths["en.lan"], self.paths["de.lan"])
            source = app.find("Source", "text")
            destination = app.find("Destination", "text")
            app.wait_until(lambda: destination.description == "2 unknown, 1 untranslated", "the old translation's counts")
            self.assertEqual(source.description, "2 missing")

            # Add, from Shift+F10 at the caret.
            app.click_on(destination)
            app.key("ctrl+Home")
            self.open_menu(app, lambda: app.key("shift+F10"))
            app.key("a")
            app.wait_until(lambda: destination.description == "2 unknown, 3 untranslated", "the added lines' counts")
            self.assertEqual(source.description, "")
            lines = app.text_of(destination).split("\n")
            self.assertEqual(lines[2], ";File.OpenRecent;Open;Recent files \u2013 list")
            self.assertEqual(self.caret(destination), self.line_start(lines, 2) + len(";File.OpenRecent;"))

            # Remove, from a right click on the first line.
            x, y, _, _ = app.extents(destination)
            self.open_menu(app, lambda: app.click(x + 60, y + 10, button=3))
            app.key("m")
            app.wait_until(lambda: destination.description == "3 untranslated", "the unknown lines gone")

            # Fill, from the Menu key.
            app.wait_until(lambda: app.has_state(destination, "focused"), "the Destination focused again")
            self.open_menu(app, lambda: app.key("Menu"))
            app.key("f")
            app.wait_until(lambda: destination.description == "2 untranslated", "the new line filled")

            # Ctrl+B on Edit.Paste, then its translation typed over the copy.
            lines = app.text_of(destination).split("\n")
            paste = next(i for i, line in enumerate(lines) if line.startswith(";Edit.Paste;"))
            app.key("ctrl+Home", *["Down"] * paste)
            app.wait_until(lambda: self.caret(destination) == self.line_start(lines, paste), "the caret on Edit.Paste")
            app.key("ctrl+b")
            app.wait_until(lambda: app.text_of(destination).split("\n")[paste] == ";Edit.Paste;Paste;Edit menu",
                           "the Source's text copied")
            self.assertEqual(self.caret(destination), self.line_start(lines, paste) + len(";Edit.Paste;Paste"))
            app.key(*["shift+Left"] * len("Paste"))
            app.type_text("Einf\u00fcgen")
            app.wait_until(lambda: destination.description == "1 untranslated", "Edit.Paste translated")

            app.click_on(app.find("Save destination", "push button"))
            test_files.FilesTest.choose_file(app, "Save As", self.paths["de-new.lan"])
            app.wait_until(lambda: self.saved() == EXPECTED, "the saved file's bytes")
            with open(self.paths["de.lan"], "rb") as file:
                self.assertEqual(file.read(), DESTINATION)

    def saved(self):
        try:
            with open(self.paths["de-new.lan"], "rb") as file:
                return file.read()
        except OSError:
            return None

    @staticmethod
    def caret(accessible):
        return accessible.queryText().caretOffset

    @staticmethod
    def line_start(lines, number):
        return sum(len(line) + 1 for line in lines[:number])

    @staticmethod
    def open_menu(app, opening):
        """Opens the context menu and waits until it covers a part of the
        window larger than a blinking caret. Qt leaves popup menus out of the
        accessible tree."""
        def changed_pixels(before):
            after = app.screenshot()
            whole = (0, 0, min(before.width, after.width), min(before.height, after.height))
            return sum(1 for a, b in zip(before.region(*whole), after.region(*whole)) if a != b)
        before = app.screenshot()
        opening()
        app.wait_until(lambda: changed_pixels(before) > 2000, "the context menu")

if __name__ == "__main__":
    harness.main()
