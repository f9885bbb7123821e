"""What the benchmarks of the real window share: the program under Xvfb with
the accessibility bridge on (the end-to-end harness's App, in a private D-Bus
session with an AT-SPI bus), files written for it, and the CPU time of its
process as the cost of what a user does.

A cost is the CPU time of the whole process (every thread, from the kernel's
clock of the process) from the moment it is idle before an action until it is
idle again after it: what the window spends on the keys and on the repaints,
the accessibility events and the timers they cause.
"""

import argparse
import os
import signal
import statistics
import subprocess
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "e2e"))
import harness  # noqa: E402
import test_files  # noqa: E402

FILE_SIZE = 16 << 20
# A process is idle while it uses less than this share of a core.
IDLE_SHARE = 0.004
FILL_QUESTION = "Would you like to fill the destination textbox with the source text too?"


def cpu_seconds(pid):
    """The CPU time of every thread of process `pid`, those that ended included."""
    # The kernel's clock of another process: MAKE_PROCESS_CPUCLOCK(pid, CPUCLOCK_SCHED).
    return time.clock_gettime(((~pid) << 3) | 2)


def main_thread_seconds(pid):
    """The time the main thread of process `pid` (the window's thread) ran on
    a CPU, from the scheduler's statistics."""
    with open("/proc/%d/task/%d/schedstat" % (pid, pid)) as stats:
        return int(stats.read().split()[0]) / 1e9


def wait_idle(pid, quiet=0.5):
    """Waits until the process has used (almost) no CPU time for `quiet`
    seconds, and returns its CPU time then. The caret's blinking alone costs
    a fraction of a millisecond a second, below the bound."""
    last = cpu_seconds(pid)
    while True:
        time.sleep(quiet)
        now = cpu_seconds(pid)
        if now - last < IDLE_SHARE * quiet:
            return now
        last = now


def write_lines(path, line, size=FILE_SIZE, end="\r\n"):
    """Writes line(0), line(1), ... while they fit into `size` bytes of
    windows-1252; returns how many there are."""
    lines = []
    total = 0
    i = 0
    while True:
        entry = line(i) + end
        if total + len(entry) > size:
            break
        lines.append(entry)
        total += len(entry)
        i += 1
    with open(path, "wb") as file:
        file.write("".join(lines).encode("cp1252"))
    return i


class App(harness.App):
    """The program beside another copy of it (harness.App finds the window
    of its own process)."""

    @property
    def pid(self):
        return self._program.pid

    def open_file(self, pane, path, characters):
        """Opens `path` into the "Source" or "Destination" pane through its
        file dialog (a Source without filling the Destination) and waits until
        the pane holds `characters` characters and the window is idle."""
        self.click_on(self.find("Open " + pane.lower(), "push button"))
        test_files.FilesTest.choose_file(self, "Open", path)
        if pane == "Source":
            test_files.FilesTest.answer(self, FILL_QUESTION, "No")
        text = self.find(pane, "text")
        self.wait_until(lambda: text.queryText().characterCount == characters, "the %s loaded" % pane)
        wait_idle(self.pid)
        return text

    def place_caret(self, pane, offset):
        """The caret at `offset` of the pane, which gets the keyboard focus."""
        # Once only: xdotool's mousemove --sync waits forever for a pointer
        # that is already where it is sent.
        if not self.has_state(pane, "focused"):
            self.focus_window()
            self.click_on(pane)
            self.wait_until(lambda: self.has_state(pane, "focused"), "the %s focused" % pane.name)
        pane.queryText().setCaretOffset(offset)
        self.wait_until(lambda: pane.queryText().caretOffset == offset, "the caret in place")

    def scroll_to_line(self, pane, line):
        """The pane's line `line` at the top of its view (the value of its
        vertical scroll bar is the number of the first line shown), as far as
        the text lets it; a text that fits into the view has no scroll bar."""
        def vertical(acc):
            if acc is None or acc.getRoleName() != "scroll bar":
                return False
            _, _, width, height = self.extents(acc)
            return height > width
        bars = self.find_all(vertical, within=pane)
        if not bars:
            return
        value = bars[0].queryValue()
        wanted = min(line, value.maximumValue)
        value.currentValue = wanted
        self.wait_until(lambda: value.currentValue == wanted, "the %s scrolled" % pane.name)


def cost(app, action, profile=None):
    """The CPU seconds that `action` and what follows it cost the program,
    from idle to idle. With `profile`, perf records the process into that
    file meanwhile."""
    profiler = None
    if profile:
        profiler = subprocess.Popen(["perf", "record", "--call-graph", "dwarf", "-o", profile, "-p", str(app.pid)],
                                    stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        time.sleep(0.5)
    start = wait_idle(app.pid)
    action()
    spent = wait_idle(app.pid) - start
    if profiler:
        profiler.send_signal(signal.SIGINT)
        profiler.wait()
    return spent


def compare(rounds, measure, names, unit, describe):
    """Runs `measure(name, round)` for each of the two `names` by turns,
    `rounds` times; prints each round's costs (seconds, shown in `unit`, "ms"
    or "s") and their ratio, first over second, then the medians and their
    ratio, and returns the ratio of the medians. `describe` names each cost
    in the lines printed."""
    scale = 1e3 if unit == "ms" else 1.0
    costs = {name: [] for name in names}
    first, second = names
    for number in range(rounds):
        for name in names:
            costs[name].append(measure(name, number))
        print("round %d: %.2f %s %s, %.2f %s %s, ratio %.3f"
              % (number + 1, costs[first][-1] * scale, unit, describe[first], costs[second][-1] * scale,
                 unit, describe[second], costs[first][-1] / costs[second][-1]), flush=True)
    medians = {name: statistics.median(costs[name]) for name in names}
    ratio = medians[first] / medians[second]
    print("medians: %.2f %s %s, %.2f %s %s; ratio %.3f"
          % (medians[first] * scale, unit, describe[first], medians[second] * scale, unit,
             describe[second], ratio), flush=True)
    return ratio


def parse_options(configure):
    """Runs the script again in a D-Bus session of its own if it is not in
    one yet; else parses its options (--executable, --rounds, --profile and
    those that `configure(parser)` adds) and hands them to the harness."""
    if os.environ.get(harness.SESSION_MARK) != "1":
        sys.exit(harness._run_in_own_session())
    parser = argparse.ArgumentParser()
    parser.add_argument("--executable", required=True)
    parser.add_argument("--rounds", type=int, default=7)
    parser.add_argument("--profile", help="perf records the first subject's rounds into FILE.0, FILE.1, ...")
    configure(parser)
    options = parser.parse_args()
    options.executable = os.path.abspath(options.executable)
    options.output_dir = None
    if options.profile:
        options.profile = os.path.abspath(options.profile)
    harness._options = options
    return options
