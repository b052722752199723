#!/usr/bin/python3
# Writes a tile picture in one of the BMP forms players may draw tiles in, and the 32 by 32 cell
# it must show as on the board (a PPM), so that a screenshot can be compared with it.
#
# Usage: tile_picture.py SIZE bottom-up|top-down BITS OUT.bmp CELL.ppm [BACKGROUND]
#   SIZE: width and height in pixels; BITS: 8 (with a colour table), 24 or 32, or rle8 or rle4
#   (run-length coded, bottom-up, with gaps); BACKGROUND: the window's background as "R,G,B",
#   which the cell shows where a run-length picture has gaps (white if not given).
#
# The picture is a 16 by 16 grid of blocks, each its own colour, laid over the whole picture
# whatever its size. A cell stretches it to 2 by 2 pixels a block, which every nearest-neighbour
# scaling gives alike, and any flip, shift or wrong colour shows. 256 colours fit one colour table;
# at 4 bits a pixel the blocks share 16 colours.
#
# A run-length picture leaves gaps its stream draws nothing in: it jumps over grid column 5 in
# every row, ends the rows of grid row 3 at the picture's middle, and ends the picture before the
# top grid row.
import struct
import sys

kGrid = 16
kCell = 32


def block_colour(column, row):
    """(red, green, blue) of the block at grid column and row, counted from the top left."""
    return (column * 16 + 8, row * 16 + 8, (column * 7 + row * 3) % 16 * 16)


def colour4(index):
    return (index * 16 + 8, 255 - index * 16, index * 5 % 16 * 16)


def block_index4(column, row):
    return (column + 3 * row) % 16


def block_of(size, x, y):
    return x * kGrid // size, y * kGrid // size


def picture_pixel(size, x, y, bits=24):
    column, row = block_of(size, x, y)
    return colour4(block_index4(column, row)) if bits == 4 else block_colour(column, row)


def in_gap(size, x, y):
    """Whether the run-length picture leaves the pixel undrawn (y counted from the top)."""
    column, row = block_of(size, x, y)
    return column == 5 or (row == 3 and x >= size // 2) or row == 0


def rle_bytes(size, bits):
    """A bottom-up run-length stream with the gaps of in_gap: a run per stretch of one block."""
    stream = b""
    for y in range(size - 1, -1, -1):
        if block_of(size, 0, y)[1] == 0:
            return stream + b"\0\1"  # the top grid row: the picture ends early
        x = 0
        while x < size:
            if in_gap(size, x, y):
                if block_of(size, x, y)[1] == 3 and x >= size // 2:
                    break  # the row ends early
                gap_end = x
                while gap_end < size and in_gap(size, gap_end, y):
                    gap_end += 1
                stream += bytes((0, 2, gap_end - x, 0))
                x = gap_end
                continue
            column = block_of(size, x, y)[0]
            end = x
            while end < size and block_of(size, end, y)[0] == column and not in_gap(size, end, y):
                end += 1
            if bits == 4:
                index = block_index4(*block_of(size, x, y))
                stream += bytes((end - x, index << 4 | index))
            else:
                stream += bytes((end - x, y * kGrid // size * kGrid + column))
            x = end
        stream += b"\0\0"
    return stream + b"\0\1"


def rle_bmp_bytes(size, bits):
    if bits == 4:
        colours = [colour4(i) for i in range(16)]
    else:
        colours = [block_colour(i % kGrid, i // kGrid) for i in range(kGrid * kGrid)]
    palette = b"".join(bytes((b, g, r, 0)) for r, g, b in colours)
    pixels = rle_bytes(size, bits)
    offset = 14 + 40 + len(palette)
    info = struct.pack("<IiiHHIIiiII", 40, size, size, 1, bits, 1 if bits == 8 else 2, len(pixels),
                       3780, 3780, len(colours), 0)
    header = struct.pack("<2sIHHI", b"BM", offset + len(pixels), 0, 0, offset)
    return header + info + palette + pixels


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


def cell_ppm(size, bits, gaps, background):
    def shown(x, y):
        # The picture pixel under the cell pixel, at whole multiples of the cell's size.
        px, py = x * size // kCell, y * size // kCell
        if gaps and in_gap(size, px, py):
            return background
        return picture_pixel(size, px, py, bits)

    pixels = b"".join(bytes(shown(x, y)) for y in range(kCell) for x in range(kCell))
    return b"P6\n%d %d\n255\n" % (kCell, kCell) + pixels


def main():
    forms = ("8", "24", "32", "rle8", "rle4")
    if len(sys.argv) not in (6, 7) or sys.argv[2] not in ("bottom-up", "top-down") or sys.argv[3] not in forms \
            or (sys.argv[3].startswith("rle") and sys.argv[2] != "bottom-up"):
        sys.exit("usage: tile_picture.py SIZE bottom-up|top-down BITS OUT.bmp CELL.ppm [BACKGROUND]")
    size, order, form, out, cell = int(sys.argv[1]), sys.argv[2], sys.argv[3], sys.argv[4], sys.argv[5]
    background = tuple(int(c) for c in sys.argv[6].split(",")) if len(sys.argv) == 7 else (255, 255, 255)
    gaps = form.startswith("rle")
    bits = int(form[3:]) if gaps else int(form)
    with open(out, "wb") as file:
        file.write(rle_bmp_bytes(size, bits) if gaps else bmp_bytes(size, order == "top-down", bits))
    with open(cell, "wb") as file:
        file.write(cell_ppm(size, bits, gaps, background))


if __name__ == "__main__":
    main()
