"""What every picture module shares: the registry of screens, headings and planets."""

import math

from canvas import *          # noqa: F401,F403  (colours, glyphs and shapes)
from canvas import Canvas, ring, sphere, fractal

SCREENS = {}


def screen(name):
    def reg(fn):
        SCREENS[name] = fn
        return fn
    return reg


def title_bar(cv, row, text, fg=WHITE, bg=BLUE, width=None, left=None):
    """A heading line in the game's colours: white on blue, framed by shade blocks."""
    w = width or len(text) + 6
    left = (WIDTH - w) // 2 if left is None else left
    cv.put(left, row, [DARK, MED, LIGHT], LBLUE if bg == BLUE else GREY)
    cv.put(left + 3, row, " " * (w - 6), fg, bg)
    cv.put(left + 3 + (w - 6 - len(text)) // 2, row, text, fg, bg)
    cv.put(left + w - 3, row, [LIGHT, MED, DARK], LBLUE if bg == BLUE else GREY)


def key_label(cv, col, row, key, text, fg=YELLOW):
    """A menu entry in the game's style: <K> in magenta and green, then its name."""
    cv.put(col, row, "<", MAGENTA)
    cv.put(col + 1, row, key, LGREEN)
    cv.put(col + 2, row, ">", MAGENTA)
    cv.put(col + 4, row, text, fg)


def caption(cv, row, text, fg=GREEN):
    cv.center(row, text, fg)


# ---- planets ------------------------------------------------------------------------------

PLANET_LOOK = {
    # class: (name, surface function)
    'M': "Earth Type", 'K': "Desert Wasteland", 'O': "Oceanic", 'L': "Mountainous",
    'C': "Glacial", 'H': "Volcanic", 'U': "Vaporous/Gaseous",
}


def planet_shader(kind, seed=5):
    def shade(nx, ny, lum, px, py):
        v = fractal(px * 1.0, py * 1.0, seed, 9)
        w = fractal(px * 1.7 + 40, py * 1.7, seed + 9, 6)
        if lum < -0.25:
            if kind == 'H' and abs(v - 0.5) < 0.035:
                return LRED                                    # lava glowing on the night side
            return DGREY if lum > -0.6 else BLACK
        dark = lum < 0.12
        if kind == 'M':
            if abs(ny) > 0.86:
                return WHITE if not dark else GREY
            if w > 0.66:
                return WHITE if not dark else GREY           # clouds
            if v > 0.55:
                return (GREEN if dark else LGREEN) if v < 0.66 else (BROWN if dark else GREEN)
            return BLUE if dark else LBLUE
        if kind == 'K':
            if v > 0.62:
                return BROWN if dark else RED
            if v > 0.45:
                return BROWN if dark else YELLOW
            return RED if dark else BROWN
        if kind == 'O':
            if w > 0.7:
                return GREY if dark else WHITE
            if v > 0.68:
                return GREEN if dark else LGREEN
            return BLUE if dark else (LBLUE if v > 0.4 else BLUE) if lum < 0.45 else LCYAN if v > 0.55 else LBLUE
        if kind == 'L':
            if v > 0.63:
                return GREY if dark else WHITE
            if v > 0.5:
                return DGREY if dark else GREY
            return GREEN if dark else (GREEN if v < 0.38 else BROWN)
        if kind == 'C':
            if v > 0.58:
                return GREY if dark else WHITE
            return CYAN if dark else (LCYAN if lum > 0.5 else WHITE if v > 0.48 else LCYAN)
        if kind == 'H':
            crack = abs(v - 0.5) < 0.035
            if crack:
                return YELLOW if not dark else LRED
            if w > 0.7:
                return LRED
            return RED if not dark else DGREY if v < 0.4 else RED
        if kind == 'U':
            band = math.sin(ny * 9 + fractal(px, py, seed, 10) * 3.0)
            if dark:
                return BROWN if band > 0.3 else MAGENTA if band > -0.4 else BLUE
            return YELLOW if band > 0.55 else BROWN if band > 0.0 else LMAGENTA if band > -0.5 else MAGENTA
        return GREY
    return shade


def planet(cv, kind, cx, cy, r, seed=5, rings=False):
    if rings:
        ring(cv, cx, cy, r * 1.9, r * 0.45, [BROWN, YELLOW, BROWN], planet_r=r)
    rim = {'M': BLUE, 'O': BLUE, 'U': MAGENTA, 'C': CYAN}.get(kind)
    sphere(cv, cx, cy, r, planet_shader(kind, seed), light=(-0.8, -0.45, 0.42), rim=rim)
    if rings:
        ring(cv, cx, cy, r * 1.9, r * 0.45, [BROWN, YELLOW, BROWN], front_only=True)


