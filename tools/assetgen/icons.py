"""Pictograms drawn as masks on a 100 x 100 grid, so every button reads without words."""
import math

from PIL import Image, ImageDraw

from . import paint as P


def _star(cx, cy, r_out, r_in, points=5, rot=-90):
    pts = []
    for i in range(points * 2):
        r = r_out if i % 2 == 0 else r_in
        a = math.radians(rot + i * 180 / points)
        pts.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    return pts


def _arrow_head(tip, direction, size):
    """Triangle with its tip at `tip`, pointing along `direction` (radians)."""
    x, y = tip
    back = direction + math.pi
    return [(x, y),
            (x + size * math.cos(back + 0.55), y + size * math.sin(back + 0.55)),
            (x + size * math.cos(back - 0.55), y + size * math.sin(back - 0.55))]


def draw_icon(name, d, s):
    """Draws pictogram `name` with fill 255 on a 100-unit grid scaled by s."""
    def S(pts):
        return [(x * s, y * s) for x, y in pts]

    def box(x0, y0, x1, y1):
        return (x0 * s, y0 * s, x1 * s, y1 * s)

    W = 255
    if name == "new":
        d.rounded_rectangle(box(18, 18, 82, 82), radius=14 * s, outline=W, width=int(9 * s))
        d.rectangle(box(45, 32, 55, 68), fill=W)
        d.rectangle(box(32, 45, 68, 55), fill=W)
    elif name == "pause":
        d.rounded_rectangle(box(26, 20, 43, 80), radius=4 * s, fill=W)
        d.rounded_rectangle(box(57, 20, 74, 80), radius=4 * s, fill=W)
    elif name == "play":
        d.polygon(S([(32, 18), (82, 50), (32, 82)]), fill=W)
    elif name == "top":
        d.pieslice(box(26, -2, 74, 62), 0, 180, fill=W)
        d.rectangle(box(26, 14, 74, 30), fill=W)
        d.arc(box(10, 18, 36, 48), 90, 270, fill=W, width=int(7 * s))
        d.arc(box(64, 18, 90, 48), 270, 90, fill=W, width=int(7 * s))
        d.rectangle(box(45, 58, 55, 72), fill=W)
        d.rounded_rectangle(box(30, 72, 70, 84), radius=3 * s, fill=W)
    elif name == "rate":
        d.polygon(S(_star(50, 54, 40, 17)), fill=W)
    elif name in ("sound_on", "sound_off"):
        d.rectangle(box(14, 38, 32, 62), fill=W)
        d.polygon(S([(30, 38), (52, 18), (52, 82), (30, 62)]), fill=W)
        if name == "sound_on":
            d.arc(box(42, 32, 70, 68), -50, 50, fill=W, width=int(7 * s))
            d.arc(box(44, 18, 88, 82), -50, 50, fill=W, width=int(7 * s))
        else:
            d.line(S([(62, 36), (86, 64)]), fill=W, width=int(9 * s))
            d.line(S([(62, 64), (86, 36)]), fill=W, width=int(9 * s))
    elif name == "exit":
        d.arc(box(18, 20, 82, 84), -60, 240, fill=W, width=int(10 * s))
        d.rounded_rectangle(box(45, 10, 55, 52), radius=5 * s, fill=W)
    elif name == "next":
        d.polygon(S([(16, 22), (50, 50), (16, 78), (16, 62), (32, 50), (16, 38)]), fill=W)
        d.polygon(S([(50, 22), (84, 50), (50, 78), (50, 62), (66, 50), (50, 38)]), fill=W)
    elif name == "replay":
        d.arc(box(18, 18, 82, 82), 20, 300, fill=W, width=int(11 * s))
        a = math.radians(300)
        tip = (50 + 32 * math.cos(a), 50 + 32 * math.sin(a))
        d.polygon(S(_arrow_head((tip[0] + 14, tip[1] + 8), math.radians(20), 26)), fill=W)
    elif name == "ok":
        d.line(S([(18, 52), (42, 74), (84, 28)]), fill=W, width=int(13 * s), joint="curve")
    elif name == "cancel":
        d.line(S([(24, 24), (76, 76)]), fill=W, width=int(13 * s))
        d.line(S([(24, 76), (76, 24)]), fill=W, width=int(13 * s))
    elif name == "shuffle":
        d.line(S([(10, 30), (34, 30), (62, 70), (78, 70)]), fill=W, width=int(9 * s), joint="curve")
        d.line(S([(10, 70), (34, 70), (62, 30), (78, 30)]), fill=W, width=int(9 * s), joint="curve")
        d.polygon(S([(76, 16), (94, 30), (76, 44)]), fill=W)
        d.polygon(S([(76, 56), (94, 70), (76, 84)]), fill=W)
    elif name == "clock":
        d.ellipse(box(10, 10, 90, 90), outline=W, width=int(10 * s))
        d.line(S([(50, 50), (50, 26)]), fill=W, width=int(9 * s))
        d.line(S([(50, 50), (68, 60)]), fill=W, width=int(9 * s))
        d.ellipse(box(44, 44, 56, 56), fill=W)
    elif name == "flag":
        d.rectangle(box(20, 10, 29, 90), fill=W)
        d.polygon(S([(29, 12), (82, 28), (29, 46)]), fill=W)
    elif name == "tile":
        d.rounded_rectangle(box(22, 18, 72, 68), radius=9 * s, fill=W)
        d.rounded_rectangle(box(30, 26, 80, 76), radius=9 * s, outline=W, width=int(7 * s))
    elif name == "tiles":
        for x, y in ((8, 10), (52, 10), (8, 54), (52, 54)):
            d.rounded_rectangle(box(x, y, x + 38, y + 36), radius=7 * s, fill=W)
    elif name == "gem":
        d.polygon(S([(50, 88), (8, 38), (24, 16), (76, 16), (92, 38)]), fill=W)
    else:
        raise ValueError(f"no pictogram named {name}")


def mask(name, size, k=1):
    """Anti-aliased mask of the pictogram, size x size design units at k pixels a unit."""
    n = size * k

    def fn(d, s):
        draw_icon(name, d, s * n / 100)
    return P.mask_draw(n, n, fn)


def image(name, size, color=P.WHITE, shadow_color=(0, 0, 0), shadow_alpha=70, k=1):
    """Pictogram in a colour with a small drop shadow, size x size units at k pixels a unit."""
    m = mask(name, size, k)
    img = P.new(size * k, size * k)
    img = P.over(img, P.shadow(m, offset=(0, max(1, size // 28) * k), blur=max(1, size / 40) * k,
                               opacity=shadow_alpha, color=shadow_color))
    return P.over(img, P.fill(m, color))
