"""Drawing surface for the game's ANSI screens: a half-block pixel layer under a text layer.

A screen is at most 79 columns by 23 rows.  The pixel layer has two pixels per cell
(upper and lower half of the character), so it is 79 x 46 pixels of the 16 ANSI colours;
the text layer holds single CP437 characters with their colours and wins over the pixels.
`Canvas.ansi()` turns the picture into the bytes of a .ANS file: lines end with LF alone,
every line ends with a colour reset, and colour codes are only sent when they change.
"""

import math

WIDTH = 79

# Colour numbers: 0-7 the normal ANSI colours, 8-15 their bright forms.
BLACK, RED, GREEN, BROWN, BLUE, MAGENTA, CYAN, GREY = range(8)
DGREY, LRED, LGREEN, YELLOW, LBLUE, LMAGENTA, LCYAN, WHITE = range(8, 16)

# Pixel-art colour letters used by the sprite strings.
PALETTE = {
    'r': RED, 'g': GREEN, 'y': BROWN, 'b': BLUE, 'm': MAGENTA, 'c': CYAN, 'w': GREY,
    'k': DGREY, 'R': LRED, 'G': LGREEN, 'Y': YELLOW, 'B': LBLUE, 'M': LMAGENTA,
    'C': LCYAN, 'W': WHITE, '0': BLACK,
}

# CP437 bytes used by the pictures (byte 236 is never used: it marks file ends in the index).
FULL, DARK, MED, LIGHT = 0xDB, 0xB2, 0xB1, 0xB0
UPPER, LOWER, LEFTH, RIGHTH = 0xDF, 0xDC, 0xDD, 0xDE
SQUARE, DOT, SDOT, DEGREE = 0xFE, 0xFA, 0xF9, 0xF8
H1, V1, TL1, TR1, BL1, BR1 = 0xC4, 0xB3, 0xDA, 0xBF, 0xC0, 0xD9
H2, V2, TL2, TR2, BL2, BR2 = 0xCD, 0xBA, 0xC9, 0xBB, 0xC8, 0xBC
TEE2L, TEE2R = 0xCC, 0xB9
APPROX = 0xF7
SHADES = [LIGHT, MED, DARK, FULL]


def hash2(x, y, seed=0):
    """A repeatable pseudo-random value in [0, 1) for a grid point."""
    n = (x * 374761393 + y * 668265263 + seed * 2147483647) & 0xFFFFFFFF
    n = ((n ^ (n >> 13)) * 1274126177) & 0xFFFFFFFF
    n ^= n >> 16
    return (n & 0xFFFFFF) / float(0x1000000)


def noise(x, y, seed=0, scale=6.0):
    """Smooth value noise in [0, 1)."""
    x /= scale
    y /= scale
    x0, y0 = math.floor(x), math.floor(y)
    fx, fy = x - x0, y - y0
    fx = fx * fx * (3 - 2 * fx)
    fy = fy * fy * (3 - 2 * fy)
    a = hash2(x0, y0, seed)
    b = hash2(x0 + 1, y0, seed)
    c = hash2(x0, y0 + 1, seed)
    d = hash2(x0 + 1, y0 + 1, seed)
    return (a * (1 - fx) + b * fx) * (1 - fy) + (c * (1 - fx) + d * fx) * fy


def fractal(x, y, seed=0, scale=8.0, octaves=3):
    total, amp, norm = 0.0, 1.0, 0.0
    for i in range(octaves):
        total += noise(x, y, seed + i * 17, scale) * amp
        norm += amp
        amp *= 0.5
        scale /= 2.0
    return total / norm


