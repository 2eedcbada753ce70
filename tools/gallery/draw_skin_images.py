#!/usr/bin/env python3
"""Draws the artwork of the gallery's skin into tools/gallery/skin/images/ (PNG, 8-bit RGBA).

The frames of each strip have colours of their own, so that a screenshot tells which frame is
showing. Only the standard library is used (the shapes and the PNG writer are the upgrader skin's,
scripts/skin_canvas.py). Run it again after changing a colour or a shape.
"""
import math
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "scripts"))

from skin_canvas import Canvas, WHITE, circle, mix, rounded_rect, segment, union  # noqa: E402

IMAGES = os.path.join(HERE, "skin", "images")

# The animated label's eight frames, around the colour wheel.
STRIP = ((0xE5, 0x39, 0x35), (0xFB, 0x8C, 0x00), (0xFD, 0xD8, 0x35), (0x43, 0xA0, 0x47),
         (0x00, 0xAC, 0xC1), (0x1E, 0x88, 0xE5), (0x5E, 0x35, 0xB1), (0xD8, 0x1B, 0x60))
BUTTON = (0x45, 0x5A, 0x64)
BUTTON_HOT = (0x54, 0x6E, 0x7A)
BUTTON_PUSHED = (0x37, 0x47, 0x4F)
BUTTON_LIT = (0xFF, 0xA0, 0x00)
TAB = (0xE0, 0xE4, 0xE8)
TAB_HOT = (0xCF, 0xD8, 0xDC)
TAB_CHECKED = (0x00, 0x89, 0x7B)
TAB_CHECKED_HOT = (0x26, 0xA6, 0x9A)
THUMB = (0x90, 0xA4, 0xAE)
THUMB_HOT = (0x60, 0x7D, 0x8B)
TRACK = (0xEC, 0xEF, 0xF1)
CLOSE_GLYPH = (0xCF, 0xD8, 0xDC)
CLOSE_HOT = (0xE5, 0x39, 0x35)
CLOSE_PUSHED = (0xB7, 0x1C, 0x1C)


def label_strip():
    """IDB_GALLERY_STRIP: 192 x 96, eight 48 x 48 frames in a 4 x 2 grid; a white dot goes round."""
    canvas = Canvas(192, 96)
    for frame, colour in enumerate(STRIP):
        x0, y0 = (frame % 4) * 48, (frame // 4) * 48
        box = (x0, y0, x0 + 48, y0 + 48)
        canvas.shape(rounded_rect(x0 + 2, y0 + 2, x0 + 46, y0 + 46, 8.0), colour, box=box)
        angle = frame * math.pi / 4.0
        canvas.shape(circle(x0 + 24 + 14 * math.sin(angle), y0 + 24 - 14 * math.cos(angle), 5.0), WHITE, box=box)
    canvas.write(IMAGES, "strip.png")


def button_cell(canvas, x0, colour):
    canvas.shape(rounded_rect(x0 + 0.5, 0.5, x0 + 119.5, 35.5, 6.0), colour, box=(x0, 0, x0 + 120, 36))


def button_images():
    """IDB_GALLERY_BUTTON: 360 x 36, normal, hot and pushed cells of 120 x 36. The enter strip
    (IDB_GALLERY_ENTER) lights the button up in six frames, the leave strip (IDB_GALLERY_LEAVE)
    brings it back, each 720 x 36."""
    status = Canvas(360, 36)
    for cell, colour in enumerate((BUTTON, BUTTON_HOT, BUTTON_PUSHED)):
        button_cell(status, cell * 120, colour)
    status.write(IMAGES, "button.png")
    for name, start, end in (("button_enter.png", BUTTON, BUTTON_LIT), ("button_leave.png", BUTTON_LIT, BUTTON)):
        strip = Canvas(720, 36)
        for frame in range(6):
            button_cell(strip, frame * 120, mix(start, end, (frame + 1) / 6.0))
        strip.write(IMAGES, name)


def tab_strip():
    """IDB_GALLERY_TAB: 384 x 30, normal, hot, checked and checked-hot cells of 96 x 30."""
    canvas = Canvas(384, 30)
    for cell, colour in enumerate((TAB, TAB_HOT, TAB_CHECKED, TAB_CHECKED_HOT)):
        x0 = cell * 96
        canvas.shape(rounded_rect(x0 + 0.5, 0.5, x0 + 95.5, 29.5, 4.0), colour, box=(x0, 0, x0 + 96, 30))
    canvas.write(IMAGES, "tab.png")


def scroll_strip():
    """IDB_GALLERY_SCROLL: 30 x 40, the thumb, the hot thumb and the track, each 10 x 40."""
    canvas = Canvas(30, 40)
    for cell, colour in enumerate((THUMB, THUMB_HOT, TRACK)):
        x0 = cell * 10
        canvas.shape(rounded_rect(x0 + 1, 0, x0 + 9, 40, 4.0), colour, box=(x0, 0, x0 + 10, 40))
    canvas.write(IMAGES, "scroll.png")


def close_strip():
    """IDB_GALLERY_CLOSE: 72 x 24, normal, hot and pushed cells of 24 x 24 for the dark title bar."""
    canvas = Canvas(72, 24)
    for cell, (back, glyph) in enumerate(((None, CLOSE_GLYPH), (CLOSE_HOT, WHITE), (CLOSE_PUSHED, WHITE))):
        cx = cell * 24 + 12.0
        box = (cell * 24, 0, cell * 24 + 24, 24)
        if back:
            canvas.shape(circle(cx, 12.0, 11.0), back, box=box)
        canvas.shape(union(segment(cx - 5, 7, cx + 5, 17, 1.8), segment(cx - 5, 17, cx + 5, 7, 1.8)), glyph, box=box)
    canvas.write(IMAGES, "close.png")


def main():
    os.makedirs(IMAGES, exist_ok=True)
    label_strip()
    button_images()
    tab_strip()
    scroll_strip()
    close_strip()


if __name__ == "__main__":
    main()
