#!/usr/bin/python3
"""Regenerates everything under resources/: tile sheet, fonts, images, layouts, sounds, licences.

Run with `make assets`. The output is deterministic (fixed seeds, no time stamps), so a re-run on
an unchanged tree leaves git clean."""
import os
import shutil
import sys

try:
    import PIL  # noqa: F401
except ImportError:
    # Debian's Pillow lives with the system interpreter; a python3 earlier on PATH may lack it.
    if sys.executable != "/usr/bin/python3" and os.path.exists("/usr/bin/python3"):
        os.execv("/usr/bin/python3", ["/usr/bin/python3"] + sys.argv)
    sys.exit("make_assets: Pillow is missing; run scripts/install-deps --assets")

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

from assetgen import bmfont, layouts, picture_sizes, sounds, tiles, ui, upright  # noqa: E402

RES = os.path.join(os.path.dirname(HERE), "resources")
DEJAVU = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"
COPYRIGHTS = {
    "licenses/dejavu-fonts-copyright.txt": "/usr/share/doc/fonts-dejavu-core/copyright",
    "licenses/noto-emoji-copyright.txt": "/usr/share/doc/fonts-noto-color-emoji/copyright",
}
DESKTOP = """[Desktop Entry]
Type=Application
Name=Vorrel
Comment=Join pairs of equal tiles before the time runs out
Exec=vorrel
Icon=vorrel
Terminal=false
Categories=Game;BoardGame;
"""

LICENCE_NOTES = """# Shipped files: origin and licence

Every file under resources/ is written by `make assets` (tools/make_assets.py), except where
noted as copied. Nothing is downloaded; the only inputs are Debian packages:

- **fonts-noto-color-emoji** (Noto Color Emoji, Google Inc.): the font is under the SIL Open Font
  License 1.1, the emoji pictures of the upstream project under the Apache License 2.0
  (see licenses/noto-emoji-copyright.txt, copied from the package). We render 38 pictures (two
  of them again in the splash logo and the app icon) with Pillow and scale them down; the rendered pictures are used under Apache-2.0 (the OFL does
  not extend to documents made with the font). Changes: rendered, cropped, scaled.
- **fonts-dejavu-core** (DejaVu Sans Bold, Bitstream Vera derivative): copied unmodified as
  Commons/myFontBlack.ttf, and used to render the bitmap fonts and button captions. Licence:
  Bitstream Vera font licence, with DejaVu changes in the public domain; the notice is in
  licenses/dejavu-fonts-copyright.txt, copied from the package. The font itself is not
  modified, so the renaming clause does not apply.

"Ours" below means: made by our generators from nothing but code, licensed with the project: our
code and these files are under the MIT licence in `LICENSE` at the root of the source tree.

| file | origin | licence |
|---|---|---|
"""


def main():
    records = {}

    def record(rel, origin, licence):
        records[rel] = (origin, licence)

    tiles.build(RES, record)
    bmfont.build(RES, record)
    ui.build(RES, record, {**layouts.geometry(), "upright": upright.geometry()})
    layouts.build(RES, record)
    upright.build(RES, record)
    os.makedirs(os.path.join(RES, "Commons"), exist_ok=True)
    shutil.copyfile(DEJAVU, os.path.join(RES, "Commons", "myFontBlack.ttf"))
    record("Commons/myFontBlack.ttf", "copied unmodified from fonts-dejavu-core (DejaVuSans-Bold.ttf)",
           "Bitstream Vera font licence")
    for rel, src in COPYRIGHTS.items():
        os.makedirs(os.path.dirname(os.path.join(RES, rel)), exist_ok=True)
        shutil.copyfile(src, os.path.join(RES, rel))
        record(rel, f"copied from {src}", "licence text")
    # ads.json (the ad units behind "interstitial", "fullscreen", "banner", made-up test ids) is
    # kept by hand next to the ad stand-in that reads it.
    record("ads.json", "ad units of the desktop ad stand-in (made-up test ids), kept by hand", "ours")
    with open(os.path.join(RES, "vorrel.desktop"), "w", encoding="utf-8") as f:
        f.write(DESKTOP)
    record("vorrel.desktop", "desktop entry for installing the game", "ours")
    sounds.build(RES, record)
    picture_sizes.build(RES, record)
    record("LICENSES.md", "this list, written by tools/make_assets.py", "ours")
    with open(os.path.join(RES, "LICENSES.md"), "w", encoding="utf-8") as f:
        f.write(LICENCE_NOTES)
        for rel in sorted(records):
            origin, licence = records[rel]
            f.write(f"| {rel} | {origin} | {licence} |\n")
    # Every file on disk must be listed, so nothing ships without a recorded origin.
    unlisted = []
    for folder, _, files in os.walk(RES):
        for name in files:
            rel = os.path.relpath(os.path.join(folder, name), RES)
            if rel not in records:
                unlisted.append(rel)
    if unlisted:
        sys.exit("make_assets: files without a recorded origin: " + ", ".join(sorted(unlisted)))
    print(f"make_assets: wrote {len(records)} files under {RES}")


if __name__ == "__main__":
    main()
