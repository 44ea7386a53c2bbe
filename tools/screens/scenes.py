"""The place and event pictures: title screens, StarDock rooms, explosions, citadels, films."""

import math

from canvas import *          # noqa: F401,F403
from canvas import Canvas, big_center, big_text, blast, fractal, hash2, nebula, noise, ring, sphere, stars, text_width
import ships
from common import key_label, planet, screen, title_bar


def logo(cv, y, colours, sub_colours, shadow=None):
    """The game's name in big letters with "3000" under it (pixel rows y .. y+21)."""
    big_center(cv, y, "ZORVANE", colours, sx=2, sy=2, gap=1, shadow=shadow)
    big_center(cv, y + 15, "3000", sub_colours, sx=2, sy=1, gap=2)


def debris(cv, cx, cy, r, seed, colours=(GREY, DGREY, BROWN)):
    for i in range(26):
        a = hash2(i, 1, seed) * 2 * math.pi
        d = r * (1.05 + hash2(i, 2, seed) * 0.9)
        x, y = cx + math.cos(a) * d * 1.6, cy + math.sin(a) * d
        c = colours[i % len(colours)]
        cv.pset(x, y, c)
        if hash2(i, 3, seed) > 0.5:
            cv.pset(x + 1, y, c)


def sparks(cv, rows, cols, seed, glyphs=('*', '+', '.'), colours=(YELLOW, LRED, WHITE), n=14):
    for i in range(n):
        r = rows[0] + int(hash2(i, 5, seed) * (rows[1] - rows[0] + 1))
        c = cols[0] + int(hash2(i, 6, seed) * (cols[1] - cols[0] + 1))
        if cv.tx[r][c] is None and not cv.px[2 * r][c] and not cv.px[2 * r + 1][c]:
            cv.put(c, r, glyphs[i % len(glyphs)], colours[i % len(colours)])


# ---- title screens ----------------------------------------------------------------------------

TAGLINES = ["Trade.  Build.  Conquer.",
            "A space trading and combat game for many players at once"]


@screen("ZVHELLO.ANS")
def hello1():
    cv = Canvas(23, clear=True)
    logo(cv, 0, [WHITE, WHITE, YELLOW, YELLOW, LRED, LRED, RED], LCYAN, shadow=RED)
    planet(cv, 'U', 12, 33, 8, seed=77, rings=True)
    ships.draw_ship(cv, 5, 30, 32)
    stars(cv, 11, 0.07, rows=range(0, 21))
    cv.center(21, TAGLINES[0], YELLOW)
    cv.center(22, TAGLINES[1], GREEN)
    return cv


@screen("ZVHELLO2.ANS")
def hello2():
    cv = Canvas(23, clear=True)
    planet(cv, 'M', 66, 44, 14, seed=3)
    logo(cv, 0, [LCYAN, LCYAN, WHITE, LCYAN, CYAN, CYAN, BLUE], YELLOW, shadow=BLUE)
    ships.draw_ship(cv, 2, 2, 27)
    ships.draw_ship(cv, 8, 16, 36)
    stars(cv, 23, 0.08, rows=range(0, 21))
    cv.center(21, "Fortunes are made one trade at a time.", LCYAN)
    cv.center(22, TAGLINES[1], GREEN)
    return cv


@screen("ZVHELLO3.ANS")
def hello3():
    cv = Canvas(23, clear=True)
    blast(cv, 64, 31, 8, seed=4, colours=(WHITE, YELLOW, YELLOW, LRED, RED, RED, BROWN))
    debris(cv, 64, 31, 8, seed=4)
    ships.draw_ship(cv, 13, 6, 31)
    logo(cv, 0, [WHITE, WHITE, GREY, GREY, GREY, DGREY, DGREY], LRED, shadow=BLUE)
    stars(cv, 37, 0.07, rows=range(0, 21))
    cv.center(21, "The Ferrengi are raiding the outer sectors...", LRED)
    cv.center(22, "...and the Federation needs traders with nerve.", YELLOW)
    return cv


ZVHELLO_MSG = r"""
      ___________________   ___   _____   _____   _____   _____   _____
     |_____   _______   |  |   | |     | |     | |     | |     | |     |
           / /       |  |  | O | |  R  | |  V  | |  A  | |  N  | |  E  |
          / /        |  |  |___| |_____| |_____| |_____| |_____| |_____|
         / /_________|  |
        /_______________|     3   0   0   0

     ----------------------------------------------------------------

           A space trading and combat game for many players at once.

        Haggle for Fuel Ore, Organics and Equipment.  Buy better ships
        at the StarDock.  Settle planets and raise citadels.  Form
        corporations, lay fighters and mines, and fight the Ferrengi,
        the aliens and your fellow traders for the highest rank in the
        galaxy.

        New here?  Choose I at the menu for the player's manual.  In the
        game, ? lists the keys of any prompt and ! explains them.

     ----------------------------------------------------------------
"""


