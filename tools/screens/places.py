"""Citadels, the library's derelicts and Ferrengi craft, the Tri-Cron board and the text files."""

import math

from canvas import *          # noqa: F401,F403
from canvas import Canvas, big_center, blast, fractal, hash2, noise, ring, sphere, stars
from common import screen, title_bar
import ships


# ---- citadels -------------------------------------------------------------------------------

CITADEL_FEATURES = ["Citadel", "Combat Control Computer", "Quasar Cannon",
                    "Planetary TransWarp Drive", "Planetary Defense Shielding",
                    "Planetary Interdictor Generator"]


def citadel(level):
    cv = Canvas(15)
    ground = 26
    if level >= 5:                                   # the shield dome over everything
        for i in range(400):
            a = math.pi + i / 400.0 * math.pi
            for k, col in enumerate([LBLUE, BLUE]):
                cv.pset(39 + math.cos(a) * (34 - k), ground + math.sin(a) * (22 - k), col)
    if level >= 6:                                   # interdictor field rings in the sky
        for k, col in enumerate([LMAGENTA, MAGENTA, LRED]):
            ring(cv, 39, 4 + k * 2, 20 - k * 4, 2, [col])
    for px in range(WIDTH):
        for py in range(ground, 30):
            cv.pset(px, py, BROWN if py == ground else (DGREY if fractal(px, py, 2, 3) > 0.5 else BROWN))
    # the keep and its walls
    cv.prect(22, ground - 6, 56, ground - 1, GREY)
    for x in range(22, 57, 4):
        cv.prect(x, ground - 8, x + 1, ground - 7, GREY)
    cv.prect(33, ground - 14, 45, ground - 1, WHITE)
    cv.prect(45, ground - 14, 45, ground - 1, GREY)
    for x in range(33, 46, 3):
        cv.pset(x + 1, ground - 16, WHITE)
        cv.pset(x + 1, ground - 15, WHITE)
    for y in range(ground - 12, ground - 2, 3):
        cv.pset(36, y, YELLOW)
        cv.pset(41, y, YELLOW)
    cv.prect(38, ground - 4, 40, ground - 1, DGREY)
    if level >= 2:                                   # combat computer: the radar mast
        cv.prect(27, ground - 12, 27, ground - 7, GREY)
        for dx in range(-3, 4):
            cv.pset(27 + dx, ground - 13 - (3 - abs(dx)) // 2, LCYAN)
        cv.pset(27, ground - 15, LGREEN)
    if level >= 3:                                   # quasar cannon on the east tower
        cv.prect(50, ground - 12, 54, ground - 7, GREY)
        for i in range(12):
            cv.pset(54 + i, ground - 12 - i // 2, DGREY if i < 11 else LRED)
            cv.pset(54 + i, ground - 11 - i // 2, GREY)
    if level >= 4:                                   # transwarp drive glowing under the crust
        for k in range(3):
            cv.prect(28 + k * 10, ground + 1, 32 + k * 10, ground + 3, [LCYAN, WHITE, LCYAN][k])
    stars(cv, 60 + level, 0.05, rows=range(0, 12))
    cv.put(1, 0, " Citadel Level %d " % level, WHITE, BLUE)
    cv.put(20, 0, " " + CITADEL_FEATURES[level - 1], YELLOW)
    return cv


for _lvl in range(1, 7):
    screen("CITADEL%d.ANS" % _lvl)(lambda l=_lvl: citadel(l))


@screen("REMAIN.ANS")
def remain():
    cv = Canvas(12)
    cv.prect(4, 2, 30, 14, DGREY)
    cv.prect(6, 3, 28, 13, BLACK)
    sphere(cv, 17, 12, 6, lambda nx, ny, lum, px, py: (LGREEN if fractal(px, py, 3, 4) > 0.5 else LBLUE) if lum > 0.2 else BLUE)
    cv.prect(38, 14, 74, 15, GREY)
    cv.prect(38, 16, 74, 17, DGREY)
    cv.prect(40, 12, 66, 13, LBLUE)
    cv.prect(67, 11, 72, 13, WHITE)
    cv.prect(38, 18, 39, 21, DGREY)
    cv.prect(73, 18, 74, 21, DGREY)
    cv.put(64, 3, "z", LCYAN)
    cv.put(67, 2, "Z", LCYAN)
    cv.put(70, 1, "Z", WHITE)
    cv.put(2, 11, "The citadel's quarters are quiet.  You settle in to rest.", GREEN)
    return cv


# ---- the library: pictures that must read as plain text too ------------------------------------

def plain(rows=13):
    return Canvas(rows, ascii=True)


def derelict(n):
    cv = plain()
    seed = 40 + n
    if n == 1:      # a coiled shell, cracked open
        for i in range(700):
            t = i / 700.0 * 4 * math.pi
            r = 1.5 + t * 1.05
            cv.pset(39 + math.cos(t) * r * 1.8, 11 + math.sin(t) * r * 0.8, GREY if i % 9 else BROWN)
        for x in range(30, 50):
            cv.pset(x, 11 + (x % 3) - 1, None)
    elif n == 2:    # a broken ring station
        for i in range(500):
            a = i / 500.0 * 2 * math.pi
            if 0.8 < a < 1.6:
                continue
            for k in range(3):
                cv.pset(39 + math.cos(a) * (22 - k), 11 + math.sin(a) * (9 - k * 0.4), GREY if k else WHITE)
    elif n == 3:    # a cluster of crystals
        for k in range(7):
            x0 = 22 + k * 5 + int(hash2(k, 1, 3) * 3)
            h = 8 + int(hash2(k, 2, 3) * 10)
            for j in range(h):
                w = max(0, 2 - j // 4)
                for dx in range(-w, w + 1):
                    cv.pset(x0 + dx, 20 - j, LCYAN if dx <= 0 else CYAN)
    elif n == 4:    # a drifting organic hulk with trailing tendrils
        sphere(cv, 39, 8, 8, lambda nx, ny, lum, px, py: LMAGENTA if lum > 0.4 else MAGENTA if ny < 0.4 else None)
        for k in range(6):
            x = 30 + k * 3.5
            for j in range(10):
                cv.pset(x + math.sin(j / 2.0 + k) * 1.5, 14 + j, MAGENTA)
    else:           # a vast dark cube with a glowing wound
        for y in range(3, 21):
            for x in range(25, 54):
                cv.pset(x, y, DGREY if (x + y) % 7 else GREY)
        for y in range(9, 15):
            for x in range(36, 44):
                cv.pset(x, y, LGREEN if hash2(x, y, 9) > 0.4 else GREEN)
    stars(cv, seed, 0.04, rows=range(1, 10))
    cv.put(2, 0, "Alien Derelict #%d" % n, YELLOW)
    for i, line in enumerate(DERELICT_NOTES[n]):
        cv.put(2, 11 + i, line, GREEN)
    return cv


DERELICT_NOTES = {
    1: ["Found adrift in a dust cloud: a hull grown like a shell, no crew, no drive.",
        "Its inner chambers hum at a pitch no instrument can place."],
    2: ["The wreck of a ring habitat, one arc torn away by some great impact.",
        "Its builders left no record of themselves but the ring."],
    3: ["Crystal spires that drift in formation, as if still under command.",
        "Scans show faint power in each spire.  None answers a hail."],
    4: ["A soft-hulled vessel that seems to have been alive.  It is cold now,",
        "but its tendrils still turn toward passing ships."],
    5: ["A black cube the size of a moon.  Something cut into it long ago,",
        "and the wound still glows green."],
}

for _n in range(1, 6):
    screen("ALN%d.ANS" % _n)(lambda n=_n: derelict(n))


def ferrengi_ship(cv, kind, x0, yc):
    """The Ferrengi style: curved red hulls with swept claws and a hot drive."""
    if kind == 4:   # the Scorpion: the mothership, with a curled tail over its back
        ships.hull(cv, x0, yc, 56, [(0, 4), (0.3, 6), (0.8, 5), (1, 1)], (LRED, RED, BROWN))
        for i in range(60):
            a = math.pi * 1.1 * i / 60.0
            cv.pset(x0 + 8 - math.cos(a) * 8 + i * 0.1, yc - 6 - math.sin(a) * 8, RED)
            cv.pset(x0 + 8 - math.cos(a) * 8 + i * 0.1, yc - 5 - math.sin(a) * 8, BROWN)
        cv.pset(x0 + 23, yc - 10, YELLOW)
        for k in range(3):
            ships.fin(cv, x0 + 20 + k * 9, yc + 5, 4, 8, 5, RED, False, LRED)
        ships.gun(cv, x0 + 56, yc - 1, 6, YELLOW, WHITE)
        ships.engine(cv, x0, yc - 3, 6, flame=4)
        return
    L = [0, 34, 46, 58][kind]
    ships.hull(cv, x0, yc, L, [(0, 2 + kind), (0.5, 3 + kind), (0.85, 2 + kind // 2), (1, 0.5)],
               (LRED, RED, BROWN))
    ships.fin(cv, x0 + L // 3, yc - 3 - kind, 6 + kind * 2, L // 4, 4 + kind, RED, True, YELLOW)
    ships.fin(cv, x0 + L // 3, yc + 3 + kind, 6 + kind * 2, L // 4, 4 + kind, RED, False, YELLOW)
    for k in range(kind):
        ships.gun(cv, x0 + L - 10 - k * 6, yc - 1 - k, 8, BROWN, YELLOW)
    ships.engine(cv, x0, yc - 1 - kind // 2, 3 + kind, flame=3 + kind)


FERR_NOTES = {
    1: ("Ferrengi Assault Trader",
        ["The raider that every trader meets first.  Fast, lightly shielded,",
         "and always hungry for a hold full of cargo."]),
    2: ("Ferrengi Battle Cruiser",
        ["Seen only in a galaxy that has aged past its second month.  Heavier",
         "fighter wings and a crew that remembers who fired on it."]),
    3: ("Ferrengi Dreadnought",
        ["The Ferrengi's line of battle.  Its fighter wave can gut a",
         "freighter in one pass."]),
    4: ("Ferrengi Scorpion",
        ["The mothership of Overlord Kvir Rylach.  A gamma field hides it from",
         "ordinary weapons: only a captured Ferrengi craft can lock on."]),
}


def ferrengi_file(kind):
    cv = plain()
    ferrengi_ship(cv, kind, 10 if kind != 4 else 8, 12 if kind != 4 else 15)
    stars(cv, 90 + kind, 0.04, rows=range(1, 10))
    name, lines = FERR_NOTES[kind]
    cv.put(2, 0, name, LRED)
    for i, line in enumerate(lines):
        cv.put(2, 11 + i, line, GREEN)
    return cv


for _k in range(1, 5):
    screen("FERR%d.ANS" % _k)(lambda k=_k: ferrengi_file(k))


# ---- Tri-Cron ----------------------------------------------------------------------------------

@screen("TRICRON.ANS")
def tricron():
    # Fixed layout (1-based columns and rows, the game writes into the empty places):
    # round number 19,9; position labels 28-34,9; champion 41-66,9; house positions
    # 27/31/35,12; house total 40-45,12; jackpot 59-66,12; best score 59-66,13;
    # status 51-67,15; player positions 27/31/35,16; player total 40-45,16;
    # result 51-67,16; prompts on row 23.  Rows 22 and 23 stay empty.
    cv = Canvas(21, clear=True)
    big_center(cv, 0, "TRI-CRON", [YELLOW, YELLOW, WHITE, YELLOW, BROWN, BROWN, RED], shadow=RED)
    cv.center(4, "The tavern's game of three digits", LCYAN)

    def at(col, row, text, fg, bg=BLACK):
        cv.put(col - 1, row - 1, text, fg, bg)

    cv.box(3, 6, 75, 18, BROWN)
    at(11, 9, "Round", GREEN)
    at(24, 9, "Pos", GREEN)
    at(39, 9, [V1], BROWN)
    at(68, 9, [V1], BROWN)
    cv.put(40, 7, "Champion", GREEN)
    cv.hline(18, 37, 9, H1, DGREY)
    cv.hline(40, 66, 9, H1, DGREY)
    at(15, 12, "House", LRED)
    for c in (26, 30, 34):
        at(c, 12, "[", DGREY)
        at(c + 2, 12, "]", DGREY)
    at(38, 12, "=", DGREY)
    at(50, 12, "Jackpot", YELLOW)
    at(50, 13, "Best", YELLOW)
    at(15, 16, "You", LCYAN)
    for c in (26, 30, 34):
        at(c, 16, "[", DGREY)
        at(c + 2, 16, "]", DGREY)
    at(38, 16, "=", DGREY)
    at(50, 14, [H1] * 18, DGREY)
    at(50, 17, [H1] * 18, DGREY)
    at(6, 20, "Pick positions 1, 2 and 3 in any order; the higher hand scores its value.", DGREY)
    return cv


# ---- text files --------------------------------------------------------------------------------

class Text:
    def __init__(self, data):
        self.data = data

    def ansi(self):
        return self.data


@screen("QRNZVSTS.D8A")
def stats_placeholder():
    return Text(b"No statistics have been compiled yet.\n")


@screen("ZVHELLO.MSG")
def hello_msg():
    from scenes import ZVHELLO_MSG
    text = ZVHELLO_MSG.lstrip("\n")
    return Text(text.encode("ascii"))
