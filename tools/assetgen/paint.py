"""Drawing helpers shared by the image generators: supersampled shapes, gradients, shadows, text."""
import math
import os

from PIL import Image, ImageChops, ImageDraw, ImageFilter, ImageFont

SS = 4  # supersampling factor for smooth edges
# The picture sets: 1x where the game has always found them, the others mirrored under @2x/, @3x/.
SCALES = (1, 2, 3)


def at_scale(rel, k):
    """Where the k-times picture of resources/<rel> lives."""
    return rel if k == 1 else f"@{k}x/{rel}"

FONT_BOLD = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"
EMOJI_FONT = "/usr/share/fonts/truetype/noto/NotoColorEmoji.ttf"

IVORY = (255, 248, 231)
IVORY_DEEP = (243, 230, 200)
TILE_EDGE = (201, 180, 138)
SELECT = (255, 176, 0)
ORANGE = (255, 138, 61)
CYAN = (46, 196, 230)
RED = (217, 83, 79)
BROWN = (90, 46, 14)
WHITE = (255, 255, 255)


def hexrgb(text):
    text = text.lstrip("#")
    return tuple(int(text[i:i + 2], 16) for i in (0, 2, 4))


def mix(a, b, t):
    return tuple(int(round(a[i] + (b[i] - a[i]) * t)) for i in range(len(a)))


def shade(c, f):
    """f < 1 darkens, f > 1 lightens towards white."""
    if f <= 1:
        return tuple(int(round(v * f)) for v in c[:3])
    return mix(c[:3], WHITE, min(1.0, f - 1))


def font(size):
    return ImageFont.truetype(FONT_BOLD, size)


def new(w, h, color=(0, 0, 0, 0)):
    return Image.new("RGBA", (w, h), color)


def mask_rounded(w, h, r, box=None):
    """Anti-aliased rounded-rectangle mask of size w x h (box = x0, y0, x1, y1 inside it)."""
    big = Image.new("L", (w * SS, h * SS), 0)
    x0, y0, x1, y1 = box if box else (0, 0, w, h)
    ImageDraw.Draw(big).rounded_rectangle(
        (x0 * SS, y0 * SS, x1 * SS - 1, y1 * SS - 1), radius=r * SS, fill=255)
    return big.resize((w, h), Image.LANCZOS)


def mask_ellipse(w, h, box=None):
    big = Image.new("L", (w * SS, h * SS), 0)
    x0, y0, x1, y1 = box if box else (0, 0, w, h)
    ImageDraw.Draw(big).ellipse((x0 * SS, y0 * SS, x1 * SS - 1, y1 * SS - 1), fill=255)
    return big.resize((w, h), Image.LANCZOS)


def mask_draw(w, h, fn, k=1):
    """Mask drawn by fn(draw, s) at SS times the size; s scales design coordinates to the mask's
    pixels, which are k a unit (w and h are in design units)."""
    big = Image.new("L", (w * k * SS, h * k * SS), 0)
    fn(ImageDraw.Draw(big), SS * k)
    return big.resize((w * k, h * k), Image.LANCZOS)


def vgradient(w, h, top, bottom):
    col = Image.new("RGBA", (1, h))
    for y in range(h):
        t = y / max(1, h - 1)
        col.putpixel((0, y), mix(top, bottom, t) + (255,))
    return col.resize((w, h), Image.NEAREST)


def hgradient(w, h, stops):
    """stops: list of (t, rgb) with t from 0 to 1, left to right."""
    row = Image.new("RGBA", (w, 1))
    for x in range(w):
        t = x / max(1, w - 1)
        for i in range(len(stops) - 1):
            t0, c0 = stops[i]
            t1, c1 = stops[i + 1]
            if t <= t1 or i == len(stops) - 2:
                u = 0 if t1 == t0 else max(0.0, min(1.0, (t - t0) / (t1 - t0)))
                row.putpixel((x, 0), mix(c0, c1, u) + (255,))
                break
    return row.resize((w, h), Image.NEAREST)


def fill(mask, paint):
    """paint (an RGBA image or a colour) cut out by mask."""
    w, h = mask.size
    if not isinstance(paint, Image.Image):
        paint = Image.new("RGBA", (w, h), tuple(paint[:3]) + (255,))
    out = paint.copy()
    alpha = ImageChops.multiply(out.getchannel("A"), mask)
    out.putalpha(alpha)
    return out