# ---- StarDock approach and arrival -----------------------------------------------------------

def stardock(cv, cx, cy, scale=1.0):
    """The Federation StarDock: a tall spindle through two great rings."""
    rx, ry = 30 * scale, 5 * scale
    for py in range(int(cy - ry - 1), int(cy + ry + 2)):
        for px in range(int(cx - rx - 1), int(cx + rx + 2)):
            d = ((px - cx) / rx) ** 2 + ((py - cy) / ry) ** 2
            if d <= 1.0:
                inner = ((px - cx) / (rx * 0.55)) ** 2 + ((py - cy) / (ry * 0.55)) ** 2
                if inner < 1.0 and py < cy:
                    continue
                cv.pset(px, py, WHITE if py < cy - ry * 0.5 else GREY if py <= cy + ry * 0.4 else DGREY)
    w = int(4 * scale)
    cv.prect(cx - w, cy - 18 * scale, cx + w, cy + 12 * scale, GREY)
    cv.prect(cx - w, cy - 18 * scale, cx - w, cy + 12 * scale, WHITE)
    cv.prect(cx + w, cy - 18 * scale, cx + w, cy + 12 * scale, DGREY)
    cv.prect(cx - 1, cy - 22 * scale, cx + 1, cy - 19 * scale, DGREY)
    cv.pset(cx, cy - 23 * scale, LRED)
    for k in range(-2, 3):
        cv.prect(cx - w - 6 + k * 0, cy + 8 * scale + k, cx + w + 6, cy + 8 * scale + k,
                 GREY if abs(k) < 2 else DGREY)
    for j in range(int(cy - 16 * scale), int(cy + 10 * scale), 3):
        cv.pset(cx - 1, j, YELLOW)
        cv.pset(cx + 2, j, LCYAN)


@screen("STARLAND.ANS")
def starland():
    cv = Canvas(20, clear=True)
    stardock(cv, 46, 22)
    ships.draw_ship(cv, 2, 2, 32)
    stars(cv, 5, 0.06)
    for i, (c, r) in enumerate([(18, 11), (74, 11), (30, 13), (62, 13)]):
        cv.glyph(c, r, SQUARE, YELLOW if i % 2 else LRED, blink=True)
    title_bar(cv, 0, "Docking approach: Federation StarDock", width=47)
    cv.center(19, "Tractor beams lock on and draw your ship into the docking ring...", LCYAN)
    return cv


