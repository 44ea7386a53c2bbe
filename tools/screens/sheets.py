"""Planet and ship sheets: the pictures of the planet browser and of the ship catalogue."""

from canvas import *          # noqa: F401,F403
from canvas import Canvas, stars
from common import PLANET_LOOK, planet, screen, title_bar
import ships

PLANET_NOTES = {
    'M': ["Temperate oceans and green continents.  Colonists thrive here",
          "and every product grows well: the best all-round colony world."],
    'K': ["Dunes, dust storms and buried ore.  Rich in Fuel Ore,",
          "poor in Organics: a hard life, but a good mine."],
    'O': ["A world of water broken by island chains.  Organics",
          "grow without end; ore and equipment come slowly."],
    'L': ["Ridges, glaciers and deep valleys.  Ore and Organics",
          "both do well on its high plateaus."],
    'C': ["A ball of ice under a thin, bitter air.  Colonists",
          "huddle in domes and nothing comes easily."],
    'H': ["Lava seas and ash skies.  Nothing green survives, but the",
          "molten crust yields Fuel Ore in plenty."],
    'U': ["Banded storms with no ground to stand on.  Only floating",
          "habitats can survive here, and they produce nothing."],
}


def planet_screen(kind, seed):
    cv = Canvas(21, clear=True)
    cx, cy, r = 24, 20, 16
    planet(cv, kind, cx, cy, r, seed, rings=(kind == 'U'))
    stars(cv, seed + 11, 0.06, avoid=lambda c, rr: c > 44 and 3 <= rr <= 15)
    title_bar(cv, 1, "PLANETARY DATABANK", left=45, width=32)
    cv.put(47, 4, "Class", GREEN)
    cv.put(53, 4, " " + kind + " ", WHITE, BLUE)
    cv.put(57, 4, PLANET_LOOK[kind], YELLOW)
    cv.hline(47, 75, 5, H1, DGREY)
    note = PLANET_NOTES[kind]
    words = " ".join(note).split()
    lines, cur = [], ""
    for wd in words:
        if len(cur) + len(wd) + 1 > 29:
            lines.append(cur)
            cur = wd
        else:
            cur = (cur + " " + wd).strip()
    lines.append(cur)
    for i, ln in enumerate(lines):
        cv.put(47, 7 + i, ln, LCYAN)
    cv.put(47, 8 + len(lines), "Colonists are counted in", DGREY)
    cv.put(47, 9 + len(lines), "groups of a thousand.", DGREY)
    return cv


for _k, _seed in zip("MKOLCHU", (3, 8, 13, 21, 34, 55, 89)):
    screen("PLANET%s.ANS" % _k)(lambda k=_k, s=_seed: planet_screen(k, s))


@screen("LANDEART.ANS")
def landeart():
    cv = Canvas(20, clear=True)
    planet(cv, 'M', 39, 22, 17, seed=3)
    stars(cv, 42, 0.07)
    title_bar(cv, 0, "T E R R A", width=23)
    cv.center(19, "The cradle of humankind.  Colonists wait at the spaceports for passage.", LCYAN)
    return cv


# ---- ship sheets --------------------------------------------------------------------------

SHIP_CLASSES = [None, "Merchant Cruiser", "Scout Marauder", "Missile Frigate", "BattleShip",
                "Corporate FlagShip", "Colonial Transport", "CargoTran", "Merchant Freighter",
                "Imperial StarShip", "Havoc GunStar", "StarMaster", "Constellation",
                "T'Khasi Orion", "Tholian Sentinel", "Taurean Mule", "Interdictor Cruiser"]

SHIP_LINES = {
    1: "A dependable all-purpose trader with room to grow.",
    2: "Light, quick and cheap to run.  No escape pod aboard!",
    3: "A missile platform built for one thing: photon warfare.",
    4: "Heavy armour and a fleet-sized fighter bay.",
    5: "The pride of a corporation.  Only a C.E.O. may own one.",
    6: "Vast colonist drums for seeding new worlds.",
    7: "Container hauling at its most economical.",
    8: "A nimble freighter that warps on very few turns.",
    9: "The Federation's own.  Commissioned officers only.",
    10: "Shields to spare and a TransWarp-ready frame.",
    11: "A balanced explorer from the best yards in space.",
    12: "Long-range cruiser with twin drive outriggers.",
    13: "Cheap, fast and vicious in a fight.",
    14: "Unmatched shields: a guard post that flies.",
    15: "Slow and stubborn, but it carries a mountain.",
    16: "Carries its own Interdictor field.  It cannot land.",
}


def ship_screen(n):
    cv = Canvas(12, clear=True)
    L = {1: 44, 2: 30, 3: 44, 4: 52, 5: 56, 6: 54, 7: 50, 8: 42, 9: 60, 10: 40, 11: 46,
         12: 52, 13: 38, 14: 36, 15: 52, 16: 62}[n]
    x0 = (WIDTH - L) // 2 + 2
    ships.draw_ship(cv, n, x0, 12)
    stars(cv, 100 + n, 0.05, rows=range(1, 11))
    title_bar(cv, 0, "Ship Category #%d   %s" % (n, SHIP_CLASSES[n]), width=51)
    cv.center(11, SHIP_LINES[n], LCYAN)
    return cv


for _n in range(1, 17):
    screen("SHIP%d.ANS" % _n)(lambda n=_n: ship_screen(n))


