"""Compares the launcher's window with the four-face floor's where the floor drew text.

usage: python3 bench/compare_text.py SCENE LAUNCHER.ppm FLOOR.ppm

The text pixels are those of the floor's image that differ from what lies under them (the
window's colour, or a button's face); the launcher's image must have the same colour there.
Prints one line: text_pixels=N differ=M, then, when some differ, one line per text with its
count. Exit 0 when none differ.
"""
import sys


def read_ppm(path):
    with open(path, "rb") as f:
        data = f.read()
    parts = data.split(maxsplit=4)
    if parts[0] != b"P6" or parts[3] != b"255":
        raise SystemExit(f"{path}: not a binary 8-bit PPM")
    w, h = int(parts[1]), int(parts[2])
    pixels = parts[4][: w * h * 3]
    return w, h, pixels


def main(scene_path, launcher_path, floor_path):
    lw, lh, lpx = read_ppm(launcher_path)
    fw, fh, fpx = read_ppm(floor_path)
    if (lw, lh) != (fw, fh):
        print(f"text_pixels=0 differ=size ({lw}x{lh} against {fw}x{fh})")
        return 1
    bg = None
    regions = []  # (text, x0, y0, x1, y1, colour under it)
    for line in open(scene_path, encoding="utf-8"):
        f = line.rstrip("\n").split("\t")
        if f[0] == "window":
            bg = bytes.fromhex(f[3])
        elif f[0] == "button":
            left, top, width, height = map(int, f[4:8])
            regions.append((f[10], left + 2, top + 2, left + width - 2, top + height - 2, bytes.fromhex(f[9])))
        elif f[0] == "label":
            regions.append((f[7], None, None, None, None, None))

    def under(x, y):
        for text, x0, y0, x1, y1, face in regions:
            if face is not None and x0 <= x < x1 and y0 <= y < y1:
                return face, text
        return bg, None

    total = differ = 0
    by_text = {}
    for y in range(fh):
        for x in range(fw):
            i = (y * fw + x) * 3
            colour, text = under(x, y)
            if fpx[i:i + 3] == colour:
                continue
            total += 1
            if lpx[i:i + 3] != fpx[i:i + 3]:
                differ += 1
                key = text or "the labels (outside the buttons)"
                by_text[key] = by_text.get(key, 0) + 1
    print(f"text_pixels={total} differ={differ}")
    for k, n in sorted(by_text.items()):
        print(f"  {k}: {n}")
    return 0 if differ == 0 and total > 0 else 1


if __name__ == "__main__":
    sys.exit(main(*sys.argv[1:4]))
