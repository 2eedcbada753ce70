#!/usr/bin/env python3
"""Draws the programs' icon into resources/upgrade.ico: the skin's accent colour in a rounded
square with a white arrow pointing up, at 16, 24, 32, 48 and 256 pixels.

The small sizes are 32-bit bitmaps with their AND mask, as every Windows version reads them; the
256-pixel one is a PNG, as Windows Vista and later read the large size. Only the standard library is
used (the shapes are the skin's, scripts/skin_canvas.py). Run it again after changing a shape.
"""
import os
import struct
import sys
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "scripts"))

from skin_canvas import WHITE, Canvas, chunk, rounded_rect, segment, union  # noqa: E402

ACCENT = (0x1E, 0x9B, 0xF0)  # the skin's accent (scripts/draw_skin_images.py)
SIZES = (16, 24, 32, 48, 256)


def draw(size):
    canvas = Canvas(size, size)
    s = size / 32.0
    canvas.shape(rounded_rect(1 * s, 1 * s, 31 * s, 31 * s, 6 * s), ACCENT)
    width = max(1.5, 3.2 * s)
    arrow = union(segment(16 * s, 8 * s, 16 * s, 24 * s, width),
                  segment(16 * s, 8 * s, 9.5 * s, 14.5 * s, width),
                  segment(16 * s, 8 * s, 22.5 * s, 14.5 * s, width))
    canvas.shape(arrow, WHITE)
    return canvas


def straight_rgba(canvas):
    """Rows top to bottom of (r, g, b, a) bytes, no longer premultiplied."""
    rows = []
    for y in range(canvas.height):
        row = []
        for x in range(canvas.width):
            r, g, b, a = canvas.pixels[y * canvas.width + x]
            if a > 0.0:
                r, g, b = r / a, g / a, b / a
            row.append(tuple(int(round(max(0.0, min(1.0, v)) * 255)) for v in (r, g, b, a)))
        rows.append(row)
    return rows


def png_bytes(canvas):
    raw = bytearray()
    for row in straight_rgba(canvas):
        raw.append(0)
        for pixel in row:
            raw += bytes(pixel)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", canvas.width, canvas.height, 8, 6, 0, 0, 0)) +
            chunk(b"IDAT", zlib.compress(bytes(raw), 9)) + chunk(b"IEND", b""))


def bitmap_bytes(canvas):
    """A BITMAPINFOHEADER of twice the height, the BGRA rows bottom up, then the AND mask (all
    zero: the alpha channel says what shows), its rows padded to four bytes."""
    size = canvas.width
    header = struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, 32, 0, 0, 0, 0, 0, 0)
    colour = bytearray()
    for row in reversed(straight_rgba(canvas)):
        for r, g, b, a in row:
            colour += bytes((b, g, r, a))
    mask_row = ((size + 31) // 32) * 4
    return header + bytes(colour) + bytes(mask_row * size)


def main():
    images = []
    for size in SIZES:
        canvas = draw(size)
        images.append((size, png_bytes(canvas) if size >= 256 else bitmap_bytes(canvas)))
    out = bytearray(struct.pack("<HHH", 0, 1, len(images)))
    offset = 6 + 16 * len(images)
    for size, data in images:
        # Width and height 0 stand for 256.
        out += struct.pack("<BBBBHHII", size % 256, size % 256, 0, 0, 1, 32, len(data), offset)
        offset += len(data)
    for _, data in images:
        out += data
    with open(os.path.join(HERE, "upgrade.ico"), "wb") as f:
        f.write(out)


if __name__ == "__main__":
    main()
