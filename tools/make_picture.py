#!/usr/bin/env python3
"""Draws the loader's built-in picture and writes it as a raw 80-column .bin.

The picture is 19 rows of 80 cells, each cell a code page 437 character byte
followed by its attribute byte.  The logo, the teapot and the cup are drawn
as ASCII art on a pixel grid of 80 x 38 (a cell is one pixel wide and two
high), then turned into half blocks and shading blocks; steam, sparkles and
text are laid over them cell by cell.

Writes presentation/data/picture.bin of this repository, or the file given.
Art editors open and save that file; once it has been edited there, the .bin
is the picture and this script only reproduces the original drawing.
"""
import argparse
import pathlib
import sys

COLUMNS = 80
ROWS = 19

SPACE, LIGHT, MEDIUM, DARK, FULL = 0x20, 0xB0, 0xB1, 0xB2, 0xDB
LOWER, LEFT, RIGHT, UPPER, SQUARE = 0xDC, 0xDD, 0xDE, 0xDF, 0xFE
EMPTY = (SPACE, 0x0F)
ATTRIBUTES = {0x02, 0x03, 0x06, 0x07, 0x08, 0x0A, 0x0B, 0x0E, 0x0F,
              0x20, 0x26, 0x2A, 0x38, 0x3B, 0x68, 0x6E, 0x7A, 0x7B}

# --- Letters, one pixel per '#'; a cell is one pixel wide and two high ------
GLYPHS = {
    'd': """
.........####
.........####
.........####
.........####
.........####
....#########
..###########
.############
#####....####
####.....####
####.....####
####.....####
####.....####
####.....####
#####....####
.############
..###########
....#########
""",
    'R': """
###########..
############.
#############
####.....####
####.....####
####.....####
#############
############.
###########..
####...####..
####....####.
####....####.
####.....####
####.....####
####.....####
####.....####
####.....####
####.....####
""",
    'U': """
####.....####
####.....####
####.....####
####.....####
####.....####
####.....####
####.....####
####.....####
####.....####
####.....####
####.....####
####.....####
####.....####
####.....####
#####...#####
#############
.###########.
...#######...
""",
    'S': """
..###########
.############
#############
####.........
####.........
#####........
.###########.
..###########
...##########
.........####
.........####
.........####
.........####
.........####
########.####
#############
############.
###########..
""",
    'k': """
####........
####........
####........
####........
####........
####....####
####...####.
####..####..
####.####...
########....
#######.....
########....
####.####...
####..####..
####...####.
####....####
####....####
####....####
""",
}

WORD = 'dRUSk'
GAP = 3                   # empty columns between letters
LOGO_TOP_ROW = 1          # 0-based picture row of the logo's first cell row

# Chrome: per cell row of the logo, the full-cell look and the solid colour
# of half cells on that row.  Bright top, dark band, lighter bottom.
GREEN_CHROME = [
    ((DARK, 0x7A), 0x0A),
    ((FULL, 0x0A), 0x0A),
    ((DARK, 0x2A), 0x0A),
    ((LIGHT, 0x2A), 0x0A),
    ((MEDIUM, 0x20), 0x02),
    ((DARK, 0x20), 0x02),
    ((LIGHT, 0x26), 0x02),
    ((LIGHT, 0x2A), 0x0A),
    ((MEDIUM, 0x2A), 0x0A),
]
CYAN_CHROME = [
    ((DARK, 0x7B), 0x0B),
    ((FULL, 0x0B), 0x0B),
    ((DARK, 0x3B), 0x0B),
    ((LIGHT, 0x3B), 0x0B),
    ((MEDIUM, 0x38), 0x03),
    ((DARK, 0x38), 0x03),
    ((FULL, 0x03), 0x03),
    ((LIGHT, 0x3B), 0x0B),
    ((MEDIUM, 0x3B), 0x0B),
]
CHROME = {'d': CYAN_CHROME, 'R': GREEN_CHROME, 'U': GREEN_CHROME,
          'S': GREEN_CHROME, 'k': CYAN_CHROME}
