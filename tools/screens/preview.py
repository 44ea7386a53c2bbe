"""Render .ANS screens to PNG files for a quick look (block characters drawn exactly,
other characters as a small mark).  Usage: preview.py OUTDIR FILE.ANS..."""

import os
import re
import struct
import sys
import zlib

RGB = [(0, 0, 0), (170, 0, 0), (0, 170, 0), (170, 85, 0), (0, 0, 170), (170, 0, 170),
       (0, 170, 170), (170, 170, 170), (85, 85, 85), (255, 85, 85), (85, 255, 85),
       (255, 255, 85), (85, 85, 255), (255, 85, 255), (85, 255, 255), (255, 255, 255)]
CW, CH = 8, 16


def parse(data):
    """Interpret the screen as the host shows it: each line, then CR LF."""
    cells = {}
    row = col = 0
    fg, bg, bold, blink = 7, 0, False, False
    i = 0
    while i < len(data):
        b = data[i]
        if b == 27:
            m = re.match(rb"\x1b\[([0-9;]*)([A-Za-z])", data[i:])
            if not m:
                i += 1
                continue
            args = [int(a) if a else 0 for a in m.group(1).split(b";")] if m.group(1) else [0]
            cmd = m.group(2)
            if cmd == b"m":
                for a in args:
                    if a == 0:
                        fg, bg, bold, blink = 7, 0, False, False
                    elif a == 1:
                        bold = True
                    elif a == 5:
                        blink = True
                    elif 30 <= a <= 37:
                        fg = a - 30
                    elif 40 <= a <= 47:
                        bg = a - 40
            elif cmd == b"J":
                cells.clear()
                row = col = 0
            elif cmd in (b"H", b"f"):
                row = (args[0] - 1) if args and args[0] else 0
                col = (args[1] - 1) if len(args) > 1 and args[1] else 0
            i += len(m.group(0))
            continue
        if b == 10:
            row += 1
            col = 0
        elif b == 13:
            col = 0
        else:
            cells[(row, col)] = (b, fg + (8 if bold else 0), bg)
            col += 1
        i += 1
    return cells


def render(cells, rows=24, cols=80):
    w, h = cols * CW, rows * CH
    img = [[(0, 0, 0)] * w for _ in range(h)]
    for (r, c), (b, fg, bg) in cells.items():
        if r >= rows or c >= cols:
            continue
        f, g = RGB[fg], RGB[bg]
        for y in range(CH):
            for x in range(CW):
                on = False
                if b == 0xDB:
                    on = True
                elif b == 0xDF:
                    on = y < CH // 2
                elif b == 0xDC:
                    on = y >= CH // 2
                elif b == 0xDD:
                    on = x < CW // 2
                elif b == 0xDE:
                    on = x >= CW // 2
                elif b in (0xB0, 0xB1, 0xB2):
                    k = {0xB0: 4, 0xB1: 2, 0xB2: 1}[b]
                    on = ((x + y * 3) % k == 0) if b != 0xB2 else ((x + y) % 4 != 0)
                elif b == 32:
                    on = False
                elif b in (0xFA, 0xF9, ord('.')):
                    on = 3 <= x <= 4 and 10 <= y <= 11
                elif b in (0xC4, 0xCD):
                    on = y in (7, 8) or (b == 0xCD and y in (5, 10))
                elif b in (0xB3, 0xBA):
                    on = x in (3, 4)
                else:
                    on = 2 <= x <= 5 and 4 <= y <= 12 and (x + y) % 2 == 0
                img[r * CH + y][c * CW + x] = f if on else g
    return w, h, img


def png(path, w, h, img):
    raw = b"".join(b"\x00" + bytes(v for px in row for v in px) for row in img)

    def chunk(t, d):
        return struct.pack(">I", len(d)) + t + d + struct.pack(">I", zlib.crc32(t + d) & 0xFFFFFFFF)

    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 2, 0, 0, 0))
                + chunk(b"IDAT", zlib.compress(raw, 6)) + chunk(b"IEND", b""))


def main():
    out = sys.argv[1]
    os.makedirs(out, exist_ok=True)
    for name in sys.argv[2:]:
        with open(name, "rb") as f:
            data = f.read()
        w, h, img = render(parse(data))
        png(os.path.join(out, os.path.basename(name) + ".png"), w, h, img)


if __name__ == "__main__":
    main()
