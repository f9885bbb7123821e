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
the program's process (user and system, from /proc/PID/stat) from before the
first key until the process is idle again, divided by the keys. The ratio of
the two is printed for each round, and the median.

Run as: /usr/bin/python3 bench/bench_window_typing.py --executable build/vek-language
        [--rounds 7] [--keys 100] [--line marked|plain] [--profile perf.data]
With --profile, perf records the window with the Source during its rounds.
"""

import argparse
import os
import shutil
import signal
import statistics
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "e2e"))
import harness  # noqa: E402
import test_files  # noqa: E402

FILE_SIZE = 16 << 20
TICKS = os.sysconf("SC_CLK_TCK")


def line(i, translation):
    """Line i of the Source or of its translation (as bench_statuses writes them):
    every 7th translation is the Source's text, every 50th drops a
    placeholder, every 97th has a keyword the Source lacks."""
    keyword = ("Menu.Other" if translation and i % 97 == 0 else "Menu.Item") + "%07d" % i
    text = "Open the file %s of the list"
    if translation and i % 7 != 0:
        text = "\xd6ffne die Datei der Liste" if i % 50 == 0 else "\xd6ffne die Datei %s der Liste"
    return ";" + keyword + ";" + text + ";Shown in the menu"


def write_file(path, translation):
    lines = []
    size = 0
    i = 0
    while True:
        entry = line(i, translation) + "\r\n"
        if size + len(entry) > FILE_SIZE:
            break
        lines.append(entry)
        size += len(entry)
        i += 1
    with open(path, "wb") as file:
        file.write("".join(lines).encode("cp1252"))
    return i


def cpu_seconds(pid):
    with open("/proc/%d/stat" % pid) as stat:
        fields = stat.read().rsplit(")", 1)[1].split()
    # utime and stime, fields 14 and 15 of the whole line.
    return (int(fields[11]) + int(fields[12])) / TICKS


def wait_idle(pid, quiet=0.5):
    """Waits until the process has used no CPU time for `quiet` seconds."""
    last = cpu_seconds(pid)
    still_since = time.monotonic()
    while time.monotonic() - still_since < quiet:
        time.sleep(0.1)
        now = cpu_seconds(pid)
        if now != last:
            last = now
            still_since = time.monotonic()
    return last


class App(harness.App):
    """A program among others of the same title: its accessible window is
    the one of its own process."""

    def _find_frame(self, title):
        pyatspi = self._accessibility()
        for application in pyatspi.Registry.getDesktop(0):
            if application is None or application.get_process_id() != self._program.pid:
                continue
            for child in application:
                if child is not None and child.name == title and \
                        child.getRoleName() not in ("alert", "dialog"):
                    self.application = application
                    return child
        return None


def open_pair(app, source, destination):
    if source:
        app.click_on(app.find("Open source", "push button"))
        test_files.FilesTest.choose_file(app, "Open", source)
        test_files.FilesTest.answer(
            app, "Would you like to fill the destination textbox with the source text too?", "No")
        wait_idle(app._program.pid)
    app.click_on(app.find("Open destination", "push button"))
    test_files.FilesTest.choose_file(app, "Open", destination)
    wait_idle(app._program.pid)
    pane = app.find("Destination", "text")
    app.wait_until(lambda: pane.queryText().characterCount > FILE_SIZE // 2, "the Destination loaded")
    return pane


def typing_line(lines, marked):
    """A Destination line near the middle: a mismatched one, which stays
    mismatched while characters are typed into it, or one without a mark."""
    number = lines // 2 + 1
    while (number % 50 == 0 and number % 7 != 0 and number % 97 != 0) != marked \
            or number % 7 == 0 or number % 97 == 0:
        number += 1
    return number


def place_caret(app, pane, number):
    """The caret at the end of the text field of Destination line `number`, as
    a click there puts it."""
    offset = sum(len(line(i, True)) + 1 for i in range(number))
    entry = line(number, True)
    offset += entry.index(";", entry.index(";", 1) + 1)
    app.click_on(pane)
    pane.queryText().setCaretOffset(offset)
    app.wait_until(lambda: pane.queryText().caretOffset == offset, "the caret in place")


def run(options):
    folder = tempfile.mkdtemp(prefix="vek-bench-typing-")
    try:
        source = os.path.join(folder, "en.lan")
        destination = os.path.join(folder, "de.lan")
        lines = write_file(source, False)
        write_file(destination, True)
        env = {"LC_ALL": "C.UTF-8"}
        with App(extra_env=env) as paired, App(extra_env=env) as alone:
            apps = {"with": paired, "without": alone}
            for name, app in apps.items():
                pane = open_pair(app, source if name == "with" else None, destination)
                place_caret(app, pane, typing_line(lines, options.line == "marked"))
                wait_idle(app._program.pid)
            costs = {name: [] for name in apps}
            for round_number in range(options.rounds):
                for name, app in apps.items():
                    pid = app._program.pid
                    profiler = None
                    if options.profile and name == "with":
                        profiler = subprocess.Popen(
                            ["perf", "record", "-g", "-o", options.profile + ".%d" % round_number,
                             "-p", str(pid)], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
                        time.sleep(0.5)
                    start = wait_idle(pid)
                    app.xdotool("type", "--delay", "20", "a" * options.keys)
                    costs[name].append((wait_idle(pid) - start) / options.keys)
                    if profiler:
                        profiler.send_signal(signal.SIGINT)
                        profiler.wait()
                ratio = costs["with"][-1] / costs["without"][-1]
                print("round %d: %.2f ms with the Source, %.2f ms without, ratio %.2f"
                      % (round_number + 1, costs["with"][-1] * 1e3, costs["without"][-1] * 1e3, ratio),
                      flush=True)
            with_ms = statistics.median(costs["with"]) * 1e3
            without_ms = statistics.median(costs["without"]) * 1e3
            print("Typed character, CPU time of the window (medians): %.2f ms with a 16 MB Source, "
                  "%.2f ms without; ratio %.2f" % (with_ms, without_ms, with_ms / without_ms))
    finally:
        shutil.rmtree(folder, ignore_errors=True)


def main():
    if os.environ.get(harness.SESSION_MARK) != "1":
        sys.exit(harness._run_in_own_session())
    parser = argparse.ArgumentParser()
    parser.add_argument("--executable", required=True)
    parser.add_argument("--rounds", type=int, default=7)
    parser.add_argument("--keys", type=int, default=100)
    parser.add_argument("--line", choices=("marked", "plain"), default="marked")
    parser.add_argument("--profile")
    options = parser.parse_args()
    options.executable = os.path.abspath(options.executable)
    options.output_dir = None
    if options.profile:
        options.profile = os.path.abspath(options.profile)
    harness._options = options
    run(options)


if __name__ == "__main__":
    main()