SHADOW = 0x08


def art_lines(art):
    return art.strip('\n').split('\n')


def new_picture():
    return [[EMPTY] * COLUMNS for _ in range(ROWS)]


def two_colour_half(upper, lower):
    """A half block showing colour `upper` above `lower`, or None when no
    allowed attribute can show that pair."""
    if upper < 8 and (upper << 4 | lower) in ATTRIBUTES:
        return (LOWER, upper << 4 | lower)
    if lower < 8 and (lower << 4 | upper) in ATTRIBUTES:
        return (UPPER, lower << 4 | upper)
    return None


# --- The logo ----------------------------------------------------------------
def logo_pixels():
    """Pixel canvas (38 rows of 80): the letter each pixel belongs to."""
    canvas = [[None] * COLUMNS for _ in range(ROWS * 2)]
    widths = [len(art_lines(GLYPHS[ch])[0]) for ch in WORD]
    x = (COLUMNS - sum(widths) - GAP * (len(WORD) - 1) - 1) // 2
    for ch, width in zip(WORD, widths):
        for py, line in enumerate(art_lines(GLYPHS[ch])):
            for px, mark in enumerate(line):
                if mark == '#':
                    canvas[LOGO_TOP_ROW * 2 + py][x + px] = ch
        x += width + GAP
    return canvas


def draw_logo(picture, pixels):
    """Chrome letters with a drop shadow one column right, one pixel down."""
    def shadowed(py, col):
        return 1 <= py < ROWS * 2 and col >= 1 and pixels[py - 1][col - 1]

    for row in range(ROWS):
        band = row - LOGO_TOP_ROW
        for col in range(COLUMNS):
            top, bottom = pixels[row * 2][col], pixels[row * 2 + 1][col]
            shade_top = not top and shadowed(row * 2, col)
            shade_bottom = not bottom and shadowed(row * 2 + 1, col)
            if top and bottom:
                picture[row][col] = CHROME[top][band][0]
            elif top or bottom:
                colour = CHROME[top or bottom][band][1]
                if top and shade_bottom:
                    cell = two_colour_half(colour, SHADOW)
                elif bottom and shade_top:
                    cell = two_colour_half(SHADOW, colour)
                else:
                    cell = None
                picture[row][col] = cell or (UPPER if top else LOWER, colour)
            elif shade_top and shade_bottom:
                picture[row][col] = (FULL, SHADOW)
            elif shade_top or shade_bottom:
                picture[row][col] = (UPPER if shade_top else LOWER, SHADOW)


# --- Sprites: shaded objects drawn on the pixel grid -------------------------
# A ramp runs from the brightest look to the darkest; each look is the full
# cell and the solid colour used when only half of the cell is covered.
BROWN_RAMP = [
    ((FULL, 0x0E), 0x0E), ((DARK, 0x6E), 0x0E), ((MEDIUM, 0x6E), 0x06),
    ((LIGHT, 0x6E), 0x06), ((FULL, 0x06), 0x06), ((LIGHT, 0x68), 0x06),
    ((MEDIUM, 0x68), 0x08), ((DARK, 0x68), 0x08),
]
CYAN_RAMP = [
    ((DARK, 0x7B), 0x0B), ((FULL, 0x0B), 0x0B), ((DARK, 0x3B), 0x0B),
    ((MEDIUM, 0x3B), 0x03), ((LIGHT, 0x3B), 0x03), ((FULL, 0x03), 0x03),
    ((LIGHT, 0x38), 0x03), ((MEDIUM, 0x38), 0x08), ((DARK, 0x38), 0x08),
]

