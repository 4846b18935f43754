# SPDX-FileCopyrightText: 2026 Velmora developers
# SPDX-License-Identifier: GPL-3.0-or-later
"""A test picture whose every pixel says where it is, and the reading of a screenshot of it.

Pixel (x, y) is coloured (x, GREEN_OFFSET + y, MARK_BLUE). No rubber-band palette colour and no
blink grey has that blue, and with green above MARK_BLUE no picture pixel is a grey that
anti-aliased text could share, so on a screenshot any device pixel of that blue shows one known
picture pixel, and any other colour inside the picture shows something drawn over it. The
mapping from picture pixels to device pixels is read from the screen alone, never worked out
from the scale factor the way the program would."""

from PIL import Image, ImageChops

MARK_BLUE = 77
GREEN_OFFSET = 100
WIDTH, HEIGHT = 220, 150  # fits the viewport at twice the size, so nothing scrolls


def make_picture(path):
    picture = Image.new("RGB", (WIDTH, HEIGHT))
    picture.putdata([(x, GREEN_OFFSET + y, MARK_BLUE) for y in range(HEIGHT) for x in range(WIDTH)])
    picture.save(path)


def picture_pixel_of(colour):
    red, green, blue = colour
    return (red, green - GREEN_OFFSET) if blue == MARK_BLUE and green >= GREEN_OFFSET else None


class PictureOnScreen:
    """Where each picture pixel is drawn on one screenshot of the undisturbed picture."""

    def __init__(self, shot):
        self.shot = shot
        blue = shot.getchannel("B").point(lambda v: 255 if v == MARK_BLUE else 0)
        green = shot.getchannel("G").point(lambda v: 255 if v >= GREEN_OFFSET else 0)
        self.bounds = ImageChops.multiply(blue, green).getbbox()
        self.blocks = {}
        if self.bounds is None:
            return
        left, top, right, bottom = self.bounds
        pixels = shot.load()
        spans = {}
        for y in range(top, bottom):
            for x in range(left, right):
                pixel = picture_pixel_of(pixels[x, y])
                if pixel is None:
                    continue
                x0, y0, x1, y1, count = spans.get(pixel, (x, y, x, y, 0))
                spans[pixel] = (min(x0, x), min(y0, y), max(x1, x), max(y1, y), count + 1)
        self.irregular = []
        for pixel, (x0, y0, x1, y1, count) in spans.items():
            # (left, top, width, height) of the device pixels showing this picture pixel
            self.blocks[pixel] = (x0, y0, x1 - x0 + 1, y1 - y0 + 1)
            if count != (x1 - x0 + 1) * (y1 - y0 + 1):
                self.irregular.append(pixel)

    def complete(self):
        """The whole picture is on the screen, each pixel as one solid block."""
        return len(self.blocks) == WIDTH * HEIGHT and not self.irregular

    def block(self, pixel):
        return self.blocks[pixel]

    def device_pixels(self, pixel):
        x0, y0, w, h = self.blocks[pixel]
        return [(x, y) for y in range(y0, y0 + h) for x in range(x0, x0 + w)]

    def pixel_under(self, position):
        return picture_pixel_of(self.shot.getpixel(position))

    def nearest_with_block(self, near, size, limit=4):
        """A picture pixel close to near whose block is at least size device pixels wide and
        tall, so that a pointer can land in its right or lower half; near itself if none."""
        want_w, want_h = size
        candidates = []
        for dy in range(-limit, limit + 1):
            for dx in range(-limit, limit + 1):
                pixel = (near[0] + dx, near[1] + dy)
                if pixel in self.blocks:
                    _, _, w, h = self.blocks[pixel]
                    if w >= want_w and h >= want_h:
                        candidates.append((abs(dx) + abs(dy), pixel))
        return min(candidates)[1] if candidates else near

    def largest_block(self):
        return (max(b[2] for b in self.blocks.values()), max(b[3] for b in self.blocks.values()))


def frame_of(a, b):
    """The picture pixels of the one-pixel frame with corners a and b, both included."""
    left, right = sorted((a[0], b[0]))
    top, bottom = sorted((a[1], b[1]))
    frame = set()
    for x in range(left, right + 1):
        frame.add((x, top))
        frame.add((x, bottom))
    for y in range(top, bottom + 1):
        frame.add((left, y))
        frame.add((right, y))
    return frame
