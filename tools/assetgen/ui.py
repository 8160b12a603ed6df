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


def round_button(d, color, icon, disabled=False):
    pad = 5
    w, h = d + 2 * pad, d + 2 * pad + 4
    if disabled:
        color = GREY
    circle = P.mask_ellipse(w, h, (pad, pad, pad + d, pad + d))
    img = P.over(P.new(w, h), P.shadow(circle, offset=(0, 4), blur=3, opacity=120))
    img = P.over(img, P.fill(circle, P.shade(color, 0.72)))
    face = P.mask_ellipse(w, h, (pad + 3, pad + 2, pad + d - 3, pad + d - 4))
    img = P.over(img, P.fill(face, P.vgradient(w, h, P.shade(color, 1.28), P.shade(color, 0.95))))
    gloss = P.mask_ellipse(w, h, (pad + d * 0.2, pad + 5, pad + d * 0.8, pad + d * 0.42))
    g = P.fill(gloss, P.WHITE)
    g.putalpha(g.getchannel("A").point(lambda v: v * 60 // 255))
    img = P.over(img, g)
    size = int(d * 0.56)
    pict = icons.image(icon, size, color=(235, 235, 240) if disabled else P.WHITE,
                       shadow_color=P.shade(color, 0.5))
    P.paste_center(img, pict, w / 2, pad + (d - 2) / 2)
    return img


def pill_button(w, h, color, label, icon=None, text_size=None, dim=False):
    pad = 6
    iw, ih = w + 2 * pad, h + 2 * pad + 4
    if dim:
        color = GREY
    r = h // 2
    body = P.mask_rounded(iw, ih, r, (pad, pad, pad + w, pad + h))
    img = P.over(P.new(iw, ih), P.shadow(body, offset=(0, 4), blur=3, opacity=120))
    img = P.over(img, P.fill(body, P.shade(color, 0.7)))
    face = P.mask_rounded(iw, ih, r - 2, (pad + 2, pad + 2, pad + w - 2, pad + h - 5))
    img = P.over(img, P.fill(face, P.vgradient(iw, ih, P.shade(color, 1.3), P.shade(color, 0.97))))
    gloss = P.mask_rounded(iw, ih, r // 2, (pad + r * 0.6, pad + 5, pad + w - r * 0.6, pad + h * 0.42))
    g = P.fill(gloss, P.WHITE)
    g.putalpha(g.getchannel("A").point(lambda v: v * 55 // 255))
    img = P.over(img, g)
    ts = text_size or int(h * 0.4)
    text = P.text_image(label, ts, P.WHITE, outline=P.shade(color, 0.45), outline_width=2)
    isz = int(h * 0.5)
    total = text.width + ((isz + 8) if icon else 0)
    x = iw / 2 - total / 2
    cy = pad + (h - 3) / 2
    if icon:
        P.paste_center(img, icons.image(icon, isz, shadow_color=P.shade(color, 0.45)), x + isz / 2, cy)
        x += isz + 8
    P.paste_center(img, text, x + text.width / 2, cy)
    return img


def panel(w, h, header_h=0, header_color=None, radius=24, prescale=None):
    """A popup board: ivory, rounded, light border, soft shadow, optional coloured header band.
    prescale (sx, sy) draws it as it will look after the game scales it, then undoes the scale."""
    if prescale:
        fw, fh = int(round(w * prescale[0])), int(round(h * prescale[1]))
        img = panel(fw, fh, header_h, header_color, radius)
        return img.resize((w, h), Image.LANCZOS)
    pad = 14
    iw, ih = w + 2 * pad, h + 2 * pad
    box = (pad, pad, pad + w, pad + h)
    outer = P.mask_rounded(iw, ih, radius, box)
    img = P.over(P.new(iw, ih), P.shadow(outer, offset=(0, 6), blur=7, opacity=130))
    img = P.over(img, P.fill(outer, (255, 255, 255)))
    inner = P.mask_rounded(iw, ih, radius - 4, (pad + 4, pad + 4, pad + w - 4, pad + h - 4))
    img = P.over(img, P.fill(inner, P.vgradient(iw, ih, P.IVORY, P.IVORY_DEEP)))
    if header_h:
        band = P.mask_rounded(iw, ih, radius - 4, (pad + 4, pad + 4, pad + w - 4, pad + 4 + header_h + radius))
        cut = P.mask_draw(iw, ih, lambda d, s: d.rectangle((0, 0, iw * s, (pad + 4 + header_h) * s), fill=255))
        band = Image.composite(band, Image.new("L", band.size, 0), cut)
        img = P.over(img, P.fill(band, P.vgradient(iw, ih, P.shade(header_color, 1.15), P.shade(header_color, 0.85))))
    # A thin warm line just inside the border.
    ring = Image.composite(Image.new("L", inner.size, 0), inner, P.erode(inner, 2))
    line = P.fill(ring, P.TILE_EDGE)
    line.putalpha(line.getchannel("A").point(lambda v: v * 120 // 255))
    return P.over(img, line)


def chip(w, h, icon):
    """A dark translucent HUD pill with an icon on its left."""
    img = P.fill(P.mask_rounded(w, h, h // 2), (10, 20, 30))
    img.putalpha(img.getchannel("A").point(lambda v: v * 110 // 255))
    rim = P.mask_rounded(w, h, h // 2)
    ring = Image.composite(Image.new("L", rim.size, 0), rim, P.erode(rim, 2))
    r = P.fill(ring, P.WHITE)
    r.putalpha(r.getchannel("A").point(lambda v: v * 60 // 255))
    img = P.over(img, r)
    badge = P.mask_ellipse(w, h, (6, 6, h - 6, h - 6))
    img = P.over(img, P.fill(badge, P.ORANGE if icon != "shuffle" else P.CYAN))
    P.paste_center(img, icons.image(icon, int((h - 12) * 0.62)), h / 2, h / 2)
    return img


def patterned(w, h, top, bottom, seed, radius=0, pattern="dots", big_cells=False):
    """Gradient with a faint pattern (about 6% white), optionally with rounded corners."""
    img = P.vgradient(w, h, top, bottom)
    pat = Image.new("L", (w, h), 0)
    d = ImageDraw.Draw(pat)
    if pattern == "dots":
        step = 28
        for y in range(0, h + step, step):
            off = (y // step) % 2 * step // 2
            for x in range(-step, w + step, step):
                d.ellipse((x + off - 3, y - 3, x + off + 3, y + 3), fill=255)
    else:
        for x in range(-h, w + h, 22):
            d.line((x, h, x + h, 0), fill=255, width=6)
    layer = Image.new("RGBA", (w, h), (255, 255, 255, 0))
    layer.putalpha(pat.point(lambda v: v * 16 // 255))
    img = P.over(img, layer)
    # Soft light from the top centre so the middle of the screen is brightest.
    glow = Image.new("L", (w // 8, h // 8), 0)
    gd = ImageDraw.Draw(glow)
    gd.ellipse((w // 16 - w // 10, -h // 12, w // 16 + w // 10, h // 8), fill=70)
    glow = glow.filter(ImageFilter.GaussianBlur(h // 40)).resize((w, h), Image.BILINEAR)
    gl = Image.new("RGBA", (w, h), (255, 255, 255, 0))
    gl.putalpha(glow)
    img = P.over(img, gl)
    if radius:
        m = P.mask_rounded(w, h, radius)
        img.putalpha(m)
        ring = Image.composite(Image.new("L", m.size, 0), m, P.erode(m, 3))
        rim = P.fill(ring, P.WHITE)
        rim.putalpha(rim.getchannel("A").point(lambda v: v * 90 // 255))
        img = P.over(img, rim)
    return img


def tray(w, h, origin, pitch, cols=14, rows=8):
    """The board's tray: dark glass with faint slots under the interior cells, 14 x 8 as the board
    lies wide, 8 x 14 upright. `origin` is the centre of the bottom-left ring cell on screen
    (image pixels, y down); slots go right and up from it at `pitch`."""
    m = P.mask_rounded(w, h, 26)
    img = P.fill(m, (8, 16, 28))
    img.putalpha(img.getchannel("A").point(lambda v: v * 95 // 255))
    ring = Image.composite(Image.new("L", m.size, 0), m, P.erode(m, 2))
    r = P.fill(ring, P.WHITE)
    r.putalpha(r.getchannel("A").point(lambda v: v * 70 // 255))
    img = P.over(img, r)
    ox, oy = origin  # centre of cell (0, 0) in image pixels, y down
    slots = Image.new("L", (w, h), 0)
    sd = ImageDraw.Draw(slots)
    half = round(26 * pitch / 60)
    for cx in range(1, cols + 1):
        for cy in range(1, rows + 1):
            x, y = ox + cx * pitch - 3, oy - cy * pitch - 3
            sd.rounded_rectangle((x - half, y - half, x + half, y + half), radius=8, fill=255)
    s = Image.new("RGBA", (w, h), (255, 255, 255, 0))
    s.putalpha(slots.point(lambda v: v * 14 // 255))
    return P.over(img, s)


def timer_track(w, h):
    m = P.mask_rounded(w, h, h // 2)
    img = P.fill(m, (10, 18, 30))
    img.putalpha(img.getchannel("A").point(lambda v: v * 150 // 255))
    ring = Image.composite(Image.new("L", m.size, 0), m, P.erode(m, 2))
    r = P.fill(ring, P.WHITE)
    r.putalpha(r.getchannel("A").point(lambda v: v * 80 // 255))
    return P.over(img, r)


def timer_fill(w, h):
    # Red at the empty end, amber in the middle, green when full: the bar's tip shows the colour
    # of the time that is left.
    grad = P.hgradient(w, h, [(0, P.hexrgb("#E8453C")), (0.45, P.hexrgb("#FFB000")), (1, P.hexrgb("#4CD964"))])
    m = P.mask_rounded(w, h, h // 2)
    img = P.fill(m, grad)
    shine = P.mask_rounded(w, h, h // 4, (h // 3, 2, w - h // 3, h // 2))
    s = P.fill(shine, P.WHITE)
    s.putalpha(s.getchannel("A").point(lambda v: v * 90 // 255))
    return P.over(img, s)


def conect():
    """The connection line: white core, warm edge, soft glow; stretched along its height."""
    w, h = 16, 48
    img = P.new(w, h)
    for x in range(w):
        dx = abs(x + 0.5 - w / 2)
        if dx < 2.5:
            c, a = P.WHITE, 255
        elif dx < 5:
            c, a = P.mix(P.WHITE, P.hexrgb("#FFB000"), (dx - 2.5) / 2.5), 255
        else:
            c, a = P.ORANGE, int(200 * max(0.0, 1 - (dx - 5) / 3) ** 1.5)
        for y in range(h):
            img.putpixel((x, y), c + (a,))
    return img


def splash_bg():
    w, h = 512, 256
    img = Image.new("RGBA", (w, h))
    px = img.load()
    inner, outer = P.hexrgb("#FFB347"), P.hexrgb("#B2384E")
    for y in range(h):
        for x in range(w):
            r = math.hypot((x - w / 2) / (w / 2), (y - h / 2) / (h / 2) * 0.56) / 1.1
            px[x, y] = P.mix(inner, outer, min(1.0, r ** 0.9)) + (255,)
    return img


def splash_logo():
    w, h = 330, 160
    img = P.new(w, h)
    # Two tiles joined by a line above the word.
    b = tiles.block()
    for i, ch in enumerate(("\U0001F98B", "\U0001F98B")):
        x = 96 + i * 110
        img.alpha_composite(b, (x, 2))
        f = P.emoji(ch, 44)
        P.paste_center(img, f, x + 29, 2 + 29)
    line = P.mask_draw(w, h, lambda d, s: d.rounded_rectangle((160 * s, 28 * s, 206 * s, 34 * s), radius=3 * s, fill=255))
    img = P.over(img, P.fill(line, P.WHITE))
    word = P.text_image("Vorrel", 74, P.WHITE, outline=P.BROWN, outline_width=5, shadow_px=4)
    P.paste_center(img, word, w / 2, 112)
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


def rate_board():
    """The rate-or-quit dialog's board with five stars under its buttons. The dialog scales it by
    (1.2, 0.7), so it is drawn at the size it is seen and squeezed back."""
    w, h = 600, 392
    img = panel(w, h)
    star = icons.mask("rate", 44)
    for i in range(5):
        x = 14 + w / 2 + (i - 2) * 52 - 22
        img = P.over(img, P.shadow(star, offset=(0, 2), blur=1.5, opacity=90), (int(x), 14 + h - 76))
        img = P.over(img, P.fill(star, P.hexrgb("#FFB000")), (int(x), 14 + h - 78))
    return img.resize((round(img.width / 1.2), round(img.height / 0.7)), Image.LANCZOS)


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


def build(res, record, geometry):
    C = os.path.join(res, "Commons")
    out = []

    def put(img, rel, what):
        P.save(img, os.path.join(res, rel))
        record(rel, what, "ours")
        out.append(rel)

    for stem, (color, icon) in MENU.items():
        put(round_button(64, color, icon), f"Commons/btn_{stem}.png", "generated by tools/assetgen/ui.py")
        put(round_button(64, color, icon, disabled=True), f"Commons/btn_{stem}_off.png",
            "generated by tools/assetgen/ui.py")
    for stem, (w, h, color, label, icon, *size) in PILLS.items():
        ts = size[0] if size else None
        put(pill_button(w, h, color, label, icon, ts), f"Commons/btn_{stem}.png", CAPTIONED)
        put(pill_button(w, h, P.shade(color, 0.85), label, icon, ts), f"Commons/btn_{stem}_down.png", CAPTIONED)
        put(pill_button(w, h, color, label, icon, ts, dim=True), f"Commons/btn_{stem}_off.png", CAPTIONED)
    put(pill_button(196, 76, P.ORANGE, "RATE", "rate"), "Commons/rate_1.png", CAPTIONED)
    put(pill_button(196, 76, P.RED, "QUIT", "exit"), "Commons/quit_1.png", CAPTIONED)
    # The rate dialog scales its board by (1.2, 0.7); drawn so that it looks right after that.
    put(rate_board(), "Commons/board.png", "generated by tools/assetgen/ui.py")
    for name, (w, h, hh, hc) in geometry["panels"].items():
        put(panel(w, h, hh, hc), f"Commons/panel_{name}.png", "generated by tools/assetgen/ui.py")
    for name, (w, h, icon) in geometry["chips"].items():
        put(chip(w, h, icon), f"Commons/chip_{name}.png", "generated by tools/assetgen/ui.py")
    tw, th = geometry["timer"]
    put(timer_track(tw + 10, th + 10), "Commons/timer_track.png", "generated by tools/assetgen/ui.py")
    put(timer_fill(tw, th), "Commons/timer_fill.png", "generated by tools/assetgen/ui.py")
    clock = P.over(P.fill(P.mask_ellipse(48, 48), P.ORANGE), icons.image("clock", 34), (7, 7))
    put(clock, "Commons/icon_clock.png", "generated by tools/assetgen/ui.py")
    trophy = P.over(P.fill(P.mask_ellipse(52, 52), P.hexrgb("#F5B914")), icons.image("top", 36), (8, 7))
    put(trophy, "Commons/icon_trophy.png", "generated by tools/assetgen/ui.py")
    trw, trh = geometry["tray"]
    put(tray(trw, trh, geometry["tray_origin"], geometry["pitch"]), "Commons/board_tray.png",
        "generated by tools/assetgen/ui.py")
    for i, (top, bottom) in BG_SETS.items():
        put(patterned(2048, 768, top, bottom, i, pattern="dots" if i == 0 else "stripes"),
            f"Commons/bg{i}.png", "generated by tools/assetgen/ui.py")
        put(patterned(trw, trh, P.shade(top, 1.1), P.shade(bottom, 0.9), i + 10, radius=26,
                      pattern="stripes" if i == 0 else "dots"),
            f"Commons/overlay_bg{i}.png", "generated by tools/assetgen/ui.py")
    up = geometry["upright"]
    utw, uth = up["timer"]
    put(timer_track(utw + 10, uth + 10), "Commons/upright_timer_track.png", "generated by tools/assetgen/ui.py")
    put(timer_fill(utw, uth), "Commons/upright_timer_fill.png", "generated by tools/assetgen/ui.py")
    uw, uh = up["tray"]
    put(tray(uw, uh, up["tray_origin"], up["pitch"], cols=8, rows=14), "Commons/upright_tray.png",
        "generated by tools/assetgen/ui.py")
    for i, (top, bottom) in BG_SETS.items():
        put(patterned(*up["backdrop"], top, bottom, i, pattern="dots" if i == 0 else "stripes"),
            f"Commons/upright_bg{i}.png", "generated by tools/assetgen/ui.py")
        put(patterned(uw, uh, P.shade(top, 1.1), P.shade(bottom, 0.9), i + 10, radius=26,
                      pattern="stripes" if i == 0 else "dots"),
            f"Commons/upright_overlay_bg{i}.png", "generated by tools/assetgen/ui.py")
    put(splash_bg(), "Commons/bg_sflash.png", "generated by tools/assetgen/ui.py")
    put(P.polar_rays(400, 18, (255, 244, 214), 130, 0), "Commons/bg_sflash_ray.png",
        "generated by tools/assetgen/ui.py")
    put(splash_logo(), "Commons/logo_sflash.png",
        "generated by tools/assetgen/ui.py; contains Noto Color Emoji butterflies (Apache-2.0) and DejaVu Sans Bold letters")
    put(conect(), "Tuvo/conect.png", "generated by tools/assetgen/ui.py")
    P.save(app_icon(), os.path.join(res, "vorrel.png"))
    record("vorrel.png", "generated by tools/assetgen/ui.py; contains Noto Color Emoji penguins (Apache-2.0)", "ours + Apache-2.0")
    # The browser version's icons (its manifest names them); they stay out of the packed data.
    for rel, icon in (("Web/icon-192.png", app_icon(192)), ("Web/icon-512.png", app_icon(512)),
                      ("Web/icon-maskable-512.png", app_icon(512, content=0.72, full_bleed=True))):
        P.save(icon, os.path.join(res, rel))
        record(rel, "generated by tools/assetgen/ui.py; contains Noto Color Emoji penguins (Apache-2.0)",
               "ours + Apache-2.0")
    return out
