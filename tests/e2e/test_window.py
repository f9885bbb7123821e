"""The window as a user first sees it, and the help strip shown by Help."""

import os
import unittest

import harness

WHITE = (255, 255, 255)
EXAMPLE_TOOLTIP = "Double click to put this text in the Destination field"
# The example picture's height in pixels, 510 twips.
STRIP_HEIGHT = 34
# The window's client area in pixels, 9150 x 6690 twips.
CLIENT_SIZE = (610, 446)


class WindowTest(unittest.TestCase):

    def test_indicator_white_then_help_shows_the_strip(self):
        with harness.App() as app:
            indicator = app.find("Field kind")
            app.wait_until(lambda: indicator.description == "NOTHING", "the indicator's kind")
            tile = app.extents(indicator)

            # The indicator covers the toolbar's button without a caption: a
            # button's size (915 x 630 twips), on the toolbar.
            tx, ty, tw, th = app.extents(app.find(role="tool bar"))
            self.assertEqual(tile[2:], (61, 42))
            self.assertTrue(tx <= tile[0] and tile[0] + tile[2] <= tx + tw and
                            ty <= tile[1] and tile[1] + tile[3] <= ty + th, (tile, (tx, ty, tw, th)))

            source = app.find("Source")
            example = app.find(role="text", description=EXAMPLE_TOOLTIP)
            self.assertEqual(app.text_of(example), ";Test.Info;You can read me;Location = start")
            self.assertFalse(app.has_state(example, "showing"))
            source_top = app.extents(source)[1]

            before = app.wait_until(lambda: self.white_tile(app, tile), "a white indicator")
            self.assertFalse(self.picture_shown(app, before), "the example picture is hidden")

            help_button = app.find("Help", "check box")
            self.assertFalse(app.has_state(help_button, "checked"))
            app.click_on(help_button)
            app.wait_until(lambda: app.has_state(help_button, "checked"), "Help pressed")
            app.wait_until(lambda: app.has_state(example, "showing"), "the example line shown")
            app.wait_until(lambda: app.extents(source)[1] == source_top + STRIP_HEIGHT,
                           "the Source pane moved below the strip")

            after = app.wait_until(lambda: self.strip_shown(app, example), "the strip on the screen")
            self.assertTrue(self.white_tile(app, tile, after), "the indicator stays white")

            app.save_window_image(os.path.join(harness.output_dir(), "screenshot.png"))

    def test_example_line_shows_its_tooltip(self):
        with harness.App() as app:
            help_button = app.find("Help", "check box")
            app.click_on(help_button)
            example = app.find(role="text", description=EXAMPLE_TOOLTIP)
            app.wait_until(lambda: app.has_state(example, "showing"), "the example line shown")
            x, y, width, height = app.extents(example)
            app.move_mouse(x + width // 2, y + height // 2)
            app.find_top_level("tool tip", EXAMPLE_TOOLTIP)

    def test_window_at_twice_the_density(self):
        """At QT_SCALE_FACTOR=2 the window takes twice the screen's pixels and
        the help picture and the indicator are drawn in them: not one pixel
        enlarged to a block of four. Leaves build/docs/screenshot@2x.png."""
        scale = 2
        with harness.App(screen="1600x1200x24",
                         extra_env={"QT_SCALE_FACTOR": str(scale),
                                    "QT_SCALE_FACTOR_ROUNDING_POLICY": "PassThrough"}) as app:
            wx, wy, width, height = app.window_geometry()
            self.assertEqual((width, height), tuple(scale * n for n in CLIENT_SIZE))
            indicator = app.find("Field kind")
            app.wait_until(lambda: indicator.description == "NOTHING", "the indicator's kind")
            # Accessible places are in the window's own pixels, X in the screen's.
            tile = tuple(scale * n for n in app.extents(indicator))

            help_button = app.find("Help", "check box")
            app.focus_window()
            app.key("F1")
            app.wait_until(lambda: app.has_state(help_button, "checked"), "Help pressed")
            # The picture stands inside its two-pixel border, below the toolbar.
            picture = (wx + scale * 10, wy + scale * 50, scale * 476, scale * 30)

            def strip_drawn():
                shot = app.screenshot()
                region = shot.region(*picture)
                if region.count(WHITE) < len(region) // 2 or min(sum(p) for p in region) > 300:
                    return None
                return shot
            shot = app.wait_until(strip_drawn, "the help picture on the screen")
            app.save_window_image(os.path.join(harness.output_dir(), "screenshot@2x.png"))

            self.assertTrue(self.white_tile(app, tile, shot, border=scale * 2), "the indicator is white")
            detail = self.detailed_blocks(shot, *picture)
            self.assertGreater(detail, 0.3, "the help picture is enlarged from its plain size")
            x, y, w, h = tile
            detail = self.detailed_blocks(shot, x + 2 * scale, y + 2 * scale, w - 4 * scale, h - 4 * scale)
            self.assertGreater(detail, 0.3, "the indicator is enlarged from its plain size")

    @staticmethod
    def detailed_blocks(shot, x, y, width, height):
        """Of the two-by-two blocks that hold dark ink, the share whose four
        pixels are not all alike: 0 for a picture enlarged pixel by pixel."""
        inked = detailed = 0
        for by in range(y, y + height - 1, 2):
            for bx in range(x, x + width - 1, 2):
                block = [shot.pixel(bx, by), shot.pixel(bx + 1, by),
                         shot.pixel(bx, by + 1), shot.pixel(bx + 1, by + 1)]
                if min(sum(p) for p in block) < 384:
                    inked += 1
                    detailed += len(set(block)) > 1
        return detailed / inked if inked else 0

    @staticmethod
    def white_tile(app, tile, shot=None, border=2):
        shot = shot or app.screenshot()
        x, y, width, height = tile
        # Corners inside the two-pixel border, clear of the label.
        inset = border + 1
        corners = [(x + inset, y + inset), (x + width - inset - 1, y + inset),
                   (x + inset, y + height - inset - 1), (x + width - inset - 1, y + height - inset - 1)]
        return shot if all(shot.pixel(*p) == WHITE for p in corners) else None

    @staticmethod
    def picture_shown(app, shot):
        # The example picture, white with dark text, stands 100 twips from the
        # window's left edge, just below the toolbar (48 pixels).
        wx, wy, _, _ = app.window_geometry()
        picture = shot.region(wx + 9, wy + 50, 476, 30)
        return picture.count(WHITE) > len(picture) // 2 and min(sum(p) for p in picture) < 300

    def strip_shown(self, app, example):
        shot = app.screenshot()
        x, y, width, height = app.extents(example)
        # The example line: a white box with dark text.
        line = shot.region(x + 3, y + 3, width - 6, height - 6)
        if WHITE not in line or min(sum(p) for p in line) > 300:
            return None
        return shot if self.picture_shown(app, shot) else None


if __name__ == "__main__":
    harness.main()