@screen("STARLND2.ANS")
def starland2():
    cv = Canvas(20, clear=True)
    for py in range(26, 40):                 # the deck, running toward the inner doors
        t = (py - 26) / 13.0
        for px in range(WIDTH):
            if abs(px - 39) < 8 + t * 33:
                cv.pset(px, py, GREY if (px // 3 + py) % 4 == 0 else DGREY)
    for py in range(0, 6):                   # the ceiling and its lights
        for px in range(WIDTH):
            if abs(px - 39) > 10 + py * 5:
                cv.pset(px, py, DGREY)
    for k in range(7):
        cv.pset(9 + k * 10, 6, YELLOW)
    cv.box(14, 3, 64, 11, LBLUE)
    big_center(cv, 12, "WELCOME", [WHITE, WHITE, LCYAN, LCYAN, CYAN, CYAN, BLUE])
    cv.center(4, "F E D E R A T I O N   S T A R D O C K", YELLOW)
    cv.center(10, "Shipyards * Emporium * Tavern * Bank * Police", GREEN)
    cv.center(12, "Docking clamps engaged.  Enjoy your stay, Captain.", LCYAN)
    cv.center(19, "No weapons fire inside FedSpace.", DGREY)
    return cv


# ---- weapons and explosions (shown in the middle of play: no screen clear) ------------------

@screen("PHOTONMI.ANS")
def photonmi():
    cv = Canvas(11)
    for k, col in enumerate([WHITE, LCYAN, LBLUE, BLUE]):
        ring(cv, 60, 11, 14 - k * 3, 8 - k * 2, [col])
    blast(cv, 60, 11, 3, seed=2, colours=(WHITE, LCYAN, LBLUE))
    for x in range(12, 44):
        cv.pset(x, 11, [LCYAN, WHITE][x % 2] if x > 38 else (CYAN if x % 3 else LBLUE))
    cv.prect(44, 10, 47, 12, WHITE)
    cv.pset(48, 11, LRED)
    stars(cv, 17, 0.05)
    cv.put(2, 0, "PHOTON MISSILE AWAY", WHITE, BLUE)
    cv.put(2, 9, "Alpha-wave dampening field spreading...", LCYAN)
    return cv


@screen("SHPBLUP.ANS")
def shpblup():
    cv = Canvas(11)
    blast(cv, 39, 11, 8, seed=6)
    debris(cv, 39, 11, 8, seed=6)
    sparks(cv, (0, 10), (14, 64), 9)
    stars(cv, 19, 0.04)
    return cv


@screen("DESTRUCT.ANS")
def destruct():
    cv = Canvas(13)
    blast(cv, 39, 14, 10, seed=12, colours=(WHITE, WHITE, YELLOW, YELLOW, LRED, RED, BROWN))
    debris(cv, 39, 14, 10, seed=12)
    sparks(cv, (1, 12), (8, 70), 3, n=18)
    stars(cv, 29, 0.04)
    cv.put(1, 0, "  3 . . .  2 . . .  1 . . .  ", YELLOW, RED)
    cv.center(12, "The ship's self-destruct charges go off.", LRED)
    return cv


@screen("AUTODSTR.ANS")
def autodstr():
    cv = Canvas(13)
    for px in range(WIDTH):
        top = 20 + int(3 * math.sin(px / 9.0) + 2 * noise(px, 0, 4, 4))
        for py in range(top, 26):
            cv.pset(px, py, BROWN if py < top + 2 else RED if fractal(px, py, 8, 4) > 0.6 else DGREY)
    blast(cv, 39, 12, 7, seed=21, colours=(WHITE, YELLOW, YELLOW, LRED, RED, BROWN))
    cv.prect(37, 17, 41, 21, LRED)
    cv.prect(38, 17, 40, 21, YELLOW)
    sparks(cv, (0, 8), (10, 68), 5)
    stars(cv, 31, 0.04, rows=range(0, 8))
    cv.put(1, 0, "SELF-DESTRUCT", YELLOW, RED)
    cv.put(16, 0, " A fireball rises from the landing field.", LRED)
    return cv


@screen("STRPRTDS.ANS")
def strprtds():
    cv = Canvas(14)
    stardock(cv, 39, 15, 0.6)
    blast(cv, 44, 12, 9, seed=33)
    blast(cv, 30, 18, 5, seed=34)
    debris(cv, 39, 14, 10, seed=33)
    sparks(cv, (0, 13), (6, 72), 31, n=16)
    stars(cv, 41, 0.04)
    cv.center(13, "The Star Port breaks apart in a chain of explosions!", LRED)
    return cv


@screen("PLTBLUP.ANS")
def pltblup():
    cv = Canvas(14)
    planet(cv, 'L', 30, 14, 11, seed=21)
    for i in range(40):
        a = hash2(i, 9, 2) * 2 * math.pi
        for d in range(12):
            cv.pset(30 + math.cos(a) * d * 1.1, 14 + math.sin(a) * d * 0.9, YELLOW if d < 6 else LRED)
    blast(cv, 30, 14, 6, seed=44)
    debris(cv, 30, 14, 12, seed=44, colours=(BROWN, GREY, RED))
    for x in range(38, 48):
        cv.pset(x, 9, [YELLOW, LRED, RED][x % 3])
    ships.draw_ship(cv, 2, 48, 9)
    stars(cv, 43, 0.04)
    cv.center(13, "You clear the blast radius with seconds to spare.", LCYAN)
    return cv


@screen("PLTBLAL.ANS")
def pltblal():
    cv = Canvas(14)
    planet(cv, 'L', 39, 14, 11, seed=21)
    blast(cv, 39, 14, 12, seed=45, colours=(WHITE, WHITE, YELLOW, YELLOW, LRED, LRED, RED))
    debris(cv, 39, 14, 14, seed=45, colours=(BROWN, GREY, RED))
    sparks(cv, (0, 12), (2, 76), 46, n=20)
    stars(cv, 47, 0.03)
    cv.center(13, "The atomic fire swallows the planet -- and everything on it.", LRED)
    return cv


@screen("GENESIS.ANS")
def genesis():
    cv = Canvas(15)
    cx, cy = 39, 14
    for i in range(900):
        t = i / 900.0 * 5 * math.pi
        r = 2.5 + t * 1.25
        for arm in (0, math.pi):
            x = cx + math.cos(t + arm) * r * 1.7
            y = cy + math.sin(t + arm) * r * 0.75
            cv.pset(x, y, [YELLOW, BROWN, RED, DGREY][min(3, int(r / 6))])
    sphere(cv, cx, cy, 5, lambda nx, ny, lum, px, py: YELLOW if lum > 0.5 else LRED if lum > 0.1 else RED)
    stars(cv, 53, 0.05)
    cv.put(1, 0, "GENESIS", WHITE, BLUE)
    cv.put(9, 0, " Dust, gas and rock fall together into a new world...", LCYAN)
    return cv


@screen("TRANSWRP.ANS")
def transwrp():
    cv = Canvas(13)
    cx, cy = 39, 13
    for k in range(9, 0, -1):
        ring(cv, cx, cy, k * 4.2, k * 1.4, [[BLUE, BLUE, LBLUE, LBLUE, CYAN, LCYAN, LCYAN, WHITE, WHITE][9 - k]])
    for i in range(28):
        a = i / 28.0 * 2 * math.pi
        for d in range(6, 20):
            if hash2(i, d, 3) > 0.55:
                cv.glyph(int(cx + math.cos(a) * d * 2), int((cy + math.sin(a) * d * 0.7) / 2), H1 if abs(math.cos(a)) > 0.7 else SDOT,
                         LCYAN if d < 12 else BLUE)
    sphere(cv, cx, cy, 3, lambda *a: WHITE)
    cv.put(1, 0, "TRANSWARP", WHITE, BLUE)
    cv.put(11, 0, " Space folds around you...", LCYAN)
    return cv


# ---- StarDock rooms ---------------------------------------------------------------------------

@screen("SHIPYDOP.ANS")
def shipydop():
    cv = Canvas(17)
    for x in (2, 36, 76):
        cv.prect(x, 4, x, 33, DGREY)
    cv.prect(2, 4, 76, 4, GREY)
    cv.prect(2, 19, 76, 19, GREY)
    cv.prect(2, 33, 76, 33, GREY)
    for x in range(4, 76, 8):
        cv.pset(x, 5, YELLOW)
        cv.pset(x, 20, YELLOW)
    ships.draw_ship(cv, 2, 4, 12)
    ships.draw_ship(cv, 8, 39, 12)
    ships.draw_ship(cv, 11, 16, 27)
    title_bar(cv, 0, "S T A R D O C K   S H I P Y A R D S", width=45)
    cv.center(1, "New and used craft of every class -- trade-ins welcome", LCYAN)
    return cv


@screen("SHIPYDCL.ANS")
def shipydcl():
    cv = Canvas(9)
    for x in range(10, 70, 4):
        cv.prect(x, 2, x, 15, GREY)
    cv.prect(10, 2, 69, 2, WHITE)
    cv.prect(10, 15, 69, 15, DGREY)
    cv.box(28, 3, 50, 5, YELLOW, fill=True)
    cv.center(4, "  CLOSED  ", LRED, blink=True)
    cv.center(8, "The shipyards are closed.  Come back another day.", GREEN)
    return cv


EMPORIUM_ITEMS = [
    ("A", "Atomic Detonators"), ("L", "Limpet Mines"),
    ("B", "Marker Beacons"), ("M", "Armid Mines"),
    ("C", "Corbomite Transducers"), ("P", "Photon Missiles"),
    ("D", "Cloaking Devices"), ("R", "Long Range Scanners"),
    ("E", "Ether Probes"), ("S", "Mine Disruptors"),
    ("F", "Planet Scanner"), ("T", "Genesis Torpedoes"),
    ("W", "TransWarp Drive"), ("Y", "Psychic Probe"),
]


@screen("EMPOROP.ANS")
def emporop():
    cv = Canvas(17)
    big_center(cv, 0, "EMPORIUM", [YELLOW, YELLOW, YELLOW, BROWN, BROWN, RED, RED], shadow=RED)
    for x in range(0, WIDTH):
        cv.pset(x, 8, [LRED, WHITE][(x // 3) % 2])
    cv.center(4, "H A R D W A R E", LCYAN)
    cv.box(8, 5, 70, 15, GREY)
    cv.center(5, " Today's stock ", YELLOW)
    for i, (k, name) in enumerate(EMPORIUM_ITEMS):
        key_label(cv, 12 if i % 2 == 0 else 42, 6 + i // 2, k, name)
    cv.hline(9, 69, 13, H1, DGREY)
    for col, k, name in ((12, "?", "List"), (32, "!", "Help"), (52, "Q", "Leave")):
        key_label(cv, col, 14, k, name, MAGENTA)
    cv.center(16, "Prices are quoted at the counter.", GREEN)
    return cv


@screen("LIBRARY.ANS")
def library():
    cv = Canvas(10)
    for shelf in range(3):
        y = 5 + shelf * 5
        cv.prect(4, y + 3, 74, y + 3, BROWN)
        for x in range(5, 74, 2):
            h = 2 + int(hash2(x, shelf, 5) * 2)
            col = [LBLUE, LCYAN, LMAGENTA, YELLOW, LGREEN, GREY][int(hash2(x, shelf, 6) * 6)]
            cv.prect(x, y + 3 - h, x, y + 2, col)
    title_bar(cv, 0, "L I B R A M   U N I V E R S I T A T U S", width=49)
    cv.center(1, "The galaxy's archive of alien and Ferrengi craft", LCYAN)
    cv.center(9, "Choose a file from the catalogue below.", GREEN)
    return cv


@screen("SINGBAR.ANS")
def singbar():
    cv = Canvas(12)
    for py in range(2, 24):
        for px in range(12, 67):
            if (py % 3 == 0) or ((px + (py // 3) * 3) % 7 == 0):
                cv.pset(px, py, DGREY)
            else:
                cv.pset(px, py, RED if hash2(px, py, 3) > 0.3 else BROWN)
    cv.prect(33, 10, 45, 23, BLACK)
    cv.prect(33, 10, 45, 10, DGREY)
    cv.pset(43, 17, YELLOW)
    cv.box(24, 1, 54, 3, LMAGENTA, fill=True)
    cv.put(28, 2, "S I N G L E S", LMAGENTA, blink=True)
    cv.put(43, 2, "  B A R", LCYAN)
    cv.center(0, "Deep in a side corridor of the StarDock...", DGREY)
    cv.center(11, "Loud music and louder laughter leak out under the door.", GREEN)
    return cv


@screen("TRANSCTL.ANS")
def transctl():
    cv = Canvas(15)
    for cx in (22, 56):
        ring(cv, cx, 25, 9, 2, [GREY, DGREY])
        for py in range(6, 24):
            for px in range(cx - 6, cx + 7):
                if hash2(px, py, cx) > 0.78:
                    cv.pset(px, py, [LCYAN, WHITE, CYAN][int(hash2(px, py, 2) * 3)])
    cv.prect(30, 22, 48, 27, DGREY)
    for i in range(6):
        cv.pset(32 + i * 3, 23, [LRED, YELLOW, LGREEN][i % 3])
        cv.pset(32 + i * 3, 25, [LGREEN, LRED, YELLOW][i % 3])
    title_bar(cv, 0, "TRANSPORTER  CONTROL", width=30)
    cv.center(14, "Molecular scanners charged.  Stand clear of the pads.", LCYAN)
    return cv


@screen("TAVERN.ANS")
def tavern():
    cv = Canvas(13)
    big_center(cv, 0, "TAVERN", [YELLOW, YELLOW, BROWN, BROWN, BROWN, RED, RED], shadow=RED)
    for x in range(4, 76):
        cv.pset(x, 11, BROWN)
        cv.pset(x, 12, DGREY)
    for x in range(6, 74, 3):
        h = 2 + int(hash2(x, 1, 4) * 3)
        cv.prect(x, 11 - h, x, 10, [LGREEN, GREEN, BROWN, LRED, LCYAN][int(hash2(x, 2, 4) * 5)])
    cv.prect(2, 20, 77, 21, BROWN)
    cv.prect(2, 22, 77, 22, RED)
    for x in (8, 22, 36, 50, 64):
        cv.prect(x, 23, x + 1, 25, DGREY)
        cv.prect(x - 1, 22, x + 2, 22, GREY)
    for x in (12, 40, 58):
        cv.prect(x, 17, x + 2, 19, YELLOW)
        cv.pset(x + 3, 18, YELLOW)
        cv.prect(x, 16, x + 2, 16, WHITE)
    cv.center(12, "Smoke, song and the clink of mugs.  Mind your manners.", GREEN)
    return cv


TRADER_FACE = [
    ".........kkkkkkkkkkk..........",
    ".......kkwwwwwwwwwwwkk........",
    "......kwwwwwwwwwwwwwwwk.......",
    ".....kwwyyyyyyyyyyyyywwk......",
    ".....wyyyyyyyyyyyyyyyyyw......",
    ".....yyykkkyyyyyyykkkyyy......",
    ".....yyWkWyyyyyyyy000yyy......",
    ".....yyyyyyyyyyyyyyyyyyy......",
    "....ryyyyyyyyrryyyyyyyyyr.....",
    ".....yyyyyyyrrrryyyyyyyy......",
    ".....wwyyyyyyyyyyyyyyyww......",
    ".....wwwwyyRRRRRRRyywwww......",
    "......wwwwwwwwwwwwwwwww.......",
    "......wwwwWwwwwwwwwWwww.......",
    ".......wwwwwwwwwwwwwww........",
    "........wwwwwwwwwwwww.........",
    "..........wwwwwwwwww..........",
    "............wwwwww............",
]


@screen("TRADER5.ANS")
def trader5():
    cv = Canvas(14)
    cv.sprite(8, 2, TRADER_FACE)
    cv.prect(7, 22, 30, 27, BROWN)
    cv.prect(36, 15, 43, 24, YELLOW)
    cv.prect(36, 14, 43, 14, WHITE)
    cv.prect(44, 17, 45, 21, YELLOW)
    for x in range(36, 44):
        cv.pset(x, 13, WHITE if x % 2 else None)
    cv.put(50, 3, "The old trader squints at you", GREEN)
    cv.put(50, 4, "over the rim of his mug.", GREEN)
    cv.put(50, 6, "\"Whatcha wanna know, matey?\"", YELLOW)
    cv.put(50, 8, "Name a subject.  Rumours cost", LCYAN)
    cv.put(50, 9, "credits -- good ones cost more.", LCYAN)
    return cv


@screen("GALABANK.ANS")
def galabank():
    cv = Canvas(15)
    for py in range(2, 10):
        w = (py - 1) * 4.6
        cv.prect(39 - w, py, 39 + w, py, WHITE if py == 2 else GREY if py < 9 else WHITE)
    cv.prect(2, 10, 76, 12, GREY)
    cv.prect(2, 10, 76, 10, WHITE)
    for x in range(5, 76, 9):
        cv.prect(x, 13, x + 3, 24, WHITE)
        cv.prect(x + 3, 13, x + 3, 24, GREY)
    cv.prect(2, 25, 76, 25, GREY)
    cv.prect(0, 26, 78, 27, WHITE)
    cv.put(28, 5, " G A L A C T I C   B A N K ", BLUE, GREY)
    cv.center(14, "Deposits insured by the Federation up to the legal limit.", LCYAN)
    return cv


@screen("POLICEOP.ANS")
def policeop():
    cv = Canvas(15)
    for py in range(2, 26):
        if py < 16:
            half = 11
        else:
            half = max(0, int(11 * math.cos((py - 16) / 10.0 * math.pi / 2)))
        for px in range(39 - half * 2, 39 + half * 2 + 1):
            edge = abs(px - 39) >= half * 2 - 1 or py == 2
            cv.pset(px, py, YELLOW if edge else BLUE)
    for py in range(5, 21):                  # a five-pointed star in the shield
        for px in range(25, 54):
            dx, dy = (px - 39) / 2.0, py - 12.5
            r = math.hypot(dx, dy)
            a = math.atan2(dy, dx) + math.pi / 2
            k = abs(((a / (2 * math.pi / 5)) % 1.0) - 0.5) * 2
            if r < 3.2 + 4.6 * k ** 2:
                cv.pset(px, py, YELLOW if r < 2.5 + 3.5 * k ** 2 else BROWN)
    title_bar(cv, 0, "FEDERATION SPACE POLICE", width=33)
    cv.put(2, 5, "Headquarters", LCYAN)
    cv.put(2, 6, "StarDock Precinct", LCYAN)
    cv.put(58, 5, "Bounties paid", YELLOW)
    cv.put(58, 6, "Commissions granted", YELLOW)
    cv.center(14, "To protect the space lanes and serve the Federation.", GREEN)
    return cv


@screen("MAFIACL.ANS")
def mafiacl():
    cv = Canvas(14)
    cv.prect(26, 2, 52, 27, DGREY)
    cv.prect(28, 4, 50, 27, GREY)
    for y in range(6, 27, 5):
        for x in (30, 48):
            cv.pset(x, y, DGREY)
    cv.prect(46, 15, 47, 16, YELLOW)
    # the guard
    cv.sprite(6, 6, [
        "....kkkk....",
        "...kkkkkk...",
        "...kRkkRk...",
        "...kkkkkk...",
        "....kkkk....",
        ".kkkkkkkkkk.",
        "kkkkkkkkkkkk",
        "kkkkkkkkkkkk",
        "kkkkkkkkkkkkwww",
        "kkkkkkkkkkkkWww",
        "kkkkkkkkkkkk",
        ".kkkkkkkkkk.",
        ".kkkk..kkkk.",
        ".kkkk..kkkk.",
        ".kkkk..kkkk.",
        ".kkkk..kkkk.",
        ".kkkk..kkkk.",
        "kkkkk..kkkkk",
    ])
    cv.box(30, 1, 48, 3, LRED, fill=True)
    cv.center(2, "PRIVATE", LRED, width=19, left=30)
    cv.put(56, 6, "The door stays shut.", GREEN)
    cv.put(56, 7, "So does the guard's", GREEN)
    cv.put(56, 8, "expression.", GREEN)
    return cv


@screen("MAFIAOP.ANS")
def mafiaop():
    cv = Canvas(14)
    for py in range(28):
        for px in range(WIDTH):
            dx = abs(px - 39)
            if py < 6 and dx > 14 + py * 3:
                cv.pset(px, py, DGREY)
            if py > 20 and dx < (py - 20) * 5:
                cv.pset(px, py, DGREY if (px // 4 + py) % 2 else BLACK)
    cv.prect(31, 6, 47, 22, BROWN)
    cv.prect(33, 8, 45, 22, RED)
    cv.prect(36, 12, 42, 13, BLACK)
    cv.pset(38, 12, YELLOW)
    cv.pset(40, 12, YELLOW)
    cv.prect(39, 0, 39, 2, DGREY)
    cv.prect(37, 3, 41, 3, YELLOW)
    cv.center(13, "A single lamp swings over a sealed door.", GREEN)
    return cv


# ---- CinePlex and its films -----------------------------------------------------------------

FILMS = [("1", "Vulcan Thunder"), ("2", "Ferrengi Nights"), ("3", "Nova Run XXV"),
         ("4", "Lil' Neutron"), ("5", "Zorine")]


@screen("CINEPLEX.ANS")
def cineplex():
    # The menu of films; the game writes its captions at columns 41-81 of rows 9 and 10
    # and reads the choice at column 72 of row 10, so that part of the screen stays empty.
    cv = Canvas(21, clear=True)
    big_center(cv, 0, "CINEPLEX", [LMAGENTA, LMAGENTA, WHITE, LMAGENTA, MAGENTA, MAGENTA, BLUE], shadow=BLUE)
    for i in range(WIDTH):
        cv.glyph(i, 4, SQUARE, [YELLOW, LRED][i % 2] if i % 4 else WHITE)
    cv.center(5, "Now showing on the StarDock promenade", LCYAN)
    cv.put(3, 7, "Tonight's features", YELLOW)
    cv.hline(3, 33, 8, H1, DGREY)
    for i, (k, title) in enumerate(FILMS):
        key_label(cv, 3, 9 + i * 2, k, title)
    key_label(cv, 3, 19, "Q", "Leave the CinePlex", GREEN)
    cv.hline(39, 78, 7, H2, GREY)
    cv.hline(39, 78, 12, H2, GREY)
    cv.glyph(38, 7, TL2, GREY)
    cv.glyph(38, 12, BL2, GREY)
    for r in (8, 9, 10, 11):
        cv.glyph(38, r, V2, GREY)
    cv.put(41, 13, "Box office: choose a film", DGREY)
    cv.clear_text(39, 8, 78, 11)
    return cv


@screen("VULCANTH.ANS")
def vulcanth():
    cv = Canvas(22, clear=True)
    nebula(cv, 15, (RED, MAGENTA), 0.66, y0=0, y1=18)
    for px in range(WIDTH):
        peak = 44 - max(0, 24 - abs(px - 39) * 1.1) - 3 * noise(px, 1, 9, 5)
        for py in range(int(peak), 44):
            cv.pset(px, py, DGREY if fractal(px, py, 3, 4) > 0.45 else BROWN)
    for py in range(20, 44):
        w = max(1, (py - 20) // 5)
        off = int(3 * math.sin(py / 3.0))
        cv.prect(39 + off - w, py, 39 + off + w, py, YELLOW if py % 3 else LRED)
    blast(cv, 39, 18, 4, seed=5)
    x = 60
    for py in range(0, 22):
        x += (-1) ** (py // 3)
        cv.pset(x, py, WHITE if py % 4 else LCYAN)
    big_center(cv, 2, "VULCAN", [WHITE, YELLOW, YELLOW, LRED, LRED, RED, RED], sx=1)
    big_center(cv, 10, "THUNDER", [WHITE, YELLOW, YELLOW, LRED, LRED, RED, RED], sx=1)
    cv.center(21, "When the mountain speaks, the galaxy listens.", YELLOW)
    return cv


@screen("NOVARUN.ANS")
def novarun():
    cv = Canvas(22, clear=True)
    blast(cv, 66, 22, 13, seed=8, colours=(WHITE, WHITE, YELLOW, YELLOW, LRED, RED, MAGENTA))
    for k, (n, y) in enumerate([(2, 14), (13, 25), (10, 35)]):
        ships.draw_ship(cv, n, 6 + k * 6, y)
        for x in range(0, 6 + k * 6 - 1):
            if (x + y) % 3:
                cv.pset(x, y, [LBLUE, CYAN, BLUE][x % 3])
    stars(cv, 61, 0.05)
    big_text(cv, 2, 2, "NOVA RUN", [WHITE, LCYAN, LCYAN, CYAN, CYAN, BLUE, BLUE])
    cv.put(2, 5, "X X V", YELLOW)
    cv.center(21, "Twenty-five laps.  One star about to blow.  No brakes.", LCYAN)
    return cv


@screen("ZORINEDO.ANS")
def zorinedo():
    cv = Canvas(22, clear=True)
    sphere(cv, 18, 18, 6, lambda nx, ny, lum, px, py: WHITE if lum > 0.3 else GREY)
    sphere(cv, 62, 14, 3, lambda nx, ny, lum, px, py: LCYAN if lum > 0.3 else CYAN)
    for py in range(30, 44):
        for px in range(WIDTH):
            glint = hash2(px, py, 8) > 0.9 and abs(px - 20) < 8
            cv.pset(px, py, WHITE if glint else (BLUE if (px + py) % 5 else LBLUE))
    cv.sprite(44, 19, [
        "...kk...",
        "..kkkk..",
        "..kkkk..",
        "...kk...",
        "..kkkk..",
        ".kkkkkk.",
        "kkkkkkkk",
        ".kkkkkk.",
        ".kkkkkk.",
        "kkkkkkkk",
        "kkkkkkkk",
    ])
    cv.prect(30, 30, 62, 30, DGREY)
    stars(cv, 71, 0.06, rows=range(0, 15))
    big_center(cv, 0, "ZORINE", [LMAGENTA, LMAGENTA, WHITE, LMAGENTA, MAGENTA, MAGENTA, MAGENTA])
    cv.center(4, "A love story under two moons", LCYAN)
    cv.center(21, "\"Some stars are worth waiting a lifetime for.\"", YELLOW)
    return cv


# ---- Federation port shop and thievery --------------------------------------------------------

@screen("PORTONE.ANS")
def portone():
    cv = Canvas(11)
    title_bar(cv, 0, "FEDERATION EQUIPMENT PORT", width=35)
    cv.prect(6, 6, 16, 13, BROWN)
    cv.prect(6, 6, 16, 6, YELLOW)
    cv.prect(11, 6, 11, 13, DGREY)
    ships.draw_ship(cv, 2, 26, 10)
    for k, col in enumerate([WHITE, LBLUE, BLUE]):
        ring(cv, 66, 12, 8 - k, 5 - k, [col])
    cv.prect(0, 17, 78, 17, GREY)
    cv.put(3, 10, "<A> Cargo holds", YELLOW)
    cv.put(31, 10, "<B> Fighters", YELLOW)
    cv.put(58, 10, "<C> Shield points", YELLOW)
    cv.put(2, 1, "Installed while you wait.", GREEN)
    cv.put(50, 1, "Prices change daily.", GREEN)
    return cv


@screen("ROBPORT.ANS")
def robport():
    cv = Canvas(12)
    sphere(cv, 39, 11, 10, lambda nx, ny, lum, px, py: GREY if lum > 0.3 else DGREY)
    for i in range(8):
        a = i * math.pi / 4
        for d in range(2, 10):
            cv.pset(39 + math.cos(a) * d * 1.0, 11 + math.sin(a) * d, WHITE if d > 8 else BROWN)
    sphere(cv, 39, 11, 2, lambda *a: YELLOW)
    sparks(cv, (1, 10), (46, 60), 13, n=10)
    cv.put(2, 2, "THIEVERY", YELLOW, RED)
    cv.put(2, 4, "The port's vault is", GREEN)
    cv.put(2, 5, "just one bad idea away.", GREEN)
    cv.put(58, 8, "Guards patrol the", DGREY)
    cv.put(58, 9, "docks day and night.", DGREY)
    return cv