class Canvas:
    def __init__(self, rows, clear=False, ascii=False):
        if rows > 23:
            raise ValueError("a screen has at most 23 rows")
        self.rows = rows
        self.clear = clear
        self.ascii = ascii      # 7-bit characters only: readable where the colours are stripped
        self.px = [[None] * WIDTH for _ in range(rows * 2)]
        self.tx = [[None] * WIDTH for _ in range(rows)]

    # ---- pixels -------------------------------------------------------------------------
    @property
    def ph(self):
        return self.rows * 2

    def pset(self, x, y, c):
        x, y = int(x), int(y)
        if 0 <= x < WIDTH and 0 <= y < self.ph:
            self.px[y][x] = c

    def pget(self, x, y):
        if 0 <= x < WIDTH and 0 <= y < self.ph:
            return self.px[y][x]
        return None

    def prect(self, x0, y0, x1, y1, c):
        for y in range(int(y0), int(y1) + 1):
            for x in range(int(x0), int(x1) + 1):
                self.pset(x, y, c)

    def sprite(self, x, y, rows, subst=None):
        """Pixel art: one string per pixel row, colour letters of PALETTE, '.' or ' ' clear."""
        subst = subst or {}
        for j, row in enumerate(rows):
            for i, ch in enumerate(row):
                ch = subst.get(ch, ch)
                if ch in PALETTE:
                    self.pset(x + i, y + j, PALETTE[ch])

    # ---- text ---------------------------------------------------------------------------
    def put(self, col, row, s, fg=GREY, bg=BLACK, blink=False):
        """Text at a 0-based column and row; str characters must be 7-bit, ints are CP437 bytes."""
        items = s if isinstance(s, (list, tuple)) else list(s)
        for i, ch in enumerate(items):
            b = ch if isinstance(ch, int) else ord(ch)
            if b > 127 and isinstance(ch, str):
                raise ValueError("use CP437 byte numbers for characters above 127")
            c = col + i
            if 0 <= c < WIDTH and 0 <= row < self.rows:
                self.tx[row][c] = (b, fg, bg, blink)

    def center(self, row, s, fg=GREY, bg=BLACK, blink=False, width=WIDTH, left=0):
        n = len(s)
        self.put(left + (width - n) // 2, row, s, fg, bg, blink)

    def glyph(self, col, row, b, fg=GREY, bg=BLACK, blink=False):
        self.put(col, row, [b], fg, bg, blink)

    def clear_text(self, col0, row0, col1, row1):
        """Force cells to blank (over pixels too), e.g. to keep caption areas free."""
        for r in range(row0, row1 + 1):
            for c in range(col0, col1 + 1):
                if 0 <= c < WIDTH and 0 <= r < self.rows:
                    self.tx[r][c] = (32, GREY, BLACK, False)

    def box(self, col0, row0, col1, row1, fg=GREY, double=True, bg=BLACK, fill=False):
        h, v, tl, tr, bl, br = (H2, V2, TL2, TR2, BL2, BR2) if double else (H1, V1, TL1, TR1, BL1, BR1)
        for c in range(col0 + 1, col1):
            self.glyph(c, row0, h, fg, bg)
            self.glyph(c, row1, h, fg, bg)
        for r in range(row0 + 1, row1):
            self.glyph(col0, r, v, fg, bg)
            self.glyph(col1, r, v, fg, bg)
            if fill:
                for c in range(col0 + 1, col1):
                    self.glyph(c, r, 32, fg, bg)
        self.glyph(col0, row0, tl, fg, bg)
        self.glyph(col1, row0, tr, fg, bg)
        self.glyph(col0, row1, bl, fg, bg)
        self.glyph(col1, row1, br, fg, bg)

    def hline(self, col0, col1, row, b=H1, fg=GREY, bg=BLACK):
        for c in range(col0, col1 + 1):
            self.glyph(c, row, b, fg, bg)

    # ---- output -------------------------------------------------------------------------
    def cell(self, r, c):
        t = self.tx[r][c]
        if t is not None:
            return t
        top, bot = self.px[2 * r][c], self.px[2 * r + 1][c]
        top = None if top == BLACK else top
        bot = None if bot == BLACK else bot
        if top is None and bot is None:
            return (32, GREY, BLACK, False)
        if self.ascii:
            return ascii_cell(top, bot)
        if top == bot:
            return (FULL, top, BLACK, False)
        if top is None:
            return (LOWER, bot, BLACK, False)
        if bot is None:
            return (UPPER, top, BLACK, False)
        if bot < 8:
            return (UPPER, top, bot, False)
        if top < 8:
            return (LOWER, bot, top, False)
        return (UPPER, top, bot - 8, False)

    def ansi(self):
        out = bytearray(b"\x1b[0m")
        if self.clear:
            out += b"\x1b[2J\x1b[H"
        last = self.rows - 1
        while last > 0 and all(self.cell(last, c)[0] == 32 and self.cell(last, c)[2] == BLACK
                               for c in range(WIDTH)):
            last -= 1
        for r in range(last + 1):
            cells = [self.cell(r, c) for c in range(WIDTH)]
            n = WIDTH
            while n > 0 and cells[n - 1][0] == 32 and cells[n - 1][2] == BLACK:
                n -= 1
            cur = (GREY, BLACK, False)
            for b, fg, bg, blink in cells[:n]:
                if self.ascii and b > 127:
                    raise ValueError("a plain-text picture may not use byte %d" % b)
                if b == 32:
                    want = (cur[0], bg, cur[2])   # a blank shows only its background
                else:
                    want = (fg, bg, blink)
                if want != cur:
                    out += sgr(*want)
                    cur = want
                out.append(b)
            out += b"\x1b[0m\n"
        return bytes(out)


def ascii_cell(top, bot):
    """The 7-bit stand-in for a pair of pixels: dense letters for solid parts, marks for edges."""
    if top is not None and bot is not None:
        c = top if top >= 8 or bot < 8 else bot
        ch = '#' if c >= 8 else '%'
        if top != bot:
            ch = '@' if max(top, bot) >= 8 else '&'
        return (ord(ch), c, BLACK, False)
    if top is not None:
        return (ord("'") if top < 8 else ord('"'), top, BLACK, False)
    return (ord('.') if bot < 8 else ord(','), bot, BLACK, False)


def sgr(fg, bg, blink):
    parts = ["0"]
    if fg >= 8:
        parts.append("1")
    if blink:
        parts.append("5")
    parts.append(str(30 + (fg & 7)))
    if bg != BLACK:
        parts.append(str(40 + (bg & 7)))
    return ("\x1b[" + ";".join(parts) + "m").encode()


# ---- shapes on the pixel layer --------------------------------------------------------------

def sphere(cv, cx, cy, r, shade, light=(-0.55, -0.6, 0.58), rim=None):
    """A lit ball; shade(nx, ny, lum, px, py) returns a colour or None for each pixel."""
    lx, ly, lz = light
    ln = math.sqrt(lx * lx + ly * ly + lz * lz)
    lx, ly, lz = lx / ln, ly / ln, lz / ln
    for py in range(int(cy - r - 1), int(cy + r + 2)):
        for px in range(int(cx - r - 1), int(cx + r + 2)):
            dx, dy = (px + 0.5 - cx) / r, (py + 0.5 - cy) / r
            d2 = dx * dx + dy * dy
            if d2 > 1.0:
                if rim is not None and d2 <= 1.0 + 2.6 / r:
                    cv.pset(px, py, rim)
                continue
            dz = math.sqrt(1.0 - d2)
            lum = dx * lx + dy * ly + dz * lz
            c = shade(dx, dy, lum, px, py)
            if c is not None:
                cv.pset(px, py, c)


def ramp(lum, colours, cut=(-0.05, 0.25, 0.6)):
    """Pick a colour from a dark-to-light list by light level."""
    i = 0
    for t in cut:
        if lum > t:
            i += 1
    return colours[min(i, len(colours) - 1)]


def ring(cv, cx, cy, rx, ry, colours, front_only=False, planet_r=None):
    """An elliptical ring; pixels behind the planet are skipped when planet_r is given."""
    steps = int(rx * 8)
    for i in range(steps):
        a = 2 * math.pi * i / steps
        for k, col in enumerate(colours):
            x = cx + math.cos(a) * (rx - k)
            y = cy + math.sin(a) * (ry - k * ry / rx)
            behind = math.sin(a) < 0
            if planet_r is not None and behind:
                dx, dy = x - cx, y - cy
                if dx * dx + dy * dy < planet_r * planet_r:
                    continue
            if front_only and behind:
                continue
            cv.pset(x, y, col)


def blast(cv, cx, cy, r, seed=1, colours=(WHITE, YELLOW, YELLOW, LRED, RED, BROWN)):
    """An explosion: a ragged glowing ball, hottest in the middle."""
    for py in range(int(cy - r * 1.4), int(cy + r * 1.4) + 1):
        for px in range(int(cx - r * 1.4), int(cx + r * 1.4) + 1):
            dx, dy = px - cx, py - cy
            d = math.sqrt(dx * dx + dy * dy) / r
            ang = math.atan2(dy, dx)
            spike = 0.25 * math.sin(ang * 7 + seed) + 0.2 * math.sin(ang * 13 + seed * 3)
            d += (fractal(px, py, seed, 7) - 0.5) * 0.4 - spike * 0.45
            if d < 1.0:
                i = int(d * len(colours))
                cv.pset(px, py, colours[max(0, min(i, len(colours) - 1))])


def stars(cv, seed=7, density=0.05, rows=None, avoid=None):
    """A starfield on the text layer, only where the picture is empty."""
    rows = rows if rows is not None else range(cv.rows)
    for r in rows:
        for c in range(WIDTH):
            h = hash2(c, r, seed)
            if h >= density:
                continue
            if cv.tx[r][c] is not None or cv.px[2 * r][c] or cv.px[2 * r + 1][c]:
                continue
            if avoid and avoid(c, r):
                continue
            k = h / density
            if k < 0.55:
                cv.put(c, r, '.', DGREY) if cv.ascii else cv.glyph(c, r, SDOT, DGREY)
            elif k < 0.8:
                cv.put(c, r, '.', GREY) if cv.ascii else cv.glyph(c, r, DOT, GREY)
            elif k < 0.93:
                cv.put(c, r, '.', WHITE)
            elif k < 0.97:
                cv.put(c, r, '*', WHITE)
            else:
                cv.put(c, r, '+', LCYAN)


def nebula(cv, seed=3, colours=(BLUE, MAGENTA), thresh=0.62, y0=0, y1=None):
    y1 = cv.ph if y1 is None else y1
    for py in range(y0, y1):
        for px in range(WIDTH):
            if cv.px[py][px] is not None:
                continue
            v = fractal(px, py * 1.0, seed, 14)
            if v > thresh:
                cv.px[py][px] = colours[0] if v < thresh + 0.08 else colours[1]


# ---- the big 5x7 font ---------------------------------------------------------------------

FONT = {
    'A': [".###.", "#...#", "#...#", "#####", "#...#", "#...#", "#...#"],
    'B': ["####.", "#...#", "#...#", "####.", "#...#", "#...#", "####."],
    'C': [".###.", "#...#", "#....", "#....", "#....", "#...#", ".###."],
    'D': ["####.", "#...#", "#...#", "#...#", "#...#", "#...#", "####."],
    'E': ["#####", "#....", "#....", "####.", "#....", "#....", "#####"],
    'F': ["#####", "#....", "#....", "####.", "#....", "#....", "#...."],
    'G': [".###.", "#...#", "#....", "#.###", "#...#", "#...#", ".####"],
    'H': ["#...#", "#...#", "#...#", "#####", "#...#", "#...#", "#...#"],
    'I': ["###", ".#.", ".#.", ".#.", ".#.", ".#.", "###"],
    'J': ["..###", "...#.", "...#.", "...#.", "#..#.", "#..#.", ".##.."],
    'K': ["#...#", "#..#.", "#.#..", "##...", "#.#..", "#..#.", "#...#"],
    'L': ["#....", "#....", "#....", "#....", "#....", "#....", "#####"],
    'M': ["#...#", "##.##", "#.#.#", "#.#.#", "#...#", "#...#", "#...#"],
    'N': ["#...#", "##..#", "#.#.#", "#..##", "#...#", "#...#", "#...#"],
    'O': [".###.", "#...#", "#...#", "#...#", "#...#", "#...#", ".###."],
    'P': ["####.", "#...#", "#...#", "####.", "#....", "#....", "#...."],
    'Q': [".###.", "#...#", "#...#", "#...#", "#.#.#", "#..#.", ".##.#"],
    'R': ["####.", "#...#", "#...#", "####.", "#.#..", "#..#.", "#...#"],
    'S': [".####", "#....", "#....", ".###.", "....#", "....#", "####."],
    'T': ["#####", "..#..", "..#..", "..#..", "..#..", "..#..", "..#.."],
    'U': ["#...#", "#...#", "#...#", "#...#", "#...#", "#...#", ".###."],
    'V': ["#...#", "#...#", "#...#", "#...#", "#...#", ".#.#.", "..#.."],
    'W': ["#...#", "#...#", "#...#", "#.#.#", "#.#.#", "##.##", "#...#"],
    'X': ["#...#", "#...#", ".#.#.", "..#..", ".#.#.", "#...#", "#...#"],
    'Y': ["#...#", "#...#", ".#.#.", "..#..", "..#..", "..#..", "..#.."],
    'Z': ["#####", "....#", "...#.", "..#..", ".#...", "#....", "#####"],
    '0': [".###.", "#...#", "#..##", "#.#.#", "##..#", "#...#", ".###."],
    '1': ["..#..", ".##..", "..#..", "..#..", "..#..", "..#..", ".###."],
    '2': [".###.", "#...#", "....#", "...#.", "..#..", ".#...", "#####"],
    '3': ["####.", "....#", "....#", ".###.", "....#", "....#", "####."],
    '4': ["...#.", "..##.", ".#.#.", "#..#.", "#####", "...#.", "...#."],
    '5': ["#####", "#....", "####.", "....#", "....#", "#...#", ".###."],
    '6': [".###.", "#....", "#....", "####.", "#...#", "#...#", ".###."],
    '7': ["#####", "....#", "...#.", "..#..", ".#...", ".#...", ".#..."],
    '8': [".###.", "#...#", "#...#", ".###.", "#...#", "#...#", ".###."],
    '9': [".###.", "#...#", "#...#", ".####", "....#", "....#", ".###."],
    '-': ["...", "...", "...", "###", "...", "...", "..."],
    "'": ["#", "#", ".", ".", ".", ".", "."],
    '.': [".", ".", ".", ".", ".", ".", "#"],
    '!': ["#", "#", "#", "#", "#", ".", "#"],
    ' ': ["...", "...", "...", "...", "...", "...", "..."],
}


def text_width(s, sx=1, gap=1):
    return sum(len(FONT[ch][0]) * sx + gap for ch in s) - gap


def big_text(cv, x, y, s, colours, sx=1, sy=1, gap=1, shadow=None):
    """Big letters on the pixel layer; colours is one colour or a list by font row."""
    if isinstance(colours, int):
        colours = [colours] * 7
    for pass_ in ((0, 1) if shadow is not None else (1,)):
        cx = x
        for ch in s:
            g = FONT[ch]
            for j, row in enumerate(g):
                for i, bit in enumerate(row):
                    if bit != '#':
                        continue
                    for yy in range(sy):
                        for xx in range(sx):
                            px, py = cx + i * sx + xx, y + j * sy + yy
                            if pass_ == 0:
                                cv.pset(px + 1, py + 1, shadow)
                            else:
                                cv.pset(px, py, colours[min(j, len(colours) - 1)])
            cx += len(g[0]) * sx + gap
    return cx


def big_center(cv, y, s, colours, sx=1, sy=1, gap=1, shadow=None):
    w = text_width(s, sx, gap)
    return big_text(cv, (WIDTH - w) // 2, y, s, colours, sx, sy, gap, shadow)
