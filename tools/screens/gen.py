#!/usr/bin/env python3
"""Writes the game's screens into data/content: every .ANS picture of the display index,
the plain intro ZVHELLO.MSG and the statistics placeholder.  Run from anywhere:
    python3 tools/screens/gen.py [OUTDIR]
The output is committed; run this again after changing a picture."""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from common import SCREENS  # noqa: E402
import sheets    # noqa: E402,F401  (each module registers its screens)
import scenes    # noqa: E402,F401
import places    # noqa: E402,F401


def write_all(outdir):
    os.makedirs(outdir, exist_ok=True)
    for name, fn in sorted(SCREENS.items()):
        cv = fn()
        data = cv.ansi()
        assert 236 not in data, name
        with open(os.path.join(outdir, name), "wb") as f:
            f.write(data)


if __name__ == "__main__":
    here = os.path.dirname(os.path.abspath(__file__))
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "..", "..", "data", "content")
    write_all(out)
