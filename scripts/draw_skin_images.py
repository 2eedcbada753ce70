#!/usr/bin/env python3
"""Draws the artwork of the shipped skin into skin/images/ (PNG, 8-bit RGBA).

Only the standard library is used (the shapes and the PNG writer are in skin_canvas.py beside this
script). Run it again after changing a colour or a shape; the build zips whatever skin/images holds.
"""
import math
import os

from skin_canvas import Canvas, WHITE, circle, lighter, mix, ring, rounded_rect, segment, union

IMAGES = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "skin", "images")

# Palette: a calm blue accent on light greys.
ACCENT = (0x1E, 0x9B, 0xF0)
ACCENT_HOT = (0x47, 0xAF, 0xF5)
ACCENT_PUSHED = (0x15, 0x82, 0xD0)
GLYPH = (0x9A, 0xA0, 0xA6)
GLYPH_PUSHED = (0x6B, 0x72, 0x78)
CLOSE_HOT = (0xE8, 0x4B, 0x3C)
CLOSE_PUSHED = (0xC0, 0x39, 0x2B)
TRACK = (0xE6, 0xE9, 0xED)
PROGRESS = (0x2E, 0xCC, 0x71)
PROGRESS_END = (0x27, 0xB8, 0x63)
THUMB = (0xC8, 0xCD, 0xD2)
THUMB_HOT = (0xA4, 0xAB, 0xB2)
RAIL_HOT = (0xEE, 0xF0, 0xF2)
BORDER = (0xB4, 0xBA, 0xC0)


def button_strip():
    """IDB_Default_Button: 435 x 43, normal, hot and pushed looks of 145 x 43."""
    canvas = Canvas(435, 43)
    for cell, base in enumerate((ACCENT, ACCENT_HOT, ACCENT_PUSHED)):
        x0 = cell * 145
        top, bottom = lighter(base, 0.08), base
        canvas.shape(rounded_rect(x0 + 0.5, 0.5, x0 + 144.5, 42.5, 4.0),
                     lambda x, y, t=top, b=bottom: mix(t, b, y / 43.0), box=(x0, 0, x0 + 145, 43))
    canvas.write(IMAGES, "button.png")


def caption_strip(name, glyph, colours):
    """A 54 x 13 strip of three 18 x 13 cells holding a glyph in the normal, hot and pushed colour."""
    canvas = Canvas(54, 13)
    for cell, colour in enumerate(colours):
        canvas.shape(glyph(cell * 18 + 9.0, 6.5), colour, box=(cell * 18, 0, cell * 18 + 18, 13))
    canvas.write(IMAGES, name)


def close_glyph(cx, cy):
    return union(segment(cx - 4, cy - 4, cx + 4, cy + 4, 1.6), segment(cx - 4, cy + 4, cx + 4, cy - 4, 1.6))


def minimise_glyph(cx, cy):
    return segment(cx - 4.5, cy + 0.5, cx + 4.5, cy + 0.5, 1.6)


def product_icon():
    """IDB_Icon: 106 x 106, a rounded tile with a white V whose right arm ends in an upward arrow."""
    canvas = Canvas(106, 106)
    start, end = (0x3D, 0xB7, 0xFF), (0x15, 0x65, 0xC0)
    canvas.shape(rounded_rect(5, 5, 101, 101, 24),
                 lambda x, y: mix(start, end, (x + y - 10) / 192.0))
    canvas.shape(union(segment(30, 38, 53, 80, 11), segment(53, 80, 76, 38, 11)), WHITE)
    canvas.shape(union(segment(76, 22, 76, 38, 5), segment(69, 29, 76, 22, 5), segment(83, 29, 76, 22, 5)), WHITE,
                 opacity=0.9)
    canvas.write(IMAGES, "icon.png")


def progress_images():
    """IDB_PROGRESS_BG and IDB_PROGRESS_GREEN: 10 x 4 with 2-pixel rounded ends."""
    track = Canvas(10, 4)
    track.shape(rounded_rect(0, 0, 10, 4, 2.0), TRACK)
    track.write(IMAGES, "progress_bg.png")
    fill = Canvas(10, 4)
    fill.shape(rounded_rect(0, 0, 10, 4, 2.0), lambda x, y: mix(PROGRESS, PROGRESS_END, y / 4.0))
    fill.write(IMAGES, "progress_green.png")


