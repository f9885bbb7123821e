"""The program keeps no settings: using its file dialogs leaves nothing in the
user's configuration, so the next start remembers nothing of this one."""

import os
import shutil
import tempfile
import unittest

import harness


class SettingsTest(unittest.TestCase):

    def setUp(self):
        self.home = tempfile.mkdtemp(prefix="vek-e2e-home-")
        self.config = os.path.join(self.home, "config")

    def tearDown(self):
        shutil.rmtree(self.home, ignore_errors=True)

    def test_file_dialogs_write_no_settings(self):
        environment = {"HOME": self.home, "XDG_CONFIG_HOME": self.config}
        with harness.App(extra_env=environment) as app:
            for button, title in (("Open source", "Open"), ("Open destination", "Open"),
                                  ("Save destination", "Save As")):
                app.click_on(app.find(button, "push button"))
                dialog = app.find_top_level("dialog", title)
                app.click_on(app.find("Cancel", "push button", within=dialog))
                app.wait_until(lambda: all(w.getRoleName() != "dialog" for w in app.top_levels()),
                               "the %s dialog closed" % title)
            # The program is still there: each dialog ended with its command.
            self.assertTrue(app.program_running())
        self.assertEqual(self.files_below(self.config), [])
        self.assertEqual(self.files_below(os.path.join(self.home, ".config")), [])

    @staticmethod
    def files_below(folder):
        found = []
        for root, _, names in os.walk(folder):
            found.extend(os.path.join(root, name) for name in names)
        return found


if __name__ == "__main__":
    harness.main()
