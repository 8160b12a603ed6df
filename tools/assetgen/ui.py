"""Interface images: buttons, panels, HUD pieces, backgrounds, splash, connection line, app icon."""
import math
import os
import random

from PIL import Image, ImageDraw, ImageFilter

from . import icons
from . import paint as P
from . import tiles

BG_SETS = {  # board backgrounds: (top, bottom) of the gradient
    0: (P.hexrgb("#0E5A63"), P.hexrgb("#2E8B6E")),
    1: (P.hexrgb("#2C2F7A"), P.hexrgb("#70407E")),
}
GREY = (150, 150, 158)


# Every painter takes k, the pixels a design unit: sizes and places are given in design units and
# the picture is k times their size, so the 2x and 3x sets are the same pictures drawn finer.

def round_button(d, color, icon, disabled=False, k=1):
    pad = 5
    w, h = d + 2 * pad, d + 2 * pad + 4
    if disabled:
        color = GREY
    circle = P.mask_ellipse(w * k, h * k, scaled((pad, pad, pad + d, pad + d), k))
    img = P.over(P.new(w * k, h * k), P.shadow(circle, offset=(0, 4 * k), blur=3 * k, opacity=120))
    img = P.over(img, P.fill(circle, P.shade(color, 0.72)))
    face = P.mask_ellipse(w * k, h * k, scaled((pad + 3, pad + 2, pad + d - 3, pad + d - 4), k))
    img = P.over(img, P.fill(face, P.vgradient(w * k, h * k, P.shade(color, 1.28), P.shade(color, 0.95))))
    gloss = P.mask_ellipse(w * k, h * k, scaled((pad + d * 0.2, pad + 5, pad + d * 0.8, pad + d * 0.42), k))
    g = P.fill(gloss, P.WHITE)
    g.putalpha(g.getchannel("A").point(lambda v: v * 60 // 255))
    img = P.over(img, g)
    size = int(d * 0.56)
    pict = icons.image(icon, size, color=(235, 235, 240) if disabled else P.WHITE,
                       shadow_color=P.shade(color, 0.5), k=k)
    P.paste_center(img, pict, w / 2 * k, (pad + (d - 2) / 2) * k)
    return img


def scaled(box, k):
    """A box (or point) in design units, in pixels at k a unit."""
    return tuple(v * k for v in box)


def pill_button(w, h, color, label, icon=None, text_size=None, dim=False, k=1):
    pad = 6
    iw, ih = w + 2 * pad, h + 2 * pad + 4
    if dim:
        color = GREY
    r = h // 2
    body = P.mask_rounded(iw * k, ih * k, r * k, scaled((pad, pad, pad + w, pad + h), k))
    img = P.over(P.new(iw * k, ih * k), P.shadow(body, offset=(0, 4 * k), blur=3 * k, opacity=120))
    img = P.over(img, P.fill(body, P.shade(color, 0.7)))
    face = P.mask_rounded(iw * k, ih * k, (r - 2) * k, scaled((pad + 2, pad + 2, pad + w - 2, pad + h - 5), k))
    img = P.over(img, P.fill(face, P.vgradient(iw * k, ih * k, P.shade(color, 1.3), P.shade(color, 0.97))))
    gloss = P.mask_rounded(iw * k, ih * k, r // 2 * k,
                           scaled((pad + r * 0.6, pad + 5, pad + w - r * 0.6, pad + h * 0.42), k))
    g = P.fill(gloss, P.WHITE)
    g.putalpha(g.getchannel("A").point(lambda v: v * 55 // 255))
    img = P.over(img, g)
    ts = text_size or int(h * 0.4)
    text = P.text_image(label, ts, P.WHITE, outline=P.shade(color, 0.45), outline_width=2, k=k)
    # The caption's width in design units: at 1x its own, at k the 1x one, so that the icon and
    # the caption keep their 1x places.
    text_w = P.text_image(label, ts, P.WHITE, outline_width=2).width if k > 1 else text.width
    isz = int(h * 0.5)
    total = text_w + ((isz + 8) if icon else 0)
    x = iw / 2 - total / 2
    cy = pad + (h - 3) / 2
    if icon:
        P.paste_center(img, icons.image(icon, isz, shadow_color=P.shade(color, 0.45), k=k),
                       (x + isz / 2) * k, cy * k)
        x += isz + 8
    P.paste_center(img, text, (x + text_w / 2) * k, cy * k)
    return img


def panel(w, h, header_h=0, header_color=None, radius=24, k=1):
    """A popup board: ivory, rounded, light border, soft shadow, optional coloured header band."""
    pad = 14
    iw, ih = w + 2 * pad, h + 2 * pad
    box = (pad, pad, pad + w, pad + h)
    outer = P.mask_rounded(iw * k, ih * k, radius * k, scaled(box, k))
    img = P.over(P.new(iw * k, ih * k), P.shadow(outer, offset=(0, 6 * k), blur=7 * k, opacity=130))
    img = P.over(img, P.fill(outer, (255, 255, 255)))
    inner = P.mask_rounded(iw * k, ih * k, (radius - 4) * k, scaled((pad + 4, pad + 4, pad + w - 4, pad + h - 4), k))
    img = P.over(img, P.fill(inner, P.vgradient(iw * k, ih * k, P.IVORY, P.IVORY_DEEP)))
    if header_h:
        band = P.mask_rounded(iw * k, ih * k, (radius - 4) * k,
                              scaled((pad + 4, pad + 4, pad + w - 4, pad + 4 + header_h + radius), k))
        cut = P.mask_draw(iw, ih, lambda d, s: d.rectangle((0, 0, iw * s, (pad + 4 + header_h) * s), fill=255), k)
        band = Image.composite(band, Image.new("L", band.size, 0), cut)
        img = P.over(img, P.fill(band, P.vgradient(iw * k, ih * k, P.shade(header_color, 1.15),
                                                   P.shade(header_color, 0.85))))
    # A thin warm line just inside the border.
    ring = Image.composite(Image.new("L", inner.size, 0), inner, P.erode(inner, 2 * k))
    line = P.fill(ring, P.TILE_EDGE)
    line.putalpha(line.getchannel("A").point(lambda v: v * 120 // 255))
    return P.over(img, line)


def chip(w, h, icon, k=1):
    """A dark translucent HUD pill with an icon on its left."""
    img = P.fill(P.mask_rounded(w * k, h * k, h // 2 * k), (10, 20, 30))
    img.putalpha(img.getchannel("A").point(lambda v: v * 110 // 255))
    rim = P.mask_rounded(w * k, h * k, h // 2 * k)
    ring = Image.composite(Image.new("L", rim.size, 0), rim, P.erode(rim, 2 * k))
    r = P.fill(ring, P.WHITE)
    r.putalpha(r.getchannel("A").point(lambda v: v * 60 // 255))
    img = P.over(img, r)
    badge = P.mask_ellipse(w * k, h * k, scaled((6, 6, h - 6, h - 6), k))
    img = P.over(img, P.fill(badge, P.ORANGE if icon != "shuffle" else P.CYAN))
    P.paste_center(img, icons.image(icon, int((h - 12) * 0.62), k=k), h / 2 * k, h / 2 * k)
    return img


def box_px(x0, y0, x1, y1, k):
    """PIL's box of the design pixels x0..x1, y0..y1 (both ends inside) at k pixels a unit."""
    return (x0 * k, y0 * k, (x1 + 1) * k - 1, (y1 + 1) * k - 1)


def patterned(w, h, top, bottom, seed, radius=0, pattern="dots", big_cells=False, k=1):
    """Gradient with a faint pattern (about 6% white), optionally with rounded corners."""
    W, H = w * k, h * k
    img = P.vgradient(W, H, top, bottom)
    pat = Image.new("L", (W, H), 0)
    d = ImageDraw.Draw(pat)
    if pattern == "dots":
        step = 28
        for y in range(0, h + step, step):
            off = (y // step) % 2 * step // 2
            for x in range(-step, w + step, step):
                d.ellipse(box_px(x + off - 3, y - 3, x + off + 3, y + 3, k), fill=255)
    else:
        for x in range(-h, w + h, 22):
            d.line(scaled((x, h, x + h, 0), k), fill=255, width=6 * k)
    layer = Image.new("RGBA", (W, H), (255, 255, 255, 0))
    layer.putalpha(pat.point(lambda v: v * 16 // 255))
    img = P.over(img, layer)
    # Soft light from the top centre so the middle of the screen is brightest. It is painted at an
    # eighth of the design size at every scale: it has no edge to sharpen.
    glow = Image.new("L", (w // 8, h // 8), 0)
    gd = ImageDraw.Draw(glow)
    gd.ellipse((w // 16 - w // 10, -h // 12, w // 16 + w // 10, h // 8), fill=70)
    glow = glow.filter(ImageFilter.GaussianBlur(h // 40)).resize((W, H), Image.BILINEAR)
    gl = Image.new("RGBA", (W, H), (255, 255, 255, 0))
    gl.putalpha(glow)
    img = P.over(img, gl)
    if radius:
        m = P.mask_rounded(W, H, radius * k)
        img.putalpha(m)
        ring = Image.composite(Image.new("L", m.size, 0), m, P.erode(m, 3 * k))
        rim = P.fill(ring, P.WHITE)
        rim.putalpha(rim.getchannel("A").point(lambda v: v * 90 // 255))
        img = P.over(img, rim)
    return img


def tray(w, h, origin, pitch, cols=14, rows=8, k=1):
    """The board's tray: dark glass with faint slots under the interior cells, 14 x 8 as the board
    lies wide, 8 x 14 upright. `origin` is the centre of the bottom-left ring cell on screen
    (design units, y down); slots go right and up from it at `pitch`."""
    m = P.mask_rounded(w * k, h * k, 26 * k)
    img = P.fill(m, (8, 16, 28))
    img.putalpha(img.getchannel("A").point(lambda v: v * 95 // 255))
    ring = Image.composite(Image.new("L", m.size, 0), m, P.erode(m, 2 * k))
    r = P.fill(ring, P.WHITE)
    r.putalpha(r.getchannel("A").point(lambda v: v * 70 // 255))
    img = P.over(img, r)
    ox, oy = origin  # centre of cell (0, 0) in design units, y down
    slots = Image.new("L", (w * k, h * k), 0)
    sd = ImageDraw.Draw(slots)
    half = round(26 * pitch / 60)
    for cx in range(1, cols + 1):
        for cy in range(1, rows + 1):
            x, y = ox + cx * pitch - 3, oy - cy * pitch - 3
            sd.rounded_rectangle(box_px(x - half, y - half, x + half, y + half, k), radius=8 * k, fill=255)
    s = Image.new("RGBA", (w * k, h * k), (255, 255, 255, 0))
    s.putalpha(slots.point(lambda v: v * 14 // 255))
    return P.over(img, s)


def timer_track(w, h, k=1):
    m = P.mask_rounded(w * k, h * k, h // 2 * k)
    img = P.fill(m, (10, 18, 30))
    img.putalpha(img.getchannel("A").point(lambda v: v * 150 // 255))
    ring = Image.composite(Image.new("L", m.size, 0), m, P.erode(m, 2 * k))
    r = P.fill(ring, P.WHITE)
    r.putalpha(r.getchannel("A").point(lambda v: v * 80 // 255))
    return P.over(img, r)


def timer_fill(w, h, k=1):
    # Red at the empty end, amber in the middle, green when full: the bar's tip shows the colour
    # of the time that is left.
    grad = P.hgradient(w * k, h * k, [(0, P.hexrgb("#E8453C")), (0.45, P.hexrgb("#FFB000")),
                                      (1, P.hexrgb("#4CD964"))])
    m = P.mask_rounded(w * k, h * k, h // 2 * k)
    img = P.fill(m, grad)
    shine = P.mask_rounded(w * k, h * k, h // 4 * k, scaled((h // 3, 2, w - h // 3, h // 2), k))
    s = P.fill(shine, P.WHITE)
    s.putalpha(s.getchannel("A").point(lambda v: v * 90 // 255))
    return P.over(img, s)


def conect(k=1):
    """The connection line: white core, warm edge, soft glow; stretched along its height."""
    w, h = 16, 48
    img = P.new(w * k, h * k)
    for x in range(w * k):
        dx = abs((x + 0.5) / k - w / 2)
        if dx < 2.5:
            c, a = P.WHITE, 255
        elif dx < 5:
            c, a = P.mix(P.WHITE, P.hexrgb("#FFB000"), (dx - 2.5) / 2.5), 255
        else:
            c, a = P.ORANGE, int(200 * max(0.0, 1 - (dx - 5) / 3) ** 1.5)
        img.paste(c + (a,), (x, 0, x + 1, h * k))
    return img


def splash_bg(k=1):
    w, h = 512, 256
    img = Image.new("RGBA", (w * k, h * k))
    px = img.load()
    inner, outer = P.hexrgb("#FFB347"), P.hexrgb("#B2384E")
    for j in range(h * k):
        y = (j + 0.5) / k - 0.5  # the pixel's centre in design units
        for i in range(w * k):
            x = (i + 0.5) / k - 0.5
            r = math.hypot((x - w / 2) / (w / 2), (y - h / 2) / (h / 2) * 0.56) / 1.1
            px[i, j] = P.mix(inner, outer, min(1.0, r ** 0.9)) + (255,)
    return img


def splash_logo(k=1):
    w, h = 330, 160
    img = P.new(w * k, h * k)
    # Two tiles joined by a line above the word.
    b = tiles.block(k)
    for i, ch in enumerate(("\U0001F98B", "\U0001F98B")):
        x = 96 + i * 110
        img.alpha_composite(b, scaled((x, 2), k))
        f = P.emoji(ch, 44 * k)
        P.paste_center(img, f, (x + 29) * k, (2 + 29) * k)
    line = P.mask_draw(w, h, lambda d, s: d.rounded_rectangle((160 * s, 28 * s, 206 * s, 34 * s), radius=3 * s, fill=255), k)
    img = P.over(img, P.fill(line, P.WHITE))
    word = P.text_image("Vorrel", 74, P.WHITE, outline=P.BROWN, outline_width=5, shadow_px=4, k=k)
    P.paste_center(img, word, w / 2 * k, 112 * k)
    return img


def app_icon(s=256, content=1.0, full_bleed=False):
    """Two penguin tiles joined by a line. `s` is the side in pixels; `content` shrinks the picture
    towards the centre and `full_bleed` drops the rounded corners (a maskable icon: the system cuts
    its own shape, and only the middle 80 % is sure to show)."""
    k = s / 256
    img = patterned(s, s, BG_SETS[0][0], BG_SETS[0][1], 1, radius=0 if full_bleed else round(48 * k))
    c = k * content

    def at(v):  # a place on the 256 grid the icon was drawn on
        return s / 2 + (v - 128) * c

    b = tiles.block().resize((round(112 * c), round(112 * c)), Image.LANCZOS)
    for i, ch in enumerate(("\U0001F427", "\U0001F427")):
        x, y = 18 + i * 116, 72
        img.alpha_composite(b, (round(at(x)), round(at(y))))
        P.paste_center(img, P.emoji(ch, round(78 * c)), at(x + 50), at(y + 50))
    line = P.mask_draw(s, s, lambda d, q: d.rounded_rectangle(
        (at(96) * q, at(24) * q, at(214) * q, at(36) * q), radius=6 * c * q, fill=255))
    img = P.over(img, P.fill(line, P.WHITE))
    for x in (96, 202):
        stub = P.mask_draw(s, s, lambda d, q, x=x: d.rounded_rectangle(
            (at(x) * q, at(24) * q, at(x + 12) * q, at(76) * q), radius=6 * c * q, fill=255))
        img = P.over(img, P.fill(stub, P.WHITE))
    return img


def rate_board(k=1):
    """The rate-or-quit dialog's board with five stars under its buttons. The dialog scales it by
    (1.2, 0.7), so it is drawn at the size it is seen and squeezed back."""
    w, h = 600, 392
    img = panel(w, h, k=k)
    star = icons.mask("rate", 44, k)
    for i in range(5):
        x = 14 + w / 2 + (i - 2) * 52 - 22
        img = P.over(img, P.shadow(star, offset=(0, 2 * k), blur=1.5 * k, opacity=90),
                     scaled((int(x), 14 + h - 76), k))
        img = P.over(img, P.fill(star, P.hexrgb("#FFB000")), scaled((int(x), 14 + h - 78), k))
    # The squeezed size in design units, times k (rounding k times the pixels would not be).
    return img.resize((round(img.width / k / 1.2) * k, round(img.height / k / 0.7) * k), Image.LANCZOS)


def badge_icon(side, color, icon, icon_side, corner, k=1):
    """A pictogram on a coloured disc (the HUD's clock, the popups' trophy)."""
    return P.over(P.fill(P.mask_ellipse(side * k, side * k), color), icons.image(icon, icon_side, k=k),
                  scaled(corner, k))


MENU = {  # file stem: (colour, pictogram)
    "new": (P.ORANGE, "new"), "pause": (P.CYAN, "pause"), "top": (P.hexrgb("#F5B914"), "top"),
    "rate": (P.ORANGE, "rate"), "sound_on": (P.CYAN, "sound_on"), "sound_off": (P.CYAN, "sound_off"),
    "exit": (P.RED, "exit"),
}
PILLS = {  # file stem: (width, height, colour, label, pictogram[, caption size])
    "resume": (300, 96, P.ORANGE, "PLAY", "play"),
    "next": (240, 80, P.ORANGE, "NEXT", "next"),
    "replay": (240, 80, P.CYAN, "REPLAY", "replay"),
    "ok": (200, 80, P.ORANGE, "OK", "ok"),
    "yes": (200, 80, P.RED, "YES", "exit"),
    "no": (200, 80, P.CYAN, "NO", "cancel"),
    "cancel": (200, 72, P.hexrgb("#7D8BA0"), "CANCEL", "cancel"),
    "classic": (230, 80, P.ORANGE, "CLASSIC", "tile", 28),
    "extend": (230, 80, P.CYAN, "EXTEND", "tiles", 28),
}


CAPTIONED = "generated by tools/assetgen/ui.py; caption drawn with DejaVu Sans Bold"
# The backgrounds, the board's tray and the ready/pause cards are screen-sized and nearly flat
# (gradients, dark glass) with only a faint pattern or rim: a finer picture would sharpen next to
# nothing, and at 3x each would hold 19 to 101 MiB decoded and most of the 3x download. They come at
# 1x only; the engine draws the 1x picture scaled wherever a set lacks one.
SMOOTH = (1,)
# The splash's rays are a soft sunburst the splash draws at four times its size anyway; at 1x only
# they leave 107 KB of the 3x browser page's 3 MB to the buttons, and 5.5 MiB decoded at 3x.
SPLASH_RAYS = (1,)


def build(res, record, geometry):
    """Every interface picture once a scale (P.SCALES): the 1x one at resources/<name>, the k-times
    one under @<k>x/, k times its size. Returns the 1x names."""
    out = []

    def put(rel, what, paint, scales=P.SCALES, licence="ours"):
        for k in scales:
            img = paint(k)
            if k == 1:
                size = img.size
            elif img.size != (size[0] * k, size[1] * k):
                raise SystemExit(f"ui: {rel} at {k}x is {img.size}, not {k} times {size}")
            P.save(img, os.path.join(res, P.at_scale(rel, k)))
            if len(scales) > 1:
                what_k = f"{what} at {k}x" if what.endswith(".py") else what.replace(".py;", f".py at {k}x;", 1)
            else:
                what_k = what + "; 1x only (see SMOOTH and SPLASH_RAYS in ui.py)"
            record(P.at_scale(rel, k), what_k, licence)
        out.append(rel)

    UI = "generated by tools/assetgen/ui.py"
    for stem, (color, icon) in MENU.items():
        put(f"Commons/btn_{stem}.png", UI, lambda k: round_button(64, color, icon, k=k))
        put(f"Commons/btn_{stem}_off.png", UI, lambda k: round_button(64, color, icon, disabled=True, k=k))
    for stem, (w, h, color, label, icon, *size) in PILLS.items():
        ts = size[0] if size else None
        put(f"Commons/btn_{stem}.png", CAPTIONED, lambda k: pill_button(w, h, color, label, icon, ts, k=k))
        put(f"Commons/btn_{stem}_down.png", CAPTIONED,
            lambda k: pill_button(w, h, P.shade(color, 0.85), label, icon, ts, k=k))
        put(f"Commons/btn_{stem}_off.png", CAPTIONED,
            lambda k: pill_button(w, h, color, label, icon, ts, dim=True, k=k))
    put("Commons/rate_1.png", CAPTIONED, lambda k: pill_button(196, 76, P.ORANGE, "RATE", "rate", k=k))
    put("Commons/quit_1.png", CAPTIONED, lambda k: pill_button(196, 76, P.RED, "QUIT", "exit", k=k))
    # The rate dialog scales its board by (1.2, 0.7); drawn so that it looks right after that.
    put("Commons/board.png", UI, rate_board)
    for name, (w, h, hh, hc) in geometry["panels"].items():
        put(f"Commons/panel_{name}.png", UI, lambda k: panel(w, h, hh, hc, k=k))
    for name, (w, h, icon) in geometry["chips"].items():
        put(f"Commons/chip_{name}.png", UI, lambda k: chip(w, h, icon, k=k))
    tw, th = geometry["timer"]
    put("Commons/timer_track.png", UI, lambda k: timer_track(tw + 10, th + 10, k=k))
    put("Commons/timer_fill.png", UI, lambda k: timer_fill(tw, th, k=k))
    put("Commons/icon_clock.png", UI, lambda k: badge_icon(48, P.ORANGE, "clock", 34, (7, 7), k))
    put("Commons/icon_trophy.png", UI, lambda k: badge_icon(52, P.hexrgb("#F5B914"), "top", 36, (8, 7), k))
    trw, trh = geometry["tray"]
    put("Commons/board_tray.png", UI, lambda k: tray(trw, trh, geometry["tray_origin"], geometry["pitch"], k=k),
        SMOOTH)
    for i, (top, bottom) in BG_SETS.items():
        put(f"Commons/bg{i}.png", UI,
            lambda k: patterned(2048, 768, top, bottom, i, pattern="dots" if i == 0 else "stripes", k=k), SMOOTH)
        put(f"Commons/overlay_bg{i}.png", UI,
            lambda k: patterned(trw, trh, P.shade(top, 1.1), P.shade(bottom, 0.9), i + 10, radius=26,
                                pattern="stripes" if i == 0 else "dots", k=k), SMOOTH)
    up = geometry["upright"]
    utw, uth = up["timer"]
    put("Commons/upright_timer_track.png", UI, lambda k: timer_track(utw + 10, uth + 10, k=k))
    put("Commons/upright_timer_fill.png", UI, lambda k: timer_fill(utw, uth, k=k))
    uw, uh = up["tray"]
    put("Commons/upright_tray.png", UI,
        lambda k: tray(uw, uh, up["tray_origin"], up["pitch"], cols=8, rows=14, k=k), SMOOTH)
    for i, (top, bottom) in BG_SETS.items():
        put(f"Commons/upright_bg{i}.png", UI,
            lambda k: patterned(*up["backdrop"], top, bottom, i, pattern="dots" if i == 0 else "stripes", k=k),
            SMOOTH)
        put(f"Commons/upright_overlay_bg{i}.png", UI,
            lambda k: patterned(uw, uh, P.shade(top, 1.1), P.shade(bottom, 0.9), i + 10, radius=26,
                                pattern="stripes" if i == 0 else "dots", k=k), SMOOTH)
    put("Commons/bg_sflash.png", UI, splash_bg, SMOOTH)
    put("Commons/bg_sflash_ray.png", UI, lambda k: P.polar_rays(400 * k, 18, (255, 244, 214), 130, 0), SPLASH_RAYS)
    put("Commons/logo_sflash.png",
        "generated by tools/assetgen/ui.py; contains Noto Color Emoji butterflies (Apache-2.0) and DejaVu Sans Bold letters",
        splash_logo, licence="ours + Apache-2.0")
    put("Tuvo/conect.png", UI, conect)
    P.save(app_icon(), os.path.join(res, "vorrel.png"))
    record("vorrel.png", "generated by tools/assetgen/ui.py; contains Noto Color Emoji penguins (Apache-2.0)", "ours + Apache-2.0")
    # The browser version's icons (its manifest names them); they stay out of the packed data.
    for rel, icon in (("Web/icon-192.png", app_icon(192)), ("Web/icon-512.png", app_icon(512)),
                      ("Web/icon-maskable-512.png", app_icon(512, content=0.72, full_bleed=True))):
        P.save(icon, os.path.join(res, rel))
        record(rel, "generated by tools/assetgen/ui.py; contains Noto Color Emoji penguins (Apache-2.0)",
               "ours + Apache-2.0")
    return out
