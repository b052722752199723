#!/usr/bin/python3
# Writes a tile picture in one of the BMP forms players may draw tiles in, and the 32 by 32 cell
# it must show as on the board (a PPM), so that a screenshot can be compared with it.
#
# Usage: tile_picture.py SIZE bottom-up|top-down BITS OUT.bmp CELL.ppm
#   SIZE: width and height in pixels; BITS: 8 (with a colour table), 24 or 32.
#
# The picture is a 16 by 16 grid of blocks, each its own colour, laid over the whole picture
# whatever its size. A cell stretches it to 2 by 2 pixels a block, which every nearest-neighbour
# scaling gives alike, and any flip, shift or wrong colour shows. 256 colours fit one colour table.
import struct
import sys

kGrid = 16
kCell = 32


def block_colour(column, row):
    """(red, green, blue) of the block at grid column and row, counted from the top left."""
    return (column * 16 + 8, row * 16 + 8, (column * 7 + row * 3) % 16 * 16)


def picture_pixel(size, x, y):
    return block_colour(x * kGrid // size, y * kGrid // size)


def bmp_bytes(size, top_down, bits):
    rows_in_file = range(size) if top_down else range(size - 1, -1, -1)
    palette = b""
    if bits == 8:
        palette = b"".join(bytes((b, g, r, 0)) for r, g, b in
                           (block_colour(i % kGrid, i // kGrid) for i in range(kGrid * kGrid)))

    def pixel_bytes(x, y):
        r, g, b = picture_pixel(size, x, y)
        if bits == 8:
            return bytes((y * kGrid // size * kGrid + x * kGrid // size,))
        return bytes((b, g, r, 255)) if bits == 32 else bytes((b, g, r))

    row_bytes = (size * bits + 31) // 32 * 4
    pixels = b""
    for y in rows_in_file:
        row = b"".join(pixel_bytes(x, y) for x in range(size))
        pixels += row + b"\0" * (row_bytes - len(row))

    offset = 14 + 40 + len(palette)
    info = struct.pack("<IiiHHIIiiII", 40, size, -size if top_down else size, 1, bits, 0, len(pixels),
                       3780, 3780, 256 if bits == 8 else 0, 0)
    header = struct.pack("<2sIHHI", b"BM", offset + len(pixels), 0, 0, offset)
    return header + info + palette + pixels


def cell_ppm():
    pixels = b"".join(bytes(block_colour(x * kGrid // kCell, y * kGrid // kCell))
                      for y in range(kCell) for x in range(kCell))
    return b"P6\n%d %d\n255\n" % (kCell, kCell) + pixels


def main():
    if len(sys.argv) != 6 or sys.argv[2] not in ("bottom-up", "top-down") or sys.argv[3] not in ("8", "24", "32"):
        sys.exit("usage: tile_picture.py SIZE bottom-up|top-down BITS OUT.bmp CELL.ppm")
    size, order, bits, out, cell = int(sys.argv[1]), sys.argv[2], int(sys.argv[3]), sys.argv[4], sys.argv[5]
    with open(out, "wb") as file:
        file.write(bmp_bytes(size, order == "top-down", bits))
    with open(cell, "wb") as file:
        file.write(cell_ppm())


if __name__ == "__main__":
    main()
