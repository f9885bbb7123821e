#!/usr/bin/python3
"""What Auto select, the work list and the Suggestions cost the real window.

The program runs under Xvfb with the accessibility bridge on, as
bench_window_typing does (window_bench.py); a cost is the CPU time of its
process from idle to idle. Each scenario runs its two subjects by turns,
round after round, and prints each round's costs, their ratio, and the medians:

  autoselect-down  Auto select down, a window holding a Source of distinct
                   keywords and its translation (64- and 79-character lines,
                   so that the Destination's caret offset falls on another
                   keyword in the Source and each move looks the keyword up):
                   Down key presses in the Destination, a 16 MB pair against a
                   1 KB pair, two program copies. Each stretch of presses starts
                   at a line that stands at the top of both panes (the first
                   line in the 1 KB pair, a third into the 16 MB one) and stays
                   inside the view, so that neither size scrolls.
  autoselect-type  The same windows: characters typed at the start of the
                   text field of a Source line in the lower half, each of
                   which brings the Destination to its line; what was typed
                   is taken away (not counted) after each round.
  enter            The same windows: Enter at the end of the text field of a
                   Destination line in the lower half (its info goes to a
                   line of its own, every later line moves down); the new
                   line breaks are taken away (not counted) after each round.
  worklist-type    A 16 MB Source beside a 16 MB Destination with about
                   100,000 marked lines (as bench_worklist writes them):
                   characters typed at the end of the text field of a
                   mismatched Destination line near the middle (--line plain:
                   a line without a mark), with the work list open beside the
                   window against a second copy whose list is closed.
  worklist-open    The same pair in one window: F8 until the list is shown,
                   painted and the window idle, against loading the
                   Destination through its file dialog (from the Return in the
                   dialog; two translations that differ at both ends, by turns,
                   since loading the text a pane holds changes nothing). The
                   list is closed again (not counted) before each load.
  menu-open        The same pair in one window: the Menu key in the
                   Destination until its context menu is shown and the window
                   idle (the fill count and the offers counted aside
                   included), against loading the Destination as above; the
                   CPU time of the window's own thread for the menu is printed
                   too. Each menu is the first after a load, so the texts are
                   read anew; Esc closes it (not counted).

  worklist-enter   A dense 16 MB pair (30-byte lines: every Destination
                   line and every other Source line marked, about 840,000
                   rows, as bench_worklist's dense pair): Enter at the start
                   of a Destination line near the middle, with the list open
                   and sorted by "Keyword" (a click on its header) against a
                   second copy whose open list is unsorted.
  worklist-filter  The dense pair in one window with the list open and
                   sorted by "Keyword": a "7" typed into its filter field or
                   taken back (Backspace), by turns, against loading the
                   Destination through its file dialog in a second copy
                   whose list is closed.

  suggest-down     A 16 MB pair of translated lines, texts of 2 to 14 words
                   of a vocabulary of 5,000 whose use falls off steeply (as
                   bench_suggest writes them): a Down in the
                   Destination every 0.25 s, as a translator reads on, with
                   the Suggestions window shown beside the window (its
                   memory indexed first) against a second copy where it is
                   hidden. The lookup of the line where the caret comes to
                   rest is counted.

Run as: /usr/bin/python3 bench/bench_window_aids.py --executable build/vek-language
        [--scenario NAME ...] [--rounds 7] [--keys 48] [--line marked|plain]
        [--profile perf.data]
With --profile, perf records each subject during its rounds, into
FILE.<scenario>.<subject>.<round> ("large" and "small" for the pairs, "open"
and "closed" for the list, "opening" and "loading"); a Down round into a file
for each stretch of presses (FILE....<round>.<stretch>).
"""

import contextlib
import os
import random
import statistics
import shutil
import tempfile
import time

import window_bench
from window_bench import FILE_SIZE

SCENARIOS = ("autoselect-down", "autoselect-type", "enter", "worklist-type", "worklist-open", "menu-open",
             "worklist-enter", "worklist-filter", "suggest-down")
