"""The tile sheet: block, selection frame and 38 faces packed into Plists/tuvo.png + tuvo.plist."""
import os

from PIL import Image, ImageDraw

from . import paint as P

TILE = 64          # tile image side; the cell pitch is 60, the extra is the block's depth
PLATE = (1, 1, 57, 57)
DEPTH = 5
FACE = 44          # larger side of a face picture (about 75% of the plate)

# Different silhouettes first, colours second: animals, fruit, vehicles, objects.
FACES = [
    ("\U0001F418", "elephant"), ("\U0001F992", "giraffe"), ("\U0001F422", "turtle"),
    ("\U0001F419", "octopus"), ("\U0001F98B", "butterfly"), ("\U0001F40C", "snail"),
    ("\U0001F427", "penguin"), ("\U0001F980", "crab"), ("\U0001F433", "spouting whale"),
    ("\U0001F989", "owl"), ("\U0001F41D", "honeybee"), ("\U0001F407", "rabbit"),
    ("\U0001F99C", "parrot"), ("\U0001F996", "T-rex"), ("\U0001F9A9", "flamingo"),
    ("\U0001F34C", "banana"), ("\U0001F347", "grapes"), ("\U0001F349", "watermelon"),
    ("\U0001F34D", "pineapple"), ("\U0001F352", "cherries"), ("\U0001F955", "carrot"),
    ("\U0001F344", "mushroom"), ("\U0001F369", "doughnut"), ("\U0001F697", "car"),
    ("\U0001F680", "rocket"), ("\u2708\ufe0f", "airplane"), ("\u26f5", "sailboat"),
    ("\U0001F6B2", "bicycle"), ("\u26bd", "soccer ball"), ("\U0001F388", "balloon"),
    ("\U0001F511", "key"), ("\u23f0", "alarm clock"), ("\U0001F3B8", "guitar"),
    ("\u2b50", "star"), ("\U0001F3A9", "top hat"), ("\u2693", "anchor"),
    ("\U0001F335", "cactus"), ("\u2744\ufe0f", "snowflake"),
]
assert len(FACES) == 38


def plate_mask(box=PLATE, offset=(0, 0), k=1):
    """The plate's mask at k pixels a design unit."""
    x0, y0, x1, y1 = box
    return P.mask_rounded(TILE * k, TILE * k, 9 * k, ((x0 + offset[0]) * k, (y0 + offset[1]) * k,
                                                      (x1 + offset[0]) * k, (y1 + offset[1]) * k))


