"""The game's TrueType font, cut to the characters the game can draw.

DejaVu Sans Bold carries several thousand glyphs (709 kB); the game's texts need printable ASCII
and a little more. The cut keeps printable ASCII, Latin-1 (names and paths in notices), common
typographic punctuation, and every character a text of the game uses (tools/check_glyphs.py
finds them), so a text added later fails the build until the font is cut again."""
import os
import sys

from fontTools import subset
from fontTools.ttLib import TTFont

sys.path.insert(0, os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
import check_glyphs  # noqa: E402

# Printable ASCII, Latin-1's printable half, and punctuation a sentence may want.
BASE_CHARACTERS = (set(range(0x20, 0x7F)) | set(range(0xA0, 0x100)) |
                   {0x2013, 0x2014, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2026, 0x2212, 0xFFFD})
FAMILY = "Vorrel Text"


def cut(source, target, characters):
    options = subset.Options()
    options.layout_features = ["kern", "liga"]
    options.name_IDs = ["*"]
    options.notdef_outline = True
    options.hinting = True
    options.glyph_names = False
    options.drop_tables += ["FFTM"]  # a font tool's time stamp: not needed to draw
    font = TTFont(source, recalcTimestamp=False)  # the source's date: the same bytes every run
    subsetter = subset.Subsetter(options)
    subsetter.populate(unicodes=sorted(characters))
    subsetter.subset(font)
    # A modified font gets a name of its own (the licence's renaming clause).
    names = font["name"]
    for record in names.names:
        if record.nameID in (1, 16):
            record.string = FAMILY
        elif record.nameID in (3, 4):
            record.string = FAMILY + " Bold"
        elif record.nameID == 6:
            record.string = FAMILY.replace(" ", "") + "-Bold"
    font.save(target, reorderTables=True)


def build(res, record, source):
    target = os.path.join(res, "Commons", "myFontBlack.ttf")
    os.makedirs(os.path.dirname(target), exist_ok=True)
    root = os.path.dirname(res)
    used = {ord(c) for c, _ in check_glyphs.texts(root)}
    cut(source, target, BASE_CHARACTERS | used)
    problems = check_glyphs.missing(root, target)
    if problems:
        sys.exit("make_assets: the cut font lacks glyphs:\n" + "\n".join(problems))
    record("Commons/myFontBlack.ttf",
           "DejaVuSans-Bold.ttf from fonts-dejavu-core, cut with fontTools (python3-fonttools) to the "
           "characters the game draws, renamed \"%s\" (tools/assetgen/fontcut.py)" % FAMILY,
           "Bitstream Vera font licence")
