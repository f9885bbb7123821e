"""Find, Replace and Go to as a translator uses them, through the keyboard
and what a screen reader reads: a 3,000-line translation whose lines differ
in length, opened through the file dialog; Ctrl+F, F3 and Shift+F3 (also with
the Find window hidden), Ctrl+H, Replace, Replace all in the texts only, with
match case, whole words and regular expression groups, each taken back by
one Ctrl+Z; an invalid pattern; a runaway pattern that the window shows the
progress of and Esc stops; Ctrl+G by number and by keyword."""

import os
import re
import shutil
import tempfile
import unittest

import harness
import test_files

WORDS = ["Datei", "datei", "Dateien", "offen", "die Datei", "Menu", "Liste", "DATEI", "Ordner"]


def make_lines(count):
    """Entries of many lengths: "Datei" in every case, inside longer words,
    in keywords and infos too."""
    lines = []
    for i in range(count):
        keyword = ("Datei.Item%04d" if i % 50 == 7 else "Menu.Item%04d") % i
        text = " ".join(WORDS[(i * 7 + k) % len(WORDS)] for k in range(1 + i % 6))
        info = "Datei menu" if i % 3 == 0 else "Info %d" % i
        lines.append(";%s;%s;%s" % (keyword, text, info))
    return lines


def text_field(line):
    """Where a line's text field starts and ends."""
    first = line.index(";")
    second = line.index(";", first + 1)
    third = line.find(";", second + 1)
    return second + 1, (third if third >= 0 else len(line))


def replaced_in_texts(lines, pattern, replacement, flags=0):
    """What Replace all makes of the lines, the texts alone replaced, and
    the number of replacements."""
    result = []
    total = 0
    for line in lines:
        start, end = text_field(line)
        field, count = re.subn(pattern, replacement, line[start:end], flags=flags)
        total += count
        result.append(line[:start] + field + line[end:])
    return result, total


def matches_in_texts(lines, word):
    """The offsets of a word in the texts, any case, in the joined text."""
    found = []
    offset = 0
    for line in lines:
        start, end = text_field(line)
        for match in re.finditer(re.escape(word), line[start:end], flags=re.IGNORECASE):
            found.append(offset + start + match.start())
        offset += len(line) + 1
    return found


