"""Ship pictures drawn from a few parts: a hull profile, wings, engines, pods and guns."""

import math

from canvas import (BLACK, RED, GREEN, BROWN, BLUE, MAGENTA, CYAN, GREY, DGREY, LRED, LGREEN,
                    YELLOW, LBLUE, LMAGENTA, LCYAN, WHITE)


def interp(profile, t):
    for (t0, h0), (t1, h1) in zip(profile, profile[1:]):
        if t0 <= t <= t1:
            if t1 == t0:
                return h1
            return h0 + (h1 - h0) * (t - t0) / (t1 - t0)
    return 0.0


def hull(cv, x0, yc, length, profile, colours, low=None):
    """Hull seen from the side: profile gives the half height along the ship (0 rear, 1 nose);
    low is an optional second profile for the lower half (default: the same)."""
    light, main, dark = colours
    low = low or profile
    for i in range(length):
        t = i / (length - 1)
        up, dn = interp(profile, t), interp(low, t)
        top, bot = int(round(yc - up)), int(round(yc + dn))
        for y in range(top, bot + 1):
            if y == top:
                c = light
            elif y >= bot - (1 if bot - top > 3 else 0):
                c = dark
            else:
                c = main
            cv.pset(x0 + i, y, c)


def fin(cv, xr, yr, root, sweep, span, colour, up=True, edge=None):
    """A swept fin from a root on the hull: root pixels long, tip displaced by sweep and span."""
    d = -1 if up else 1
    for s in range(span + 1):
        f = s / max(span, 1)
        a = xr + sweep * f
        b = xr + root + (sweep - root) * f * 0.55
        for x in range(int(a), int(b) + 1):
            cv.pset(x, yr + d * s, colour)
        if edge is not None:
            cv.pset(int(b), yr + d * s, edge)


def engine(cv, x, y, h, glow=(YELLOW, LRED, RED), body=DGREY, flame=3):
    for j in range(h):
        cv.pset(x, y + j, body)
        cv.pset(x + 1, y + j, body)
        for k in range(flame):
            cv.pset(x - 1 - k, y + j, glow[min(k, len(glow) - 1)] if j not in (0, h - 1) or k == 0 else None)


def pod(cv, x, y, w, h, colour, band=None):
    for j in range(h):
        for i in range(w):
            c = colour
            if band is not None and (i == 0 or i == w - 1):
                c = band
            if j == 0 and h > 2:
                c = band if band is not None else colour
            cv.pset(x + i, y + j, c)


def gun(cv, x, y, length, colour=GREY, tip=WHITE):
    for i in range(length):
        cv.pset(x + i, y, colour)
    cv.pset(x + length, y, tip)


def windows(cv, x0, x1, y, colour=LCYAN, step=3):
    for x in range(x0, x1 + 1, step):
        cv.pset(x, y, colour)


