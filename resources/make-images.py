#!/usr/bin/env python3
"""Writes the device picture and the application icon next to this script,
and the icon theme's copies of the icon in icons/: a scalable SVG and PNGs of
the hicolor theme's sizes.

The output is committed; run this again after changing a design and commit
the result. The files carry no timestamps, so a rerun reproduces them.
"""

import struct
import zlib
from pathlib import Path

GREY = (86, 86, 86)
TEAL = (13, 73, 80)
ICON_SIZE, ICON_SQUARE = 67, 43
THEME_SIZES = (16, 22, 24, 32, 48, 64, 128, 256)
# The desktop entry and the AppStream metainfo carry this name too.
APP_ID = "com.korvel.administrator"


def square_design(size, square):
    """Rows of RGB triples: grey field, teal square of `square` pixels in the lower-right corner."""
    first = size - square
    return [[TEAL if x >= first and y >= first else GREY for x in range(size)]
            for y in range(size)]


def png_chunk(kind, data):
    return (struct.pack(">I", len(data)) + kind + data
            + struct.pack(">I", zlib.crc32(kind + data)))


def png(rows):
    height, width = len(rows), len(rows[0])
    # 8 bits per sample, colour type 2 (RGB, no alpha), no interlace.
    header = struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)
    raw = b"".join(b"\x00" + bytes(c for pixel in row for c in pixel) for row in rows)
    return (b"\x89PNG\r\n\x1a\n"
            + png_chunk(b"IHDR", header)
            + png_chunk(b"IDAT", zlib.compress(raw, 9))
            + png_chunk(b"IEND", b""))


def padded_row(data):
    return data + b"\x00" * (-len(data) % 4)


def ico(rows):
    height, width = len(rows), len(rows[0])
    # BMP rows run bottom-up in BGR order; the all-clear AND mask keeps every pixel opaque.
    colour = b"".join(padded_row(bytes(c for r, g, b in row for c in (b, g, r)))
                      for row in reversed(rows))
    mask = padded_row(b"\x00" * ((width + 7) // 8)) * height
    # The height counts the colour image and the mask together.
    info = struct.pack("<IiiHHIIiiII", 40, width, 2 * height, 1, 24, 0,
                       len(colour) + len(mask), 0, 0, 0, 0)
    image = info + colour + mask
    icon_dir = struct.pack("<HHH", 0, 1, 1)
    entry_offset = len(icon_dir) + 16
    # A size byte of 0 would mean 256; ours fit in a byte.
    entry = struct.pack("<BBBBHHII", width, height, 0, 0, 1, 24, len(image), entry_offset)
    return icon_dir + entry + image


def theme_square(size):
    """The teal square of the icon at `size`, in the icon's proportion."""
    return round(size * ICON_SQUARE / ICON_SIZE)


def hex_colour(rgb):
    return "#" + "".join(f"{c:02x}" for c in rgb)


def svg():
    first = ICON_SIZE - ICON_SQUARE
    return (f'<svg xmlns="http://www.w3.org/2000/svg" width="{ICON_SIZE}" height="{ICON_SIZE}"'
            f' viewBox="0 0 {ICON_SIZE} {ICON_SIZE}">\n'
            f'  <rect width="{ICON_SIZE}" height="{ICON_SIZE}" fill="{hex_colour(GREY)}"/>\n'
            f'  <rect x="{first}" y="{first}" width="{ICON_SQUARE}" height="{ICON_SQUARE}"'
            f' fill="{hex_colour(TEAL)}"/>\n'
            '</svg>\n').encode()


def main():
    here = Path(__file__).resolve().parent
    icon = square_design(ICON_SIZE, ICON_SQUARE)
    (here / "device.png").write_bytes(png(square_design(32, 21)))
    # The same picture for 200 % scaling, drawn at twice the size.
    (here / "device@2x.png").write_bytes(png(square_design(64, 42)))
    (here / "korvel-admin.png").write_bytes(png(icon))
    (here / "korvel-admin@2x.png").write_bytes(png(square_design(2 * ICON_SIZE, 2 * ICON_SQUARE)))
    (here / "korvel-admin.ico").write_bytes(ico(icon))

    themed = here / "icons"
    themed.mkdir(exist_ok=True)
    (themed / f"{APP_ID}.svg").write_bytes(svg())
    for size in THEME_SIZES:
        (themed / f"{APP_ID}-{size}.png").write_bytes(png(square_design(size, theme_square(size))))


if __name__ == "__main__":
    main()