# L lid, = lid rim, # body, H handle, S spout.
TEAPOT = """
.........LL..........
........LLLL.........
......LLLLLLLL.......
.....LLLLLLLLLL......
...==============....
.HH##############...S
H..###############.SS
H.#################S.
H.################SS.
H.#################..
.H################...
..################...
...##############....
....############.....
.....##########......
....############.....
"""
# Per part: ramp, light position (pixel x, y) and fixed shade (or None);
# an optional fourth entry weighs the vertical distance (1.1 by default,
# small for upright cylinders that darken only from side to side).
TEAPOT_PARTS = {
    'L': (BROWN_RAMP, (7, 0.5), None),
    '=': (BROWN_RAMP, None, 5),
    '#': (BROWN_RAMP, (6, 6.5), None),
    'H': (BROWN_RAMP, (-4, 4), None),
    'S': (BROWN_RAMP, (14, 2), None),
}

# R rim, C cup, H handle, P saucer.
TEACUP = """
..................
RRRRRRRRRRRRRRR...
CCCCCCCCCCCCCCCHH.
CCCCCCCCCCCCCCC.HH
.CCCCCCCCCCCCC...H
.CCCCCCCCCCCCC..HH
..CCCCCCCCCCCHHH..
...CCCCCCCCCC.....
.....CCCCCCC......
..PPPPPPPPPPPPP...
PPPPPPPPPPPPPPPPP.
..PPPPPPPPPPPPP...
"""
TEACUP_PARTS = {
    'R': (CYAN_RAMP, None, 1),
    'C': (CYAN_RAMP, (3, 3), None, 0.3),
    'H': (CYAN_RAMP, (14, 2), None),
    'P': (CYAN_RAMP, (5, 10), None, 0.3),
}


def sprite_shade(parts, part, x, y):
    ramp, light, fixed, *weight = parts[part]
    if fixed is not None:
        return ramp, fixed
    dx, dy = x - light[0], (y - light[1]) * (weight[0] if weight else 1.1)
    level = int((dx * dx + dy * dy) ** 0.5 / 1.7)
    return ramp, min(len(ramp) - 1, level)