def draw_ship(cv, n, x0, yc):
    """Ship class n (1..16 of the shipyards' catalogue) with its rear at x0, centre line yc."""
    L = {1: 44, 2: 30, 3: 44, 4: 52, 5: 56, 6: 54, 7: 50, 8: 42, 9: 60, 10: 40, 11: 46,
         12: 52, 13: 38, 14: 36, 15: 52, 16: 62}[n]
    col = [None]

    def H(x, y, length, profile, low=None):
        hull(cv, x, y, length, profile, col[0], low)

    if n == 1:   # Merchant Cruiser: a rounded trader with a cargo keel and a bridge
        col[0] = (LGREEN, GREEN, DGREY)
        H(x0, yc, L, [(0, 3), (0.15, 4), (0.7, 4), (0.9, 2.5), (1, 0.5)])
        pod(cv, x0 + 10, yc + 5, 18, 2, BROWN, GREY)
        fin(cv, x0 + 26, yc - 4, 6, -3, 3, GREEN, up=True, edge=LGREEN)
        cv.prect(x0 + 27, yc - 7, x0 + 30, yc - 7, GREY)
        windows(cv, x0 + 8, x0 + 36, yc - 1)
        cv.prect(x0 + 38, yc - 2, x0 + 40, yc - 1, LCYAN)
        engine(cv, x0, yc - 2, 5)
    elif n == 2:  # Scout Marauder: small, fast, swept wings
        col[0] = (LMAGENTA, MAGENTA, DGREY)
        H(x0, yc, L, [(0, 2), (0.4, 2.5), (0.8, 1.5), (1, 0)])
        fin(cv, x0 + 4, yc - 2, 10, -4, 6, MAGENTA, up=True, edge=LMAGENTA)
        fin(cv, x0 + 4, yc + 2, 10, -4, 6, MAGENTA, up=False, edge=LMAGENTA)
        cv.prect(x0 + 18, yc - 1, x0 + 21, yc - 1, LCYAN)
        engine(cv, x0, yc - 1, 3, flame=5)
    elif n == 3:  # Missile Frigate: long hull with missile racks
        col[0] = (YELLOW, BROWN, DGREY)
        H(x0, yc, L, [(0, 3), (0.8, 3), (0.95, 1.5), (1, 0.5)])
        for k in range(4):
            gun(cv, x0 + 8 + k * 7, yc - 5, 5, GREY, LRED)
            gun(cv, x0 + 8 + k * 7, yc + 5, 5, GREY, LRED)
        fin(cv, x0 + 2, yc - 3, 6, -2, 4, BROWN, True, YELLOW)
        fin(cv, x0 + 2, yc + 3, 6, -2, 4, BROWN, False, YELLOW)
        windows(cv, x0 + 10, x0 + 36, yc, LCYAN, 4)
        engine(cv, x0, yc - 2, 5)
    elif n == 4:  # BattleShip: heavy, stepped superstructure, big guns
        col[0] = (WHITE, YELLOW, BROWN)
        H(x0, yc, L, [(0, 4), (0.6, 5), (0.85, 4), (1, 1)], [(0, 4), (0.7, 4), (1, 1)])
        cv.prect(x0 + 14, yc - 8, x0 + 30, yc - 6, YELLOW)
        cv.prect(x0 + 18, yc - 10, x0 + 26, yc - 9, BROWN)
        gun(cv, x0 + 30, yc - 7, 12, GREY)
        gun(cv, x0 + 32, yc - 4, 14, GREY)
        gun(cv, x0 + 34, yc + 2, 12, GREY)
        windows(cv, x0 + 16, x0 + 29, yc - 7, LCYAN, 2)
        engine(cv, x0, yc - 3, 7, flame=4)
    elif n == 5:  # Corporate FlagShip: long, elegant, twin decks and a tall mast
        col[0] = (LRED, RED, DGREY)
        H(x0, yc, L, [(0, 4), (0.2, 5), (0.75, 5), (0.92, 3), (1, 0.5)])
        fin(cv, x0 + 6, yc - 5, 14, -6, 6, RED, True, LRED)
        fin(cv, x0 + 6, yc + 5, 14, -6, 5, RED, False, LRED)
        cv.prect(x0 + 24, yc - 8, x0 + 34, yc - 6, GREY)
        cv.prect(x0 + 29, yc - 11, x0 + 29, yc - 9, WHITE)
        windows(cv, x0 + 10, x0 + 46, yc - 2, YELLOW, 2)
        windows(cv, x0 + 10, x0 + 46, yc + 1, YELLOW, 3)
        engine(cv, x0, yc - 3, 3)
        engine(cv, x0, yc + 1, 3)
    elif n == 6:  # Colonial Transport: a spine with colony drums
        col[0] = (LCYAN, CYAN, DGREY)
        H(x0, yc, L, [(0, 1), (0.9, 1), (1, 0.5)])
        for k in range(4):
            pod(cv, x0 + 6 + k * 10, yc - 6, 8, 13, CYAN, GREY)
            windows(cv, x0 + 8 + k * 10, x0 + 12 + k * 10, yc - 3, YELLOW, 2)
            windows(cv, x0 + 8 + k * 10, x0 + 12 + k * 10, yc + 2, YELLOW, 2)
        cv.prect(x0 + 47, yc - 2, x0 + 51, yc + 2, LCYAN)
        cv.prect(x0 + 50, yc - 1, x0 + 52, yc, WHITE)
        engine(cv, x0, yc - 2, 5)
    elif n == 7:  # CargoTran: a tug pulling a box of containers
        col[0] = (WHITE, LBLUE, BLUE)
        for k in range(3):
            pod(cv, x0 + 4 + k * 11, yc - 5, 10, 11, [BROWN, GREY, RED][k], DGREY)
        H(x0 + 37, yc, 13, [(0, 4), (0.6, 4), (1, 1)])
        cv.prect(x0 + 44, yc - 2, x0 + 47, yc - 1, LCYAN)
        cv.prect(x0 + 2, yc - 1, x0 + 37, yc, GREY)
        engine(cv, x0 + 1, yc - 3, 7)
    elif n == 8:  # Merchant Freighter: a boxy hauler with an upper deck
        col[0] = (WHITE, LGREEN, GREEN)
        H(x0, yc, L, [(0, 4), (0.85, 4), (1, 2)])
        cv.prect(x0 + 4, yc - 7, x0 + 20, yc - 5, GREEN)
        windows(cv, x0 + 6, x0 + 18, yc - 6, YELLOW, 2)
        for k in range(4):
            cv.prect(x0 + 6 + k * 8, yc - 1, x0 + 11 + k * 8, yc + 2, BROWN)
        cv.prect(x0 + 37, yc - 2, x0 + 40, yc - 1, LCYAN)
        engine(cv, x0, yc - 3, 7)
    elif n == 9:  # Imperial StarShip: the great wedge of the Federation
        col[0] = (WHITE, GREY, BLUE)
        for i in range(L):
            t = i / (L - 1)
            up = 1 + 9 * (1 - t) ** 0.8
            dn = 1 + 4 * (1 - t)
            for y in range(int(yc - up), int(yc + dn) + 1):
                c = WHITE if y == int(yc - up) else (BLUE if y >= int(yc + dn) - 1 else GREY)
                cv.pset(x0 + i, y, c)
        cv.prect(x0 + 6, yc - 13, x0 + 14, yc - 11, GREY)
        cv.prect(x0 + 8, yc - 15, x0 + 12, yc - 14, WHITE)
        windows(cv, x0 + 8, x0 + 12, yc - 13, LCYAN, 2)
        windows(cv, x0 + 6, x0 + 44, yc - 1, LBLUE, 3)
        windows(cv, x0 + 4, x0 + 30, yc - 5, LBLUE, 4)
        engine(cv, x0, yc - 6, 4, glow=(LCYAN, LBLUE, BLUE))
        engine(cv, x0, yc - 1, 4, glow=(LCYAN, LBLUE, BLUE))
    elif n == 10:  # Havoc GunStar: a gun platform shaped like a star
        col[0] = (WHITE, LMAGENTA, MAGENTA)
        H(x0, yc, L, [(0, 2), (0.3, 4), (0.6, 4), (0.9, 2), (1, 1)])
        fin(cv, x0 + 12, yc - 4, 8, 4, 7, MAGENTA, True, LMAGENTA)
        fin(cv, x0 + 12, yc + 4, 8, 4, 7, MAGENTA, False, LMAGENTA)
        gun(cv, x0 + 24, yc - 8, 10)
        gun(cv, x0 + 24, yc + 8, 10)
        gun(cv, x0 + 38, yc, 8)
        cv.prect(x0 + 20, yc - 1, x0 + 23, yc, LCYAN)
        engine(cv, x0, yc - 1, 3)
    elif n == 11:  # StarMaster: a saucer with a drive section
        col[0] = (WHITE, LCYAN, CYAN)
        H(x0 + 18, yc - 3, 28, [(0, 1), (0.2, 2.5), (0.8, 2.5), (1, 0.8)], [(0, 1), (1, 1)])
        cv.prect(x0 + 24, yc - 6, x0 + 34, yc - 6, GREY)
        windows(cv, x0 + 22, x0 + 42, yc - 3, YELLOW, 3)
        H(x0 + 2, yc + 3, 22, [(0, 2), (1, 2)])
        cv.prect(x0 + 20, yc - 1, x0 + 23, yc + 1, CYAN)
        fin(cv, x0 + 4, yc + 5, 6, -3, 4, CYAN, False, LCYAN)
        engine(cv, x0 + 2, yc + 2, 3, glow=(LCYAN, LBLUE, BLUE))
    elif n == 12:  # Constellation: a long cruiser with outriggers
        col[0] = (WHITE, GREY, BLUE)
        H(x0, yc, L, [(0, 2), (0.1, 3), (0.8, 3), (1, 1)])
        H(x0 + 4, yc - 8, 20, [(0, 1), (1, 1)])
        H(x0 + 4, yc + 8, 20, [(0, 1), (1, 1)])
        fin(cv, x0 + 10, yc - 3, 5, -4, 4, BLUE, True)
        fin(cv, x0 + 10, yc + 3, 5, -4, 4, BLUE, False)
        windows(cv, x0 + 8, x0 + 48, yc, LBLUE, 2)
        engine(cv, x0 + 4, yc - 9, 3, glow=(LCYAN, LBLUE, BLUE))
        engine(cv, x0 + 4, yc + 7, 3, glow=(LCYAN, LBLUE, BLUE))
        engine(cv, x0, yc - 1, 3)
    elif n == 13:  # T'Khasi Orion: a predator with forward-swept claws
        col[0] = (LRED, RED, DGREY)
        H(x0, yc, L, [(0, 2), (0.5, 3), (0.85, 2), (1, 0.5)])
        fin(cv, x0 + 10, yc - 3, 6, 14, 6, RED, True, LRED)
        fin(cv, x0 + 10, yc + 3, 6, 14, 6, RED, False, LRED)
        cv.prect(x0 + 24, yc - 1, x0 + 27, yc - 1, YELLOW)
        engine(cv, x0, yc - 1, 3, flame=4)
    elif n == 14:  # Tholian Sentinel: a crystal guard post
        col[0] = (YELLOW, BROWN, BLUE)
        cx, cyy = x0 + 18, yc
        for dy in range(-10, 11):
            w = 10 - abs(dy)
            for dx in range(-w * 2, w * 2 + 1):
                c = YELLOW if abs(dx) > w * 2 - 2 or abs(dy) == 10 - abs(dx) // 2 else (BROWN if dy > 0 else BLUE)
                cv.pset(cx + dx, cyy + dy, c)
        cv.prect(cx - 2, cyy - 1, cx + 2, cyy + 1, LCYAN)
        gun(cv, cx + 21, cyy, 5, YELLOW, WHITE)
    elif n == 15:  # Taurean Mule: a wide bulk hauler
        col[0] = (WHITE, LRED, RED)
        H(x0, yc, L, [(0, 6), (0.8, 6), (0.9, 5), (1, 3)], [(0, 5), (0.9, 5), (1, 3)])
        for k in range(5):
            cv.prect(x0 + 4 + k * 8, yc - 4, x0 + 9 + k * 8, yc + 3, GREY)
            cv.prect(x0 + 4 + k * 8, yc - 4, x0 + 9 + k * 8, yc - 4, WHITE)
        cv.prect(x0 + 46, yc - 4, x0 + 49, yc - 3, LCYAN)
        engine(cv, x0, yc - 4, 3)
        engine(cv, x0, yc + 2, 3)
    else:         # Interdictor Cruiser: a huge dark warship with a field generator
        col[0] = (GREY, DGREY, RED)
        H(x0, yc, L, [(0, 5), (0.5, 6), (0.85, 5), (1, 2)], [(0, 5), (0.8, 5), (1, 2)])
        cv.prect(x0 + 20, yc - 8, x0 + 36, yc - 6, DGREY)
        for dx in range(-5, 6):
            h = int(round(math.sqrt(max(0, 25 - dx * dx)) * 0.6))
            for dy in range(h + 1):
                cv.pset(x0 + 28 + dx, yc - 9 - dy, LRED if dy == h else RED)
        cv.prect(x0 + 27, yc - 10, x0 + 29, yc - 9, YELLOW)
        windows(cv, x0 + 8, x0 + 54, yc - 2, LRED, 3)
        gun(cv, x0 + 44, yc - 5, 16)
        gun(cv, x0 + 44, yc + 3, 16)
        engine(cv, x0, yc - 4, 3)
        engine(cv, x0, yc + 1, 3)
    return L


FERRENGI = {
    1: "Ferrengi Assault Trader",
    2: "Ferrengi Battle Cruiser",
    3: "Ferrengi Dreadnought",
}
