#!/usr/bin/python3
"""Fails when a text the game can draw needs a glyph that the game's font lacks.

usage: check_glyphs.py [SOURCE_ROOT [STAMP]]

Texts: every "text" of a layout under resources/, and every string literal in the C++ of game/,
platform/, player/ and web/ (captions, dialog lines, notices). Control characters are not drawn;
everything else must be in the cmap of resources/Commons/myFontBlack.ttf. The build runs this, so
a caption added with a character the cut font lacks stops the build (make assets cuts it anew).
With STAMP, the file is touched when the check passes (the build's record of it)."""
import json
import os
import re
import sys

FONT = os.path.join("resources", "Commons", "myFontBlack.ttf")
CODE_FOLDERS = ["game", "platform", "player", "web"]
LITERAL = re.compile(r'(?<![A-Za-z0-9_])(?:u8)?"((?:[^"\\\n]|\\.)*)"')
ESCAPES = {"n": "\n", "t": "\t", "r": "\r", "\\": "\\", '"': '"', "'": "'", "0": "\0"}


def unescape(body):
    out, i = [], 0
    while i < len(body):
        c = body[i]
        if c == "\\" and i + 1 < len(body):
            e = body[i + 1]
            if e in "uU":
                width = 4 if e == "u" else 8
                out.append(chr(int(body[i + 2:i + 2 + width], 16)))
                i += 2 + width
                continue
            if e == "x":  # bytes of an encoding, not characters: left out
                j = i + 2
                while j < len(body) and body[j] in "0123456789abcdefABCDEF":
                    j += 1
                i = j
                continue
            out.append(ESCAPES.get(e, e))
            i += 2
            continue
        out.append(c)
        i += 1
    return "".join(out)


def layout_texts(node, where, out):
    if isinstance(node, dict):
        text = node.get("text")
        if isinstance(text, str):
            for c in text:
                out.append((c, where))
        for value in node.values():
            layout_texts(value, where, out)
    elif isinstance(node, list):
        for value in node:
            layout_texts(value, where, out)


def texts(root):
    """Every drawable character with the place it comes from: [(character, "file:line")]."""
    out = []
    res = os.path.join(root, "resources")
    for folder, _, files in sorted(os.walk(res)):
        for name in sorted(files):
            if not name.endswith(".csb"):
                continue
            path = os.path.join(folder, name)
            with open(path, encoding="utf-8") as f:
                layout_texts(json.load(f), os.path.relpath(path, root), out)
    for top in CODE_FOLDERS:
        for folder, _, files in sorted(os.walk(os.path.join(root, top))):
            for name in sorted(files):
                if not name.endswith((".cpp", ".h")):
                    continue
                path = os.path.join(folder, name)
                with open(path, encoding="utf-8") as f:
                    for number, line in enumerate(f, 1):
                        if line.lstrip().startswith(("#include", "//")):
                            continue
                        for match in LITERAL.finditer(line):
                            for c in unescape(match.group(1)):
                                out.append((c, "%s:%d" % (os.path.relpath(path, root), number)))
    return [(c, where) for c, where in out if ord(c) >= 0x20 and not 0x7F <= ord(c) < 0xA0]


def missing(root, font_path=None):
    from fontTools.ttLib import TTFont
    font_path = font_path or os.path.join(root, FONT)
    cmap = TTFont(font_path).getBestCmap()
    problems, seen = [], set()
    for c, where in texts(root):
        if ord(c) not in cmap and (c, where) not in seen:
            seen.add((c, where))
            problems.append("%s: needs U+%04X %r, which %s lacks (run make assets to cut the font anew)"
                            % (where, ord(c), c, os.path.relpath(font_path, root)))
    return problems


def main():
    root = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), ".."))
    try:
        problems = missing(root)
    except ImportError:
        sys.exit("check_glyphs: fontTools is missing; run scripts/install-deps")
    if problems:
        print("\n".join(problems), file=sys.stderr)
        return 1
    if len(sys.argv) > 2:
        with open(sys.argv[2], "w") as f:
            f.write("ok\n")
    return 0


if __name__ == "__main__":
    sys.exit(main())