def draw_sprite(picture, art, parts, top_row, left):
    lines = art_lines(art)
    for cell_row in range(len(lines) // 2):
        for x in range(len(lines[0])):
            marks = lines[cell_row * 2][x], lines[cell_row * 2 + 1][x]
            looks = [sprite_shade(parts, m, x, cell_row * 2 + i)
                     if m != '.' else None for i, m in enumerate(marks)]
            cell = None
            upper, lower = looks
            if upper and lower:
                if upper[0] is lower[0] and abs(upper[1] - lower[1]) <= 2:
                    cell = upper[0][(upper[1] + lower[1] + 1) // 2][0]
                else:
                    cell = two_colour_half(upper[0][upper[1]][1],
                                           lower[0][lower[1]][1]) or \
                        upper[0][upper[1]][0]
            elif upper:
                cell = (UPPER, upper[0][upper[1]][1])
            elif lower:
                cell = (LOWER, lower[0][lower[1]][1])
            if cell:
                picture[top_row + cell_row][left + x] = cell


# --- Hand-drawn cell layers -------------------------------------------------
# One character per cell; '.' leaves the cell as it is.
LAYER_LOOKS = {
    ':': (LIGHT, 0x08), 'o': (LIGHT, 0x07),      # wisps of steam
    '*': (SQUARE, 0x0F), '+': (SQUARE, 0x07),    # sparkles
}
SPOUT_STEAM = """
..::.
.:o..
..o..
"""
CUP_STEAM = """
.::...::
..oo.oo.
"""
SPARKLES = """
........*.....................................................+.................
"""


def draw_layer(picture, art, top_row, left, looks):
    """Puts the layer's marks into empty cells; drawn cells stay."""
    for r, line in enumerate(art_lines(art)):
        for c, mark in enumerate(line):
            if mark != '.' and picture[top_row + r][left + c] == EMPTY:
                picture[top_row + r][left + c] = looks[mark]


def draw_rule(picture, row, first, last):
    """A dotted line of small squares, bright in the middle and fading to
    dark grey at both ends."""
    middle = (first + last) / 2
    for col in range(first, last + 1):
        distance = abs(col - middle) / ((last - first) / 2)
        colour = 0x0F if distance < 0.15 else 0x07 if distance < 0.55 else 0x08
        if (col - first) % 2 == 0:
            picture[row][col] = (SQUARE, colour)


def put_text(picture, row, col, text, attr):
    """Row and column 1-based, as the picture's text areas are given."""
    for i, ch in enumerate(text):
        picture[row - 1][col - 1 + i] = (ord(ch), attr)


CREDIT_TOP = "dRUSk - a plover teapot pack 1996"
CREDIT_BOTTOM = "ansi loader code: zhb / fRIZt"
SIGNATURE = "zhb"


def build():
    picture = new_picture()
    draw_logo(picture, logo_pixels())
    draw_sprite(picture, TEAPOT, TEAPOT_PARTS, 11, 2)
    draw_sprite(picture, TEACUP, TEACUP_PARTS, 13, 60)
    draw_layer(picture, SPOUT_STEAM, 10, 21, LAYER_LOOKS)
    draw_layer(picture, CUP_STEAM, 11, 65, LAYER_LOOKS)
    draw_layer(picture, SPARKLES, 0, 0, LAYER_LOOKS)
    draw_rule(picture, 16, 24, 56)
    put_text(picture, 12, 63, SIGNATURE, 0x08)
    put_text(picture, 18, 25, CREDIT_TOP, 0x0A)
    put_text(picture, 19, 27, CREDIT_BOTTOM, 0x07)
    check(picture)
    return picture


# Where letters may stand: (1-based row, first column, last column).
TEXT_AREAS = [(12, 63, 65), (18, 25, 57), (19, 27, 55)]
BLOCK_CHARACTERS = {SPACE, LIGHT, MEDIUM, DARK, FULL, LOWER, LEFT, RIGHT,
                    UPPER, SQUARE}


class RuleBroken(Exception):
    pass


def require(condition, message):
    if not condition:
        raise RuleBroken(message)


def check(picture):
    """Raises RuleBroken when the drawing breaks the picture's rules."""
    def in_text(row, col):
        return any(r == row + 1 and first <= col + 1 <= last
                   for r, first, last in TEXT_AREAS)

    used = set()
    spaces = plain_spaces = 0
    for row in range(ROWS):
        for col in range(COLUMNS):
            ch, attr = picture[row][col]
            used.add(attr)
            where = f'row {row + 1}, column {col + 1}'
            if in_text(row, col):
                require(0x20 <= ch < 0x7F, f'{where}: 0x{ch:02X} is not text')
            else:
                require(ch in BLOCK_CHARACTERS,
                        f'{where}: 0x{ch:02X} is not a block character')
                if ch == SPACE:
                    spaces += 1
                    plain_spaces += attr == 0x0F
    for row, first, last in TEXT_AREAS:
        require(picture[row - 1][first - 1][0] != SPACE and
                picture[row - 1][last - 1][0] != SPACE,
                f'row {row}: text must fill columns {first} to {last}')
    require(used == ATTRIBUTES, 'attributes missing or not allowed: ' +
            ', '.join(f'0x{a:02X}' for a in sorted(used ^ ATTRIBUTES)))
    require(plain_spaces * 2 > spaces,
            f'only {plain_spaces} of {spaces} empty cells are space on 0x0F')


def encode(picture):
    return bytes(byte for row in picture for cell in row for byte in cell)


def main():
    default = pathlib.Path(__file__).resolve().parent.parent / \
        'presentation' / 'data' / 'picture.bin'
    parser = argparse.ArgumentParser(
        description='Draw the built-in picture and write it as a raw '
                    '80-column .bin (3040 bytes).')
    parser.add_argument('output', nargs='?', type=pathlib.Path,
                        default=default, help=f'file to write (default: {default})')
    args = parser.parse_args()
    try:
        data = encode(build())
    except RuleBroken as error:
        print(f'make_picture: {error}', file=sys.stderr)
        return 2
    try:
        args.output.write_bytes(data)
    except OSError as error:
        print(f'make_picture: cannot write {args.output}: {error.strerror}',
              file=sys.stderr)
        return 1
    return 0


if __name__ == '__main__':
    sys.exit(main())
