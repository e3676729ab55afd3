"""Writes the four-face floor's scene (see bench/peers/four_faces.c) from the program's sources:
the main window's layout (window/DivIrozovoMain.cpp) and texts (resources/texts.tsv), its colour (vcl/include/vcl/graphics.h)
and the Info glyph's width (resources/InfoGlyph.bmp), so that the floor draws what the launcher
draws and no text is typed twice.

usage: python3 bench/floor_scene.py PROJECT_ROOT > scene.tsv
"""
import ast
import os
import re
import struct
import sys

# FLTK 1.3's FL_BACKGROUND_COLOR, the face of the layer's buttons.
BUTTON_FACE = "c0c0c0"
GLYPH_BY_NAME = {"INFOGLYPH": "InfoGlyph.bmp"}


def c_string(s):
    return ast.literal_eval('"' + s + '"')


def main(root):
    src = open(os.path.join(root, "window", "DivIrozovoMain.cpp")).read()
    rows = open(os.path.join(root, "resources", "texts.tsv"), encoding="utf-8").read().splitlines()
    texts = dict(row.split("\t", 1) for row in rows if row and not row.startswith("#"))
    graphics = open(os.path.join(root, "vcl", "include", "vcl", "graphics.h")).read()
    colours = {m[0]: "%02x%02x%02x" % tuple(int(x) for x in m[1:])
               for m in re.findall(r"constexpr TColor (\w+) = RGBColor\((\d+), (\d+), (\d+)\)", graphics)}

    string = r'"((?:[^"\\]|\\.)*)"'
    w, h = re.search(r"SetBounds\(\s*-?\d+,\s*-?\d+,\s*(\d+),\s*(\d+)\)", src).groups()
    colour = colours[re.search(r"^\s*Color = (\w+);", src, re.M).group(1)]
    # The form's font as the controls see it: its last assignment (the window's start-up switch).
    form_font = c_string(re.findall(r"^\s*Font\.Name = " + string + ";", src, re.M)[-1])
    form_height = int(re.search(r"^\s*Font\.Height = (-?\d+);", src, re.M).group(1))
    print(f"window\t{w}\t{h}\t{colour}")

    for name, kind in re.findall(r"(\w+) = Add<(\w+)>\(\"\w+\"\)", src):
        left, top, width, height, caption = re.search(
            r"Place\(" + name + r",\s*(\d+),\s*(\d+),\s*(\d+),\s*(\d+),\s*Texts::(\w+)\)", src).groups()
        caption = texts[caption]
        own = re.search(name + r"->Font = LabelFont\(" + string + r",\s*(-?\d+)", src)
        family, px = (c_string(own.group(1)), int(own.group(2))) if own else (form_font, form_height)
        bold = int(bool(re.search(name + r"->Font\.Style\.Bold = true", src)))
        underline = int(bool(re.search(name + r"->Font\.Style\.Underline = true", src)))
        if kind == "TLabel":
            print(f"label\t{family}\t{bold}\t{abs(px)}\t{left}\t{top}\t{underline}\t{caption}")
        else:
            glyph = 0
            g = re.search(name + r"->Glyph = " + string, src)
            if g:
                bmp = open(os.path.join(root, "resources", GLYPH_BY_NAME[g.group(1)]), "rb").read()
                n = re.search(name + r"->NumGlyphs = (\d+)", src)
                glyph = struct.unpack("<i", bmp[18:22])[0] // (int(n.group(1)) if n else 1)
            print(f"button\t{family}\t{bold}\t{abs(px)}\t{left}\t{top}\t{width}\t{height}\t{glyph}"
                  f"\t{BUTTON_FACE}\t{caption}")


if __name__ == "__main__":
    main(sys.argv[1])