def shadow(mask, offset=(0, 4), blur=6, opacity=110, color=(0, 0, 0)):
    w, h = mask.size
    m = mask.point(lambda v: v * opacity // 255)
    s = Image.new("RGBA", (w, h), color + (0,))
    shifted = Image.new("L", (w, h), 0)
    shifted.paste(m, offset)
    s.putalpha(shifted.filter(ImageFilter.GaussianBlur(blur)))
    return s


def over(base, layer, at=(0, 0)):
    base.alpha_composite(layer, at)
    return base


def erode(mask, px):
    """Shrinks a mask by px; outside the image counts as empty, so edges shrink too."""
    if px <= 0:
        return mask
    pad = px + 1
    big = Image.new("L", (mask.width + 2 * pad, mask.height + 2 * pad), 0)
    big.paste(mask, (pad, pad))
    big = big.filter(ImageFilter.MinFilter(px * 2 + 1))
    return big.crop((pad, pad, pad + mask.width, pad + mask.height))


def dilate(mask, px):
    return mask.filter(ImageFilter.MaxFilter(px * 2 + 1)) if px > 0 else mask


def text_image(text, size, color, outline=None, outline_width=0, shadow_px=0, k=1):
    """Tight RGBA image of one line of bold text, optionally outlined and with a drop shadow; the
    sizes are in design units, drawn at k pixels a unit (the image is only about k times as large:
    glyphs do not scale exactly, so centre it rather than place it by its corner)."""
    size, outline_width, shadow_px = size * k, outline_width * k, shadow_px * k
    f = font(size)
    pad = outline_width + shadow_px + 2 * k
    l, t, r, b = f.getbbox(text, stroke_width=outline_width)
    w, h = r - l + 2 * pad, b - t + 2 * pad
    img = new(w, h)
    d = ImageDraw.Draw(img)
    pos = (pad - l, pad - t)
    if shadow_px:
        d.text((pos[0], pos[1] + shadow_px), text, font=f, fill=(0, 0, 0, 90),
               stroke_width=outline_width, stroke_fill=(0, 0, 0, 90))
    d.text(pos, text, font=f, fill=tuple(color[:3]) + (255,),
           stroke_width=outline_width,
           stroke_fill=(tuple(outline[:3]) + (255,)) if outline else None)
    return img


def paste_center(base, img, cx, cy):
    base.alpha_composite(img, (int(round(cx - img.width / 2)), int(round(cy - img.height / 2))))


def emoji_bitmap(char):
    """A colour emoji at the font's own bitmap size (136 pixels), cropped to its picture."""
    f = ImageFont.truetype(EMOJI_FONT, 109)
    g = new(160, 160)
    ImageDraw.Draw(g).text((8, 8), char, font=f, embedded_color=True)
    return g.crop(g.getbbox())


def fit(img, size):
    """img scaled so its larger side is `size` pixels."""
    s = size / max(img.size)
    return img.resize((max(1, round(img.width * s)), max(1, round(img.height * s))), Image.LANCZOS)


def emoji(char, size):
    """A colour emoji scaled so its larger side is `size` pixels."""
    return fit(emoji_bitmap(char), size)


def save(img, path):
    """PNG without time or text chunks, so equal pictures give equal files."""
    os.makedirs(os.path.dirname(path), exist_ok=True)
    img.save(path, format="PNG", optimize=True)


def polar_rays(size, count, color, inner_alpha, outer_alpha):
    """A sunburst of `count` wedges fading from the centre outwards, `size` pixels a side (every
    pixel is sampled at its centre, so k times the size is the same picture k times as fine)."""
    n = size * 4
    wedge = Image.new("L", (n, n), 0)
    d = ImageDraw.Draw(wedge)
    c = n / 2
    for i in range(count):
        a0 = 2 * math.pi * i / count
        a1 = a0 + math.pi / count
        d.polygon([(c, c), (c + n * math.cos(a0), c + n * math.sin(a0)),
                   (c + n * math.cos(a1), c + n * math.sin(a1))], fill=255)
    wedge = wedge.resize((size, size), Image.LANCZOS)
    radial = Image.new("L", (size, size), 0)
    px = radial.load()
    for y in range(size):
        for x in range(size):
            r = math.hypot(x - size / 2 + 0.5, y - size / 2 + 0.5) / (size / 2)
            t = max(0.0, 1.0 - r)
            px[x, y] = int(outer_alpha + (inner_alpha - outer_alpha) * (t ** 0.8)) if r < 1 else 0
    alpha = ImageChops.multiply(wedge, radial)
    img = Image.new("RGBA", (size, size), color + (0,))
    img.putalpha(alpha)
    return img
