#!/usr/bin/python3
"""What a typed character costs the real window beside a 16 MB Source.

Two copies of the program run side by side, each on its own Xvfb with the
accessibility bridge on (QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1, an AT-SPI bus of
a private D-Bus session), as a screen-reader user runs it. Both hold the same
16 MB Destination (60-byte lines, a few lines of each status); one also holds
the 16 MB Source that it translates, the other no Source. Each gets the same
keys by turns: a round of characters typed with xdotool at the end of the
text of a Destination line near the middle, a mismatched one (--line marked,
which it stays) or one without a mark (--line plain). A round's cost is the CPU time of
the program's process (all its threads, window_bench.cpu_seconds) from before
the first key until the process is idle again, divided by the keys. The ratio of
the two is printed for each round, and the median.

With --earlier, both hold the Source and the Destination, and one also
compares with a 16 MB earlier Source in which every 11th text reads
otherwise, opened through the work list's "Earlier Source..." button and
its dialog (the list hidden again).

Run as: /usr/bin/python3 bench/bench_window_typing.py --executable build/vek-language
        [--rounds 7] [--keys 100] [--line marked|plain] [--earlier] [--profile perf.data]
With --profile, perf records the window with the Source during its rounds
(FILE.0, FILE.1, ... a round each).
"""

import os
import shutil
import tempfile

import window_bench


def line(i, translation):
    """Line i of the Source or of its translation (as bench_statuses writes them):
    every 7th translation is the Source's text, every 50th drops a
    placeholder, every 97th has a keyword the Source lacks."""
    keyword = ("Menu.Other" if translation and i % 97 == 0 else "Menu.Item") + "%07d" % i
    text = "Open the file %s of the list"
    if translation and i % 7 != 0:
        text = "\xd6ffne die Datei der Liste" if i % 50 == 0 else "\xd6ffne die Datei %s der Liste"
    return ";" + keyword + ";" + text + ";Shown in the menu"


def earlier_line(i):
    """Line i of the earlier Source: every 11th text reads otherwise."""
    entry = line(i, False)
    return entry.replace("Open the file", "Open a file") if i % 11 == 0 else entry


def open_earlier(app, path):
    """The earlier Source opened through the work list's button and its
    dialog; the list hidden again, so that it costs the edits nothing."""
    app.focus_window()
    app.key("F8")
    work = app.find_top_level(name="Work list")
    app.click_on(app.find("Earlier Source\u2026", "push button", within=work))
    window_bench.test_files.FilesTest.choose_file(app, "Earlier Source", path)
    window_bench.wait_idle(app.pid)
    # The dialog gives the main window the focus back: its F8 hides the list.
    app.focus_window()
    app.key("F8")
    app.wait_until(lambda: not app.xdotool("search", "--onlyvisible", "--name", "^Work list$", check=False).split(),
                   "the work list hidden")
    window_bench.wait_idle(app.pid)


def typing_line(lines, marked):
    """A Destination line near the middle: a mismatched one, which stays
    mismatched while characters are typed into it, or one without a mark."""
    number = lines // 2 + 1
    while (number % 50 == 0 and number % 7 != 0 and number % 97 != 0) != marked \
            or number % 7 == 0 or number % 97 == 0:
        number += 1
    return number


def text_field_end(number):
    """The offset of the end of the text field of Destination line `number`."""
    offset = sum(len(line(i, True)) + 1 for i in range(number))
    entry = line(number, True)
    return offset + entry.index(";", entry.index(";", 1) + 1)


def run(options):
    folder = tempfile.mkdtemp(prefix="vek-bench-typing-")
    try:
        source = os.path.join(folder, "en.lan")
        destination = os.path.join(folder, "de.lan")
        source_lines = window_bench.write_lines(source, lambda i: line(i, False))
        lines = window_bench.write_lines(destination, lambda i: line(i, True))
        # The panes hold the lines with single line breaks.
        characters = os.path.getsize(destination) - lines
        earlier = os.path.join(folder, "en-earlier.lan")
        if options.earlier:
            window_bench.write_lines(earlier, earlier_line)
        env = {"LC_ALL": "C.UTF-8"}
        with window_bench.App(extra_env=env) as paired, window_bench.App(extra_env=env) as alone:
            apps = {"with": paired, "without": alone}
            for name, app in apps.items():
                if name == "with" or options.earlier:
                    app.open_file("Source", source, os.path.getsize(source) - source_lines)
                pane = app.open_file("Destination", destination, characters)
                if name == "with" and options.earlier:
                    open_earlier(app, earlier)
                app.place_caret(pane, text_field_end(typing_line(lines, options.line == "marked")))
                window_bench.wait_idle(app.pid)

            def measure(name, number):
                profile = options.profile + ".%d" % number if options.profile and name == "with" else None
                app = apps[name]
                spent = window_bench.cost(app, lambda: app.xdotool("type", "--delay", "20", "a" * options.keys),
                                          profile)
                return spent / options.keys

            print("Typed character, CPU time of the window:")
            describe = ({"with": "a key beside the earlier Source", "without": "a key without it"} if options.earlier
                        else {"with": "a key with a 16 MB Source", "without": "a key without"})
            window_bench.compare(options.rounds, measure, ("with", "without"), "ms", describe)
    finally:
        shutil.rmtree(folder, ignore_errors=True)


def configure(parser):
    parser.add_argument("--keys", type=int, default=100)
    parser.add_argument("--line", choices=("marked", "plain"), default="marked")
    parser.add_argument("--earlier", action="store_true",
                        help="both windows hold the Source; one also compares with an earlier Source")


if __name__ == "__main__":
    run(window_bench.parse_options(configure))