def block(k=1):
    """The tile block, TILE design units a side, painted at k pixels a unit."""
    n = TILE * k
    img = P.new(n, n)
    whole = plate_mask(offset=(DEPTH, DEPTH), k=k)
    img = P.over(img, P.shadow(whole, offset=(k, k), blur=1.5 * k, opacity=120))
    # The extruded side, darkest at the far edge: one layer a pixel.
    layers = DEPTH * k
    for i in range(layers, 0, -1):
        t = i / layers
        img = P.over(img, P.fill(plate_mask(offset=(i / k, i / k), k=k), P.shade(P.TILE_EDGE, 1.0 - 0.25 * t)))
    face = plate_mask(k=k)
    grad = P.vgradient(n, n, P.IVORY, P.IVORY_DEEP)
    img = P.over(img, P.fill(face, grad))
    # Soft bevel: a bright rim at the top left, a slightly darker one at the bottom right.
    inner = P.erode(face, 2 * k)
    rim = Image.eval(face, lambda v: v)
    rim = Image.composite(Image.new("L", rim.size, 0), rim, inner)
    hi = P.new(n, n)
    hi.paste((255, 255, 255, 255), (0, 0), rim)
    top_left = P.mask_draw(n, n, lambda d, s: d.polygon([(0, 0), (n * s, 0), (0, n * s)], fill=255))
    hi.putalpha(Image.eval(Image.composite(hi.getchannel("A"), Image.new("L", hi.size, 0), top_left), lambda v: v * 200 // 255))
    img = P.over(img, hi)
    lo = P.new(n, n)
    lo.paste(P.TILE_EDGE + (255,), (0, 0), rim)
    lo.putalpha(Image.eval(Image.composite(Image.new("L", hi.size, 0), lo.getchannel("A"), top_left), lambda v: v * 150 // 255))
    return P.over(img, lo)


def selected(k=1):
    n = TILE * k
    img = P.new(n, n)
    face = plate_mask(k=k)
    img = P.over(img, tint(face))
    ring = Image.composite(Image.new("L", face.size, 0), face, P.erode(face, 4 * k))
    img = P.over(img, P.fill(ring, P.SELECT))
    inner = Image.composite(Image.new("L", face.size, 0), P.erode(face, 4 * k), P.erode(face, 6 * k))
    img = P.over(img, P.fill(inner, P.WHITE))
    return img


def tint(face):
    layer = P.fill(face, P.SELECT)
    layer.putalpha(layer.getchannel("A").point(lambda v: v * 70 // 255))
    return layer


def faces(k=1):
    """The face pictures at k pixels a unit, each exactly k times its 1x size (frames are shared)."""
    out = []
    for ch, _ in FACES:
        big = P.emoji_bitmap(ch)
        one = P.fit(big, FACE)
        out.append(one if k == 1 else big.resize((one.width * k, one.height * k), Image.LANCZOS))
    return out


def pack(frames, width=512, pad=2):
    """Shelf packing in the given order; returns (atlas size, {name: (x, y, w, h)})."""
    x = y = pad
    shelf = 0
    rects = {}
    for name, img in frames:
        if x + img.width + pad > width:
            x, y, shelf = pad, y + shelf + pad, 0
        rects[name] = (x, y, img.width, img.height)
        x += img.width + pad
        shelf = max(shelf, img.height)
    height = 1
    while height < y + shelf + pad:
        height *= 2
    return (width, height), rects


def paint_atlas(size, rects, frames, k):
    """The atlas at k pixels a unit: every frame at k times its place and size."""
    atlas = P.new(size[0] * k, size[1] * k)
    for name, img in frames:
        x, y, w, h = rects[name]
        if img.size != (w * k, h * k):
            raise SystemExit(f"tiles: {name} at {k}x is {img.size}, not {(w * k, h * k)}")
        atlas.paste(img, (x * k, y * k))
    return atlas


def plist(rects, atlas_name, size):
    out = ['<?xml version="1.0" encoding="UTF-8"?>',
           '<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" "http://www.apple.com/DTDs/PropertyList-1.0.dtd">',
           '<plist version="1.0">', "<dict>", "    <key>frames</key>", "    <dict>"]
    for name in sorted(rects):
        x, y, w, h = rects[name]
        out += [f"        <key>{name}</key>", "        <dict>",
                "            <key>frame</key>", f"            <string>{{{{{x},{y}}},{{{w},{h}}}}}</string>",
                "            <key>offset</key>", "            <string>{0,0}</string>",
                "            <key>rotated</key>", "            <false/>",
                "            <key>sourceColorRect</key>", f"            <string>{{{{0,0}},{{{w},{h}}}}}</string>",
                "            <key>sourceSize</key>", f"            <string>{{{w},{h}}}</string>",
                "        </dict>"]
    out += ["    </dict>", "    <key>metadata</key>", "    <dict>",
            "        <key>format</key>", "        <integer>2</integer>",
            "        <key>size</key>", f"        <string>{{{size[0]},{size[1]}}}</string>",
            "        <key>textureFileName</key>", f"        <string>{atlas_name}</string>",
            "    </dict>", "</dict>", "</plist>", ""]
    return "\n".join(out)


def frames_at(k):
    frames = [("Tuvos/block_nomal.png", block(k)), ("Tuvos/block_selected.png", selected(k))]
    pictures = faces(k)
    # Two kinds with one picture would be a board no one can solve by eye.
    if len({img.tobytes() for img in pictures}) != len(pictures):
        raise SystemExit("tiles: two faces render the same picture (a missing emoji?)")
    for i, img in enumerate(pictures, start=1):
        frames.append((f"Tuvos/saganhimtuvo{i}.png", img))
    return frames


def build(res, record):
    """The sheet's frames in design units (the 1x atlas's pixels) and an atlas for every scale."""
    one = frames_at(1)
    size, rects = pack(one)
    with open(os.path.join(res, "Plists", "tuvo.plist"), "w", encoding="utf-8") as f:
        f.write(plist(rects, "tuvo.png", size))
    record("Plists/tuvo.plist", "generated by tools/assetgen/tiles.py", "ours")
    names = ", ".join(n for _, n in FACES)
    for k in P.SCALES:
        rel = P.at_scale("Plists/tuvo.png", k)
        P.save(paint_atlas(size, rects, one if k == 1 else frames_at(k), k), os.path.join(res, rel))
        record(rel, f"generated by tools/assetgen/tiles.py at {k}x; the 38 faces are Noto Color Emoji "
               f"pictures ({names}) rendered and scaled down", "Apache-2.0 (emoji pictures, Google Inc.); rest ours")
    return one