class FindTest(unittest.TestCase):

    LINES = make_lines(3000)

    def setUp(self):
        self.folder = tempfile.mkdtemp(prefix="vek-e2e-find-")
        self.path = os.path.join(self.folder, "de.lan")
        with open(self.path, "wb") as file:
            file.write("".join(line + "\r\n" for line in self.LINES).encode("cp1252"))

    def tearDown(self):
        shutil.rmtree(self.folder, ignore_errors=True)

    def open_destination(self, app, path=None, count=None):
        app.click_on(app.find("Open destination", "push button"))
        test_files.FilesTest.choose_file(app, "Open", path or self.path)
        destination = app.find("Destination", "text")
        lines = count or len(self.LINES)
        app.wait_until(lambda: app.text_of(destination).count("\n") >= lines - 1, "the Destination loaded")
        return destination

    @staticmethod
    def selection(accessible):
        text = accessible.queryText()
        if text.getNSelections() == 0:
            return None
        return tuple(text.getSelection(0))

    def wait_for_selection(self, app, pane, start, length):
        app.wait_until(lambda: self.selection(pane) == (start, start + length),
                       "the selection %d+%d" % (start, length))

    @staticmethod
    def showing(app, name):
        return any(window.name == name and app.has_state(window, "showing")
                   for window in app.top_levels())

    def status(self, app, window):
        return app.find(role="label", description="Status", within=window).name

    def wait_for_status(self, app, window, text):
        app.wait_until(lambda: self.status(app, window) == text, "the status %r" % text)

    def wait_for_text(self, app, pane, lines):
        expected = "\n".join(lines)
        app.wait_until(lambda: app.text_of(pane).rstrip("\n") == expected, "the Destination's text")

    def set_field(self, app, window, name, text):
        field = app.find(name, "text", within=window)
        app.click_on(field)
        app.wait_until(lambda: app.has_state(field, "focused"), "the field %s focused" % name)
        app.key("ctrl+a")
        if text:
            app.type_text(text)
        else:
            app.key("BackSpace")
        app.wait_until(lambda: app.text_of(field) == text, "the field %s holding %r" % (name, text))

    def toggle(self, app, window, name):
        box = app.find(name, "check box", within=window)
        was = app.has_state(box, "checked")
        app.click_on(box)
        app.wait_until(lambda: app.has_state(box, "checked") != was, "%s turned over" % name)

    def undo_in(self, app, pane, lines):
        app.click_on(pane)
        app.wait_until(lambda: app.has_state(pane, "focused"), "the Destination focused")
        app.key("ctrl+z")
        self.wait_for_text(app, pane, lines)

    def test_find_and_replace(self):
        lines = list(self.LINES)
        with harness.App(extra_env={"LC_ALL": "C.UTF-8"}) as app:
            destination = self.open_destination(app)
            app.click_on(destination)
            app.key("ctrl+Home")

            # Ctrl+F: the focus in "Find"; Enter finds the first match in a text.
            app.key("ctrl+f")
            find = app.find_top_level(name="Find")
            field = app.find("Find", "text", within=find)
            app.wait_until(lambda: app.has_state(field, "focused"), "the focus in Find")
            self.assertTrue(app.has_state(app.find("Destination", "radio button", within=find), "checked"))
            app.type_text("Datei")
            app.key("Return")
            matches = matches_in_texts(lines, "Datei")
            self.wait_for_selection(app, destination, matches[0], 5)

            app.key("F3")
            self.wait_for_selection(app, destination, matches[1], 5)
            app.key("shift+F3")
            self.wait_for_selection(app, destination, matches[0], 5)
            app.key("shift+F3")
            self.wait_for_selection(app, destination, matches[-1], 5)
            self.wait_for_status(app, find, "Wrapped around to the end")
            app.key("F3")
            self.wait_for_selection(app, destination, matches[0], 5)
            self.wait_for_status(app, find, "Wrapped around to the start")

            # Esc hides the window; F3 goes on without it.
            app.key("Escape")
            app.wait_until(lambda: not self.showing(app, "Find"), "the Find window hidden")
            # Without a window manager nothing gives the main window the focus back.
            app.focus_window()
            app.key("F3")
            self.wait_for_selection(app, destination, matches[1], 5)

            # Ctrl+H: the focus in "Replace with"; Replace takes the selected
            # match and finds the next.
            app.key("ctrl+h")
            app.wait_until(lambda: self.showing(app, "Find"), "the Find window back")
            replace_field = app.find("Replace with", "text", within=find)
            app.wait_until(lambda: app.has_state(replace_field, "focused"), "the focus in Replace with")
            # The match selected in the pane is the search text.
            self.assertEqual(app.text_of(field).lower(), "datei")
            app.type_text("Akte")
            app.click_on(app.find("Replace", "push button", within=find))
            joined = "\n".join(lines)
            joined = joined[:matches[1]] + "Akte" + joined[matches[1] + 5:]
            lines = joined.split("\n")
            self.wait_for_text(app, destination, lines)
            self.wait_for_selection(app, destination, matches[2] - 1, 5)

            # Replace all in the texts only, any case; one Ctrl+Z takes it back.
            expected, count = replaced_in_texts(lines, "datei", "Akte", re.IGNORECASE)
            app.click_on(app.find("Replace all", "push button", within=find))
            self.wait_for_text(app, destination, expected)
            self.wait_for_status(app, find, "%d replaced" % count)
            self.assertEqual(app.text_of(destination).count("Datei.Item"), 60)
            self.undo_in(app, destination, lines)

            cases = [
                (["Match case"], "Datei", "Akte", r"Datei", r"Akte", 0),
                (["Whole words"], "datei", "Akte", r"\bdatei\b", r"Akte", re.IGNORECASE),
                (["Regular expression"], r"(die) (\w+)", r"\2 \1", r"(die) (\w+)", r"\2 \1", re.IGNORECASE),
            ]
            for checks, pattern, replacement, python_pattern, python_replacement, flags in cases:
                with self.subTest(checks=checks):
                    self.set_field(app, find, "Find", pattern)
                    self.set_field(app, find, "Replace with", replacement)
                    for check in checks:
                        self.toggle(app, find, check)
                    expected, count = replaced_in_texts(lines, python_pattern, python_replacement, flags)
                    self.assertGreater(count, 0)
                    app.click_on(app.find("Replace all", "push button", within=find))
                    self.wait_for_status(app, find, "%d replaced" % count)
                    self.wait_for_text(app, destination, expected)
                    self.undo_in(app, destination, lines)
                    for check in checks:
                        self.toggle(app, find, check)

            # A broken pattern is told and changes nothing.
            self.toggle(app, find, "Regular expression")
            self.set_field(app, find, "Find", "(Datei")
            app.click_on(app.find("Replace all", "push button", within=find))
            self.wait_for_status(app, find, "Invalid pattern: missing closing parenthesis")
            app.click_on(app.find("Find next", "push button", within=find))
            self.wait_for_status(app, find, "Invalid pattern: missing closing parenthesis")
            self.wait_for_text(app, destination, lines)

    def test_a_runaway_search_shows_its_progress_and_stops(self):
        # Every text's words can be split in many ways before its full stop,
        # where the pattern's end never comes.
        count = 20000
        lines = [";K%d;Open the file you want to see now.;Menu" % i for i in range(count)]
        path = os.path.join(self.folder, "runaway.lan")
        with open(path, "wb") as file:
            file.write("".join(line + "\r\n" for line in lines).encode("cp1252"))
        with harness.App(extra_env={"LC_ALL": "C.UTF-8"}) as app:
            destination = self.open_destination(app, path, count)
            app.click_on(destination)
            app.key("ctrl+Home")
            app.key("ctrl+f")
            find = app.find_top_level(name="Find")
            self.set_field(app, find, "Find", r"(\w+\s?)*$")
            self.toggle(app, find, "Regular expression")
            app.click_on(app.find("Find next", "push button", within=find))

            # The window goes on answering: the line it has reached counts on
            # (of one more line than the file's, the empty one after its last
            # line end).
            progress = re.compile("^Searching\u2026 line ([0-9]+) of %d$" % (count + 1))
            first = app.wait_until(lambda: progress.match(self.status(app, find)), "the search's progress")
            app.wait_until(lambda: (progress.match(self.status(app, find))
                                    and int(progress.match(self.status(app, find)).group(1)) > int(first.group(1))),
                           "the search going on")

            # Esc stops it; the window stays to say so, and nothing changed.
            app.key("Escape")
            self.wait_for_status(app, find, "Search stopped")
            self.assertTrue(self.showing(app, "Find"))
            self.assertIsNone(self.selection(destination))
            self.wait_for_text(app, destination, lines)

    def test_go_to_by_number_and_keyword(self):
        with harness.App(extra_env={"LC_ALL": "C.UTF-8"}) as app:
            destination = self.open_destination(app)
            app.click_on(destination)
            starts = [0]
            for line in self.LINES:
                starts.append(starts[-1] + len(line) + 1)

            def go_to(typed):
                app.focus_window()
                app.key("ctrl+g")
                dialog = app.find_top_level(name="Go to")
                field = app.find("Line or keyword", "text", within=dialog)
                app.wait_until(lambda: app.has_state(field, "focused"), "the focus in Line or keyword")
                app.type_text(typed)
                app.key("Return")
                return dialog

            def reached(number):
                start, end = text_field(self.LINES[number])
                self.wait_for_selection(app, destination, starts[number] + start, end - start)
                # The line stands in the middle of the pane.
                import pyatspi
                _, top, _, height = app.extents(destination)
                _, y, _, h = destination.queryText().getCharacterExtents(starts[number] + start,
                                                                        pyatspi.DESKTOP_COORDS)
                self.assertLess(abs(y + h / 2 - (top + height / 2)), 2 * h)

            dialog = go_to("1500")
            app.wait_until(lambda: not self.showing(app, "Go to"), "the Go to dialog closed")
            reached(1499)

            go_to("Menu.Item0042")
            reached(42)

            # The first keyword that begins with what is typed, chosen from the completions.
            go_to("Datei.Item21")
            reached(2107)

            dialog = go_to("Nothing.Here")
            self.wait_for_status(app, dialog, "No line has the keyword Nothing.Here")
            self.assertTrue(self.showing(app, "Go to"))
            reached(2107)


if __name__ == "__main__":
    harness.main()