ENV = {"LC_ALL": "C.UTF-8"}
# Down presses from the top line before the caret goes back there: fewer
# than the lines a pane shows.
DOWNS_IN_VIEW = 6
# Room for the work list beside the window.
WIDE_SCREEN = "1920x1080x24"


class Pair:
    """A Source and its translation in a folder: `lines` holds each file's
    lines as the panes show them."""

    def __init__(self, folder, name, source_line, translation_line, size, other=False):
        self.source = os.path.join(folder, name + "-en.lan")
        self.destination = os.path.join(folder, name + "-de.lan")
        self.lines = {"Source": self._write(self.source, source_line, size),
                      "Destination": self._write(self.destination, translation_line, size)}
        self.other_destination = None
        if other:
            self.other_destination = os.path.join(folder, name + "-de-other.lan")
            self._write(self.other_destination, translation_line, size, other=True)

    @staticmethod
    def _write(path, line, size, other=False):
        count = window_bench.write_lines(path, line, size)
        if other:
            # Another first and last character: loading one over the other
            # replaces the whole text.
            with open(path, "r+b") as file:
                file.write(b" ")
                file.seek(-3, os.SEEK_END)
                file.write(b"y")
        with open(path, "rb") as file:
            return file.read().decode("cp1252").split("\r\n")[:count]

    def offset(self, pane, number, column=0):
        """The offset in the pane of column `column` of line `number`."""
        return sum(len(each) + 1 for each in self.lines[pane][:number]) + column

    def characters(self, pane):
        return self.offset(pane, len(self.lines[pane]))

    def open_in(self, app):
        app.open_file("Source", self.source, self.characters("Source"))
        return app.open_file("Destination", self.destination, self.characters("Destination"))


# -- Auto select ---------------------------------------------------------------

def linked_source_line(i):
    """64 characters with the line break."""
    return ";Menu.Item%07d;Open a language file;Shown in the menu on top" % i


def linked_translation_line(i):
    """79 characters with the line break."""
    return ";Menu.Item%07d;Eine Sprachdatei zum Bearbeiten laden;Im Hauptmenue, da oben" % i


def text_field(entry):
    return entry.index(";", 1) + 1


def auto_select_windows(folder, stack):
    """The 16 MB ("large") and the 1 KB ("small") pair, each in a window of
    its own with Auto select down."""
    assert len(linked_source_line(0)) + 1 == 64 and len(linked_translation_line(0)) + 1 == 79
    apps = {}
    for name, size in (("large", FILE_SIZE), ("small", 1 << 10)):
        pair = Pair(folder, name, linked_source_line, linked_translation_line, size)
        app = stack.enter_context(window_bench.App(extra_env=ENV))
        panes = {"Source": None, "Destination": pair.open_in(app)}
        panes["Source"] = app.find("Source", "text")
        auto_select = app.find("Auto select", "check box")
        app.click_on(auto_select)
        app.wait_until(lambda: app.has_state(auto_select, "checked"), "Auto select down")
        apps[name] = (app, pair, panes)
    return apps