def scroll_bar_strip():
    """IDB_Combo_VScrollbar: 28 x 64. Left column: nothing above, the thumb below; right column: the
    track shown under the mouse above, the hot thumb below. Cells are 14 x 32."""
    canvas = Canvas(28, 64)
    canvas.shape(rounded_rect(14 + 3, 0, 14 + 11, 32, 4.0), RAIL_HOT)
    canvas.shape(rounded_rect(0 + 4, 32 + 1, 0 + 10, 64 - 1, 3.0), THUMB)
    canvas.shape(rounded_rect(14 + 3, 32 + 1, 14 + 11, 64 - 1, 4.0), THUMB_HOT)
    canvas.write(IMAGES, "vscrollbar.png")


def shadow():
    """IDB_MAINFRAME_AERO: 34 x 34, a soft shadow whose 11-pixel border fades out; the middle lies
    under the window."""
    canvas = Canvas(34, 34)
    inner = (11.0, 11.0, 23.0, 23.0)
    for y in range(34):
        for x in range(34):
            cx, cy = x + 0.5, y + 0.5
            dx = max(inner[0] - cx, 0.0, cx - inner[2])
            dy = max(inner[1] - cy, 0.0, cy - inner[3])
            t = min(1.0, math.hypot(dx, dy) / 11.0)
            canvas.blend(x, y, (0, 0, 0), 0.28 * (1.0 - t) ** 2.2)
    canvas.write(IMAGES, "aero.png")


def radio_strip():
    """IDB_RadioBtn: 64 x 16, normal, hot, checked and checked-hot looks of 16 x 16."""
    canvas = Canvas(64, 16)
    looks = ((BORDER, None), (ACCENT_HOT, None), (ACCENT, ACCENT), (ACCENT_HOT, ACCENT_HOT))
    for cell, (edge, dot) in enumerate(looks):
        cx = cell * 16 + 8.0
        box = (cell * 16, 0, cell * 16 + 16, 16)
        canvas.shape(circle(cx, 8.0, 6.5), WHITE, box=box)
        canvas.shape(ring(cx, 8.0, 6.5, 1.2), edge, box=box)
        if dot:
            canvas.shape(circle(cx, 8.0, 3.2), dot, box=box)
    canvas.write(IMAGES, "radio.png")


def check_strip():
    """IDB_CheckBtn: 64 x 16, normal, hot, checked and checked-hot looks of 16 x 16."""
    canvas = Canvas(64, 16)
    looks = ((BORDER, None), (ACCENT_HOT, None), (ACCENT, ACCENT), (ACCENT_HOT, ACCENT_HOT))
    for cell, (edge, fill) in enumerate(looks):
        x0 = cell * 16
        box = (x0, 0, x0 + 16, 16)
        if fill:
            canvas.shape(rounded_rect(x0 + 1.5, 1.5, x0 + 14.5, 14.5, 2.5), fill, box=box)
            canvas.shape(union(segment(x0 + 4.5, 8.2, x0 + 7.0, 10.8, 1.7), segment(x0 + 7.0, 10.8, x0 + 11.8, 5.2, 1.7)),
                         WHITE, box=box)
        else:
            canvas.shape(rounded_rect(x0 + 1.5, 1.5, x0 + 14.5, 14.5, 2.5), WHITE, box=box)
            outer = rounded_rect(x0 + 1.5, 1.5, x0 + 14.5, 14.5, 2.5)
            canvas.shape(lambda x, y, o=outer: abs(o(x, y) + 0.6) - 0.6, edge, box=box)
    canvas.write(IMAGES, "chkbox.png")


def main():
    os.makedirs(IMAGES, exist_ok=True)
    button_strip()
    caption_strip("close.png", close_glyph, (GLYPH, CLOSE_HOT, CLOSE_PUSHED))
    caption_strip("min.png", minimise_glyph, (GLYPH, ACCENT, ACCENT_PUSHED))
    product_icon()
    progress_images()
    scroll_bar_strip()
    shadow()
    radio_strip()
    check_strip()


if __name__ == "__main__":
    main()
