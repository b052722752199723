#!/usr/bin/python3
# Writes 13 player tiles into a tile folder: the game's own 32 by 32 drawings scaled up by a whole
# factor, each pixel a square of FACTOR by FACTOR, so that a cell shows the very pixels it shows
# from the game's tiles and the window bench's check tells when a press has shown. Written row by
# row from the drawings' 32 distinct rows, so that even 4096 by 4096 pixel tiles take a moment.
#
# Usage: tile_set.py GAME_TILES_FOLDER OUT_FOLDER FACTOR FORM
#   FORM: bits24 (Windows 3 header), bits8 (a table of the drawings' colours), rle8 (a run of FACTOR
#   pixels for each drawing pixel) or v5 (32 bits with an alpha mask, all opaque, a V5 header).
import os
import struct
import sys


def read_drawing(path):
    """The 32 rows, top first, of a 24-bit bottom-up tile as the game writes it: (b, g, r) tuples."""
    with open(path, "rb") as tile:
        data = tile.read()
    offset, = struct.unpack_from("<I", data, 10)
    width, height, bits = struct.unpack_from("<iiH", data, 18)[0], struct.unpack_from("<i", data, 22)[0], \
        struct.unpack_from("<H", data, 28)[0]
    if (width, height, bits) != (32, 32, 24):
        sys.exit(f"tile_set.py: {path} is no game tile")
    rows = []
    for row in range(32):
        at = offset + (31 - row) * 96
        rows.append([tuple(data[at + 3 * x:at + 3 * x + 3]) for x in range(32)])
    return rows


def bmp(info, table, pixels):
    """A BMP file: the 14-byte header, the information header, the table or masks, the pixels."""
    offset = 14 + len(info) + len(table)
    return b"BM" + struct.pack("<IHHI", offset + len(pixels), 0, 0, offset) + info + table + pixels


def info_header(size, side, bits, compression, image_bytes, colours=0):
    header = struct.pack("<IiiHHIIiiII", size, side, side, 1, bits, compression, image_bytes, 3780, 3780, colours, 0)
    return header + b"\0" * (size - len(header))


def padded(row):
    return row + b"\0" * (-len(row) % 4)


def write_tile(rows, factor, form):
    side = 32 * factor
    # Bottom-up: the file's first row is the picture's last.
    file_rows = [row for row in reversed(rows) for _ in range(factor)]
    if form == "bits24":
        lines = {id(row): padded(b"".join(bytes(pixel) * factor for pixel in row)) for row in rows}
        pixels = b"".join(lines[id(row)] for row in file_rows)
        return bmp(info_header(40, side, 24, 0, len(pixels)), b"", pixels)
    if form == "v5":
        lines = {id(row): b"".join((bytes(pixel) + b"\xff") * factor for pixel in row) for row in rows}
        pixels = b"".join(lines[id(row)] for row in file_rows)
        header = bytearray(info_header(124, side, 32, 3, len(pixels)))
        struct.pack_into("<IIII4s", header, 40, 0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000, b"BGRs")
        return bmp(bytes(header), b"", pixels)
    colours = sorted({pixel for row in rows for pixel in row})
    index = {colour: at for at, colour in enumerate(colours)}
    table = b"".join(bytes(colour) + b"\0" for colour in colours)
    if form == "bits8":
        lines = {id(row): padded(b"".join(bytes([index[pixel]]) * factor for pixel in row)) for row in rows}
        pixels = b"".join(lines[id(row)] for row in file_rows)
        return bmp(info_header(40, side, 8, 0, len(pixels), len(colours)), table, pixels)
    if form == "rle8":
        lines = {}
        for row in rows:
            line = bytearray()
            for pixel in row:
                left = factor
                while left > 0:
                    count = min(left, 255)
                    line += bytes([count, index[pixel]])
                    left -= count
            lines[id(row)] = bytes(line) + b"\0\0"  # end of the row
        stream = b"".join(lines[id(row)] for row in file_rows)[:-2] + b"\0\1"  # end of the picture
        return bmp(info_header(40, side, 8, 1, len(stream), len(colours)), table, stream)
    sys.exit(f"tile_set.py: unknown form {form}")


def main():
    if len(sys.argv) != 5:
        sys.exit("usage: tile_set.py GAME_TILES_FOLDER OUT_FOLDER FACTOR bits24|bits8|rle8|v5")
    source, out, factor, form = sys.argv[1], sys.argv[2], int(sys.argv[3]), sys.argv[4]
    os.makedirs(out, exist_ok=True)
    for name in sorted(os.listdir(source)):
        if name.endswith(".bmp"):
            with open(os.path.join(out, name), "wb") as tile:
                tile.write(write_tile(read_drawing(os.path.join(source, name)), factor, form))


if __name__ == "__main__":
    main()