def down_in_destination(apps, options):
    def start_line(pair):
        # A third into the text, never so near its end that the line cannot
        # stand at the top of the view.
        lines = len(pair.lines["Destination"])
        return max(0, min(lines // 3, lines - 100))

    def back_to_start(app, pair, panes):
        line = start_line(pair)
        app.place_caret(panes["Destination"], pair.offset("Destination", line))
        window_bench.wait_idle(app.pid)
        # The Source's line of the same keyword has the same number.
        for pane in panes.values():
            app.scroll_to_line(pane, line)
        window_bench.wait_idle(app.pid)

    def measure(name, number):
        app, pair, panes = apps[name]
        profile = profile_file(options, "autoselect-down", name, number)
        spent = 0.0
        for stretch in range(options.keys // DOWNS_IN_VIEW):
            back_to_start(app, pair, panes)
            keys = ["Down"] * DOWNS_IN_VIEW
            spent += window_bench.cost(app, lambda: app.key(*keys), profile and "%s.%d" % (profile, stretch))
        return spent / (options.keys // DOWNS_IN_VIEW * DOWNS_IN_VIEW)

    print("A Down key press in the Destination with Auto select down, CPU time of the window:")
    return window_bench.compare(options.rounds, measure, ("large", "small"), "ms",
                                {"large": "a key in the 16 MB pair", "small": "a key in the 1 KB pair"})


def type_in_source(apps, options):
    places = {}
    for name, (app, pair, panes) in apps.items():
        # In the lower half: the Source caret's offset falls on an earlier
        # line of the translation, whose keyword is another one, however many
        # characters a round types.
        line = len(pair.lines["Source"]) * 5 // 8
        places[name] = pair.offset("Source", line, text_field(pair.lines["Source"][line]))
        app.place_caret(panes["Source"], places[name])
        window_bench.wait_idle(app.pid)

    def measure(name, number):
        app, pair, panes = apps[name]
        profile = profile_file(options, "autoselect-type", name, number)
        spent = window_bench.cost(app, lambda: app.xdotool("type", "--delay", "20", "a" * options.keys),
                                  profile)
        text = panes["Source"].queryText()
        typed = text.getText(places[name], places[name] + options.keys)
        if typed != "a" * options.keys:
            raise AssertionError("the %s window typed %r" % (name, typed))
        panes["Source"].queryEditableText().deleteText(places[name], places[name] + options.keys)
        app.place_caret(panes["Source"], places[name])
        return spent / options.keys

    print("A character typed into a Source text field with Auto select down, CPU time of the window:")
    return window_bench.compare(options.rounds, measure, ("large", "small"), "ms",
                                {"large": "a key in the 16 MB pair", "small": "a key in the 1 KB pair"})


def enter_in_destination(apps, options):
    places = {}
    for name, (app, pair, panes) in apps.items():
        line = len(pair.lines["Destination"]) * 5 // 8
        entry = pair.lines["Destination"][line]
        places[name] = pair.offset("Destination", line, entry.index(";", text_field(entry)))
        app.place_caret(panes["Destination"], places[name])
        window_bench.wait_idle(app.pid)

    def measure(name, number):
        app, pair, panes = apps[name]
        profile = profile_file(options, "enter", name, number)
        spent = window_bench.cost(app, lambda: app.key(*(["Return"] * options.keys)), profile)
        text = panes["Destination"].queryText()
        typed = text.getText(places[name], places[name] + options.keys)
        if typed != "\n" * options.keys:
            raise AssertionError("the %s window typed %r" % (name, typed))
        panes["Destination"].queryEditableText().deleteText(places[name], places[name] + options.keys)
        app.place_caret(panes["Destination"], places[name])
        return spent / options.keys

    print("Enter in a Destination line, CPU time of the window:")
    return window_bench.compare(options.rounds, measure, ("large", "small"), "ms",
                                {"large": "a key in the 16 MB pair", "small": "a key in the 1 KB pair"})


# -- Work list -----------------------------------------------------------------

def work_source_line(i):
    return ";Menu.Item%07d;Open the file %%s of the list;Shown in the menu" % i


def work_translation_line(i):
    """Of every 20 translations 4 keep the Source's text, 2 drop a
    placeholder and 1 has a keyword that the Source lacks (which leaves its
    Source line missing), as bench_worklist writes them."""
    kind = i % 20
    keyword = ("Menu.Other" if kind == 6 else "Menu.Item") + "%07d" % i
    text = "Open the file %s of the list"
    if kind >= 4:
        text = "\xd6ffne die Datei der Liste" if kind < 6 else "\xd6ffne die Datei %s der Liste"
    return ";" + keyword + ";" + text + ";Shown in the menu"


def work_pair(folder, other=False):
    return Pair(folder, "work", work_source_line, work_translation_line, FILE_SIZE, other)


def work_list(app):
    """Shows the list with F8 from the main window and waits for it."""
    app.focus_window()
    app.key("F8")
    return app.find_top_level(name="Work list")


def typing_with_the_list(folder, stack, options):
    pair = work_pair(folder)
    lines = pair.lines["Destination"]
    line = len(lines) // 2 + 1
    # A mismatched line stays mismatched while characters are typed at the
    # end of its text; a translated one stays without a mark.
    while (line % 20 in (4, 5)) != (options.line == "marked") or line % 20 < 4 or line % 20 == 6:
        line += 1
    entry = lines[line]
    place = pair.offset("Destination", line, entry.index(";", text_field(entry)))
    apps = {}
    for name in ("open", "closed"):
        app = stack.enter_context(window_bench.App(screen=WIDE_SCREEN, extra_env=ENV))
        pane = pair.open_in(app)
        if name == "open":
            work = work_list(app)
            app.wait_until(lambda: work_rows(app, work) >= 100000, "the list's rows")
            # Beside the window, as a user puts it.
            _, _, width, _ = app.window_geometry()
            list_id = app.wait_until(lambda: list_window(app), "the work list shown")
            app.xdotool("windowmove", "--sync", list_id, str(width + 20), "0")
        app.place_caret(pane, place)
        window_bench.wait_idle(app.pid)
        if name == "open" and list_window(app) is None:
            raise AssertionError("the work list closed")
        apps[name] = app

    def measure(name, number):
        app = apps[name]
        profile = profile_file(options, "worklist-type", name, number)
        spent = window_bench.cost(app, lambda: app.xdotool("type", "--delay", "20", "a" * options.keys),
                                  profile)
        return spent / options.keys

    print("A character typed into a Destination line beside a 16 MB Source, CPU time of the window:")
    return window_bench.compare(options.rounds, measure, ("open", "closed"), "ms",
                                {"open": "a key with the work list open", "closed": "a key with it closed"})


def opening_the_list(folder, stack, options):
    pair = work_pair(folder, other=True)
    app = stack.enter_context(window_bench.App(screen=WIDE_SCREEN, extra_env=ENV))
    pane = pair.open_in(app)
    app.place_caret(pane, 0)
    destinations = [pair.other_destination, pair.destination]

    def open_list():
        app.key("F8")
        app.wait_until(lambda: list_window(app), "the work list shown")

    def measure(name, number):
        profile = profile_file(options, "worklist-open", name, number)
        if name == "loading":
            return load_destination(app, pane, destinations, number, profile)
        app.focus_window()
        spent = window_bench.cost(app, open_list, profile)
        work = app.find_top_level(name="Work list")
        rows = work_rows(app, work)
        if rows < 100000:
            raise AssertionError("the list holds %d rows" % rows)
        app.key("F8")
        app.wait_until(lambda: list_window(app) is None, "the work list hidden")
        window_bench.wait_idle(app.pid)
        return spent

    print("Opening the work list against loading the 16 MB Destination beside a 16 MB Source, "
          "CPU time of the window:")
    return window_bench.compare(options.rounds, measure, ("opening", "loading"), "s",
                                {"opening": "opening the list", "loading": "loading"})


def load_destination(app, pane, destinations, number, profile):
    """Loads destinations[number % 2] through the file dialog; the cost from
    the Return in the dialog."""
    app.click_on(app.find("Open destination", "push button"))
    dialog = app.find_top_level("dialog", "Open")
    field = app.find(name="File name:", role="text", within=dialog)
    app.click_on(field)
    app.wait_until(lambda: app.has_state(field, "focused"), "the file name field focused")
    app.key("ctrl+a")
    path = destinations[number % 2]
    app.type_text(path)
    app.wait_until(lambda: app.text_of(field) == path, "the typed path")
    spent = window_bench.cost(app, lambda: app.key("Return"), profile)
    app.wait_until(lambda: "Open" not in [w.name for w in app.top_levels()], "the file dialog closed")
    first = pane.queryText().getText(0, 1)
    if first != (" " if number % 2 == 0 else ";"):
        raise AssertionError("the Destination holds %r first" % first)
    return spent


def opening_the_menu(folder, stack, options):
    pair = work_pair(folder, other=True)
    app = stack.enter_context(window_bench.App(screen=WIDE_SCREEN, extra_env=ENV))
    pane = pair.open_in(app)
    destinations = [pair.other_destination, pair.destination]
    main_thread = []

    def changed_pixels(before):
        after = app.screenshot()
        whole = (0, 0, min(before.width, after.width), min(before.height, after.height))
        return sum(1 for a, b in zip(before.region(*whole), after.region(*whole)) if a != b)

    def measure(name, number):
        profile = profile_file(options, "menu-open", name, number)
        if name == "loading":
            return load_destination(app, pane, destinations, number, profile)
        app.focus_window()
        app.click_on(pane)
        app.wait_until(lambda: app.has_state(pane, "focused"), "the Destination focused")
        window_bench.wait_idle(app.pid)
        before = app.screenshot()
        main_before = window_bench.main_thread_seconds(app.pid)
        spent = window_bench.cost(app, lambda: app.key("Menu"), profile)
        main_thread.append(window_bench.main_thread_seconds(app.pid) - main_before)
        if changed_pixels(before) <= 2000:
            raise AssertionError("no context menu was shown")
        app.key("Escape")
        window_bench.wait_idle(app.pid)
        return spent

    print("Opening the Destination's context menu against loading the 16 MB Destination beside a 16 MB "
          "Source, CPU time of the window:")
    ratio = window_bench.compare(options.rounds, measure, ("opening", "loading"), "s",
                                 {"opening": "opening the menu", "loading": "loading"})
    print("the window's own thread while the menu opened: median %.3f s" % statistics.median(main_thread))
    return ratio


def dense_source_line(i):
    return ";K%07d;Open the file;Menu" % i


def dense_translation_line(i):
    """Every other translation keeps the Source's text, the others have a
    keyword the Source lacks, as bench_worklist's dense pair."""
    return ";%s%07d;Open the file;Menu" % ("Q" if i % 2 else "K", i)


def dense_pair(folder, other=False):
    return Pair(folder, "dense", dense_source_line, dense_translation_line, FILE_SIZE, other)


def open_dense_list(app, sort):
    """The list shown beside the window, all its rows there; sorted by
    "Keyword" with a click on its column header when `sort`."""
    work = work_list(app)
    app.wait_until(lambda: work_rows(app, work) >= 800000, "the list's rows")
    _, _, width, _ = app.window_geometry()
    list_id = app.wait_until(lambda: list_window(app), "the work list shown")
    app.xdotool("windowmove", "--sync", list_id, str(width + 20), "0")
    if sort:
        header = app.find("Marked lines", "table", within=work).queryTable().getColumnHeader(2)
        if header.name != "Keyword":
            raise AssertionError("the third column is %r" % header.name)
        app.click_on(header)
    window_bench.wait_idle(app.pid)
    return work


def enter_with_a_sorted_list(folder, stack, options):
    pair = dense_pair(folder)
    line = len(pair.lines["Destination"]) // 2 + 1
    place = pair.offset("Destination", line)
    apps = {}
    for name in ("sorted", "unsorted"):
        app = stack.enter_context(window_bench.App(screen=WIDE_SCREEN, extra_env=ENV))
        pane = pair.open_in(app)
        open_dense_list(app, name == "sorted")
        app.place_caret(pane, place)
        window_bench.wait_idle(app.pid)
        apps[name] = (app, pane)

    def measure(name, number):
        app, pane = apps[name]
        profile = profile_file(options, "worklist-enter", name, number)
        spent = window_bench.cost(app, lambda: app.key(*(["Return"] * options.keys)), profile)
        # The empty lines go again, not counted.
        pane.queryEditableText().deleteText(place, place + options.keys)
        app.place_caret(pane, place)
        window_bench.wait_idle(app.pid)
        return spent / options.keys

    print("Enter in a Destination line beside a 16 MB Source, 840,000 marked rows, CPU time of the window:")
    return window_bench.compare(options.rounds, measure, ("sorted", "unsorted"), "ms",
                                {"sorted": "Enter, list sorted by keyword", "unsorted": "Enter, list unsorted"})


def filter_against_loading(folder, stack, options):
    pair = dense_pair(folder, other=True)
    listing = stack.enter_context(window_bench.App(screen=WIDE_SCREEN, extra_env=ENV))
    listing_pane = pair.open_in(listing)
    work = open_dense_list(listing, True)
    field = listing.find("Filter", "text", within=work)
    loader = stack.enter_context(window_bench.App(screen=WIDE_SCREEN, extra_env=ENV))
    loader_pane = pair.open_in(loader)
    loader.place_caret(loader_pane, 0)
    del listing_pane

    def measure(name, number):
        profile = profile_file(options, "worklist-filter", name, number)
        if name == "loading":
            return load_destination(loader, loader_pane, [pair.other_destination, pair.destination], number,
                                    profile)
        listing.click_on(field)
        listing.wait_until(lambda: listing.has_state(field, "focused"), "the filter field focused")
        window_bench.wait_idle(listing.pid)
        # A character typed, then taken back: two keystrokes.
        spent = window_bench.cost(listing, lambda: listing.key("7"), profile)
        spent += window_bench.cost(listing, lambda: listing.key("BackSpace"), profile and profile + ".back")
        return spent / 2

    print("A filter keystroke in the sorted list (840,000 rows) against loading the 16 MB Destination, "
          "CPU time of the window:")
    return window_bench.compare(options.rounds, measure, ("keystroke", "loading"), "s",
                                {"keystroke": "a filter keystroke", "loading": "loading"})


def list_window(app):
    """The X window of the work list while it is shown, else None."""
    ids = app.xdotool("search", "--onlyvisible", "--name", "^Work list$", check=False).split()
    return ids[0] if ids else None


def work_rows(app, work):
    table = app.find("Marked lines", "table", within=work)
    return table.queryTable().nRows


# -- Suggestions -----------------------------------------------------------------

# Texts of 2 to 14 words of a vocabulary of 5,000 whose use falls off
# steeply, as in bench_suggest: a few words stand in most texts.
_suggest_texts = []
_suggest_random = random.Random(7)


def suggest_text(i):
    while len(_suggest_texts) <= i:
        words = []
        for _ in range(_suggest_random.randint(2, 14)):
            number = int(5000 * _suggest_random.random() ** 3)
            word = ""
            while True:
                word += chr(ord("a") + number % 26)
                number //= 26
                if number == 0:
                    break
            words.append(word)
        _suggest_texts.append(" ".join(words))
    return _suggest_texts[i]


def suggest_source_line(i):
    return ";Menu.Item%07d;%s;Shown in the menu" % (i, suggest_text(i))


def suggest_translation_line(i):
    return ";Menu.Item%07d;T %s;Shown in the menu" % (i, suggest_text(i))


def suggestions_window(app):
    """The X window of the Suggestions while it is shown, else None."""
    ids = app.xdotool("search", "--onlyvisible", "--name", "^Suggestions$", check=False).split()
    return ids[0] if ids else None


def down_with_suggestions(folder, stack, options):
    pair = Pair(folder, "suggest", suggest_source_line, suggest_translation_line, FILE_SIZE)
    line = len(pair.lines["Destination"]) // 3
    apps = {}
    for name in ("shown", "hidden"):
        app = stack.enter_context(window_bench.App(screen=WIDE_SCREEN, extra_env=ENV))
        pane = pair.open_in(app)
        app.place_caret(pane, pair.offset("Destination", line))
        if name == "shown":
            app.focus_window()
            app.key("F9")
            window = app.find_top_level(name="Suggestions")
            app.find("Suggestions", "table", within=window)
            # Its memory indexed and the line looked up.
            window_bench.wait_idle(app.pid)
            # Beside the window, as a user puts it; the keys go to the Destination.
            _, _, width, _ = app.window_geometry()
            window_id = app.wait_until(lambda: suggestions_window(app), "the Suggestions shown")
            app.xdotool("windowmove", "--sync", window_id, str(width + 20), "0")
            app.focus_window()
            app.wait_until(lambda: app.has_state(pane, "focused"), "the Destination focused")
        window_bench.wait_idle(app.pid)
        apps[name] = (app, pane)

    def measure(name, number):
        app, pane = apps[name]
        app.place_caret(pane, pair.offset("Destination", line))
        window_bench.wait_idle(app.pid)

        def downs():
            # On a beat of 0.25 s, whatever a press itself takes.
            start = time.monotonic()
            for press in range(options.keys):
                time.sleep(max(0.0, start + press * 0.25 - time.monotonic()))
                app.key("Down")
        spent = window_bench.cost(app, downs, profile_file(options, "suggest-down", name, number))
        if name == "shown" and suggestions_window(app) is None:
            raise AssertionError("the Suggestions window closed")
        return spent / options.keys

    print("A Down in the Destination of a 16 MB pair every 0.25 s, CPU time of the window:")
    return window_bench.compare(options.rounds, measure, ("shown", "hidden"), "ms",
                                {"shown": "a Down with the Suggestions shown", "hidden": "a Down with them hidden"})


def profile_file(options, scenario, subject, number):
    return options.profile and "%s.%s.%s.%d" % (options.profile, scenario, subject, number)


def run(options):
    folder = tempfile.mkdtemp(prefix="vek-bench-aids-")
    ratios = {}
    try:
        scenarios = options.scenario or list(SCENARIOS)
        if any(each.startswith("autoselect") or each == "enter" for each in scenarios):
            with contextlib.ExitStack() as stack:
                apps = auto_select_windows(folder, stack)
                if "autoselect-down" in scenarios:
                    ratios["autoselect-down"] = down_in_destination(apps, options)
                if "autoselect-type" in scenarios:
                    ratios["autoselect-type"] = type_in_source(apps, options)
                if "enter" in scenarios:
                    ratios["enter"] = enter_in_destination(apps, options)
        if "worklist-type" in scenarios:
            with contextlib.ExitStack() as stack:
                ratios["worklist-type"] = typing_with_the_list(folder, stack, options)
        if "worklist-open" in scenarios:
            with contextlib.ExitStack() as stack:
                ratios["worklist-open"] = opening_the_list(folder, stack, options)
        if "menu-open" in scenarios:
            with contextlib.ExitStack() as stack:
                ratios["menu-open"] = opening_the_menu(folder, stack, options)
        if "worklist-enter" in scenarios:
            with contextlib.ExitStack() as stack:
                ratios["worklist-enter"] = enter_with_a_sorted_list(folder, stack, options)
        if "worklist-filter" in scenarios:
            with contextlib.ExitStack() as stack:
                ratios["worklist-filter"] = filter_against_loading(folder, stack, options)
        if "suggest-down" in scenarios:
            with contextlib.ExitStack() as stack:
                ratios["suggest-down"] = down_with_suggestions(folder, stack, options)
    finally:
        shutil.rmtree(folder, ignore_errors=True)
    for name, ratio in ratios.items():
        print("%s: ratio of the medians %.3f" % (name, ratio))


def configure(parser):
    parser.add_argument("--scenario", action="append", choices=SCENARIOS,
                        help="one scenario; repeat for more (default: all)")
    parser.add_argument("--keys", type=int, default=48, help="keys a round")
    parser.add_argument("--line", choices=("marked", "plain"), default="marked")


if __name__ == "__main__":
    run(window_bench.parse_options(configure))
