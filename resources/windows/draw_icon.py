#!/usr/bin/env python3
"""Draws the program's 32 x 32 icon, kalvo.ico: the word KALVO in white block
letters on black, with grey edges, every pixel grey and fully opaque.

    python3 draw_icon.py [OUTPUT]     (default: kalvo.ico beside this script)

The icon is committed; run this again after changing the letters below, so
that the Windows build needs no Python.
"""
import os
import struct
import sys

SIZE = 32

# Five-by-eight block letters; '#' is white.
LETTERS = [
    ["#...#", "#..#.", "#.#..", "##...", "#.#..", "#.#..", "#..#.", "#...#"],  # K
    ["#####", "#...#", "#...#", "#...#", "#####", "#...#", "#...#", "#...#"],  # A
    ["#....", "#....", "#....", "#....", "#....", "#....", "#....", "####."],  # L
    ["#...#", "#...#", "#...#", "#...#", ".#.#.", ".#.#.", "..#..", "..#.."],  # V
    [".###.", "#...#", "#...#", "#...#", "#...#", "#...#", "#...#", ".###."],  # O
]
LEFT, TOP, ADVANCE = 1, 12, 6  # the word sits across the middle, as on the logo


def draw():
    """Rows of grey levels, top row first."""
    white = set()
    for index, letter in enumerate(LETTERS):
        for row, line in enumerate(letter):
            for column, cell in enumerate(line):
                if cell == "#":
                    white.add((LEFT + index * ADVANCE + column, TOP + row))

    def count(x, y, offsets):
        return sum((x + dx, y + dy) in white for dx, dy in offsets)

    sides = ((1, 0), (-1, 0), (0, 1), (0, -1))
    corners = ((1, 1), (1, -1), (-1, 1), (-1, -1))
    rows = []
    for y in range(SIZE):
        row = []
        for x in range(SIZE):
            if (x, y) in white:
                level = 255
            elif count(x, y, sides):
                # A soft edge beside the strokes, brighter where strokes meet;
                # never white, so the letters keep their shape.
                cover = (2 * count(x, y, sides) + count(x, y, corners)) / 8
                level = round(255 * min(cover, 0.75))
            else:
                level = 0
            row.append(level)
        rows.append(row)
    return rows


def icon_file(rows):
    """A standard .ico file holding one 32-bit image with an all-clear mask."""
    header = struct.pack("<IiiHHIIiiII", 40, SIZE, 2 * SIZE, 1, 32, 0, 0, 0, 0, 0, 0)
    pixels = b"".join(bytes((level, level, level, 255)) for row in reversed(rows) for level in row)
    mask = bytes(SIZE * SIZE // 8)
    image = header + pixels + mask
    directory = struct.pack("<HHH", 0, 1, 1)
    entry = struct.pack("<BBBBHHII", SIZE, SIZE, 0, 0, 1, 32, len(image), 6 + 16)
    return directory + entry + image


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    output = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "kalvo.ico")
    with open(output, "wb") as file:
        file.write(icon_file(draw()))


if __name__ == "__main__":
    main()
