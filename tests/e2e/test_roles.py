"""The window as a screen reader reads it through AT-SPI: the bars' roles,
the status panels, and no button that a user could not tell by its name."""

import unittest

import harness

BUTTON_ROLES = ("push button", "toggle button", "check box", "radio button", "menu button")


class RolesTest(unittest.TestCase):

    def test_bars_and_their_children(self):
        with harness.App() as app:
            toolbar = app.find(role="tool bar")
            status_bar = app.find(role="status bar")

            children = [(child.getRoleName(), child.name) for child in toolbar]
            self.assertEqual(children, [
                ("push button", "Clear destination"),
                ("separator", ""),
                ("push button", "Open source"),
                ("push button", "Open destination"),
                ("push button", "Save destination"),
                ("check box", "Auto select"),
                ("check box", "Help"),
                (children[-1][0], "Field kind"),
            ])
            indicator = toolbar[len(children) - 1]
            self.assertEqual(indicator.description, "NOTHING")
            self.assertNotIn(indicator.getRoleName(), BUTTON_ROLES)

            panels = [(child.getRoleName(), child.name) for child in status_bar]
            self.assertEqual(panels, [("label", "Info:"), ("label", "Count:"),
                                      ("label", "Line:"), ("label", "Kind:")])
            # A panel's name follows its text.
            app.click_on(app.find("Source", "text"))
            app.type_text("abc")
            app.wait_until(lambda: status_bar[0].name == "Counter: 3", "the counter's new name")
            self.assertEqual(status_bar[0].getRoleName(), "label")

            # The status bar lies along the window's bottom edge, the toolbar
            # along its top.
            wx, wy, ww, wh = app.extents(app.frame)
            tx, ty, tw, th = app.extents(toolbar)
            sx, sy, sw, sh = app.extents(status_bar)
            self.assertEqual((tx, ty, tw), (wx, wy, ww))
            self.assertEqual((sx, sy + sh, sw), (wx, wy + wh, ww))

    def test_no_button_without_a_name(self):
        with harness.App() as app:
            app.find(role="tool bar")
            buttons = app.find_all(lambda acc: acc is not None and acc.getRoleName() in BUTTON_ROLES)
            self.assertEqual(sorted(b.name for b in buttons),
                             ["Auto select", "Clear destination", "Help", "Open destination",
                              "Open source", "Save destination"])


if __name__ == "__main__":
    harness.main()
