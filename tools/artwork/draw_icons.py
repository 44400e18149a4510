#!/usr/bin/python3
"""Draws the Tovi Rivi application icon: resources/appIcon.png (256 pixels, the
editor's own icon and the 256-pixel one of the desktop's icon theme) and
packaging/icons/tovi-rivi-16.png to -128.png (the icon theme's smaller sizes).

Usage:
    draw_icons.py                   write appIcon.png into resources/ and the
                                    smaller icons into packaging/icons/
    draw_icons.py --out DIR         write appIcon.png somewhere else
    draw_icons.py --icons DIR       write the smaller icons somewhere else

The icon is the Tovi emblem (the mark, a keyboard and a sound wave on an orange
disc, over "TOVI") on a light rounded square. The editor draws the same emblem
with JUCE paths at the window's scale (drawEmblem in src/pages/Artwork.cpp);
only the icons are bitmaps, because the systems take icons as pictures.

Everything is drawn with Pillow only (Debian: python3-pil), supersampled and
scaled down for antialiasing; running the script twice gives identical files.
"""

import argparse
import math
import os

from PIL import Image, ImageChops, ImageDraw, ImageFilter, ImageFont

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
DEFAULT_OUT = os.path.join(ROOT, "resources")
DEFAULT_ICONS = os.path.join(ROOT, "packaging", "icons")

LIBERATION = "/usr/share/fonts/truetype/liberation/"

ORANGE = (255, 110, 0)
ORANGE_LIGHT = (255, 124, 7)
ORANGE_DEEP = (232, 92, 0)
DARK = (58, 60, 64)
DARKER = (36, 38, 41)


def font(name, size):
    return ImageFont.truetype(LIBERATION + name + ".ttf", int(round(size)))


# ---------------------------------------------------------------------------
# Small drawing helpers
# ---------------------------------------------------------------------------

def lerp(a, b, t):
    return a + (b - a) * t


def lerp_colour(c1, c2, t):
    n = max(len(c1), len(c2))
    c1 = tuple(c1) + (255,) * (n - len(c1))
    c2 = tuple(c2) + (255,) * (n - len(c2))
    return tuple(int(round(lerp(a, b, t))) for a, b in zip(c1, c2))


def gradient(w, h, stops):
    """RGBA image of size w x h with a vertical linear gradient through stops
    [(t, colour), ...], t from 0 (top) to 1 (bottom)."""
    w, h = max(1, int(round(w))), max(1, int(round(h)))
    line = []
    for i in range(h):
        t = (i + 0.5) / h
        for j in range(len(stops) - 1):
            t0, c0 = stops[j]
            t1, c1 = stops[j + 1]
            if t <= t1 or j == len(stops) - 2:
                u = 0.0 if t1 == t0 else min(1.0, max(0.0, (t - t0) / (t1 - t0)))
                line.append(lerp_colour(c0, c1, u))
                break
    strip = Image.new("RGBA", (1, h))
    strip.putdata(line)
    return strip.resize((w, h), Image.NEAREST)


def shape_mask(size, draw_fn):
    mask = Image.new("L", size, 0)
    draw_fn(ImageDraw.Draw(mask))
    return mask


def composite_fill(img, mask, fill):
    """Lays fill (a colour or an RGBA image of img's size) over img where
    mask (L, img's size) is set."""
    if isinstance(fill, Image.Image):
        layer = fill.copy()
        alpha = ImageChops.multiply(layer.getchannel("A"), mask)
    else:
        fill = tuple(fill) + (255,) * (4 - len(fill))
        layer = Image.new("RGBA", img.size, fill[:3] + (255,))
        alpha = mask if fill[3] == 255 else mask.point(lambda v: v * fill[3] // 255)
    layer.putalpha(alpha)
    img.alpha_composite(layer)


def soft_shadow(img, mask, offset, blur, opacity, colour=(0, 0, 0)):
    """Casts a blurred shadow of mask (L, img's size) onto img."""
    shifted = ImageChops.offset(mask, int(round(offset[0])), int(round(offset[1])))
    if blur > 0:
        shifted = shifted.filter(ImageFilter.GaussianBlur(blur))
    composite_fill(img, shifted, tuple(colour) + (int(opacity * 255),))


def downsample(img, size):
    return img.resize(size, Image.LANCZOS)


def centred_tracked_text(draw, xy, text, fnt, fill, tracking):
    """Draws text with extra letter spacing, the run centred on x with its
    baseline at y."""
    widths = [fnt.getlength(ch) for ch in text]
    x, y = xy
    x -= (sum(widths) + tracking * (len(text) - 1)) / 2
    for ch, w in zip(text, widths):
        draw.text((x, y), ch, font=fnt, fill=fill, anchor="ls")
        x += w + tracking


def thick_polyline(draw, points, width, fill):
    draw.line(points, fill=fill, width=int(round(width)), joint="curve")
    r = width / 2.0
    for (x, y) in (points[0], points[-1]):
        draw.ellipse((x - r, y - r, x + r, y + r), fill=fill)


# ---------------------------------------------------------------------------
# The emblem
# ---------------------------------------------------------------------------

def draw_mark(img, cx, cy, r, ss):
    """The Tovi mark: an orange disc in a dark ring holding a stylised
    keyboard, with a sound wave rising from it."""
    d = ImageDraw.Draw(img)
    W, H = img.size
    ring = shape_mask((W, H), lambda m: m.ellipse((cx - r, cy - r, cx + r, cy + r), fill=255))
    soft_shadow(img, ring, (0, r * 0.03), r * 0.04, 0.35)
    composite_fill(img, ring, gradient(W, H, [(0, (74, 77, 82)), (1, (40, 42, 46))]))
    ri = r * 0.9
    disc = shape_mask((W, H), lambda m: m.ellipse((cx - ri, cy - ri, cx + ri, cy + ri), fill=255))
    top, bottom = (cy - ri) / H, (cy + ri) / H
    composite_fill(img, disc, gradient(W, H, [(0, ORANGE_LIGHT), (top, (255, 140, 30)), (bottom, ORANGE_DEEP), (1, ORANGE_DEEP)]))

    # Keys, clipped to the disc.
    keys = Image.new("RGBA", (W, H), (0, 0, 0, 0))
    kd = ImageDraw.Draw(keys)
    kt = cy + ri * 0.12
    n_white = 5
    span = ri * 2.2
    kx0 = cx - span / 2
    kw = span / n_white
    gap = ri * 0.035
    for i in range(n_white):
        kd.rounded_rectangle((kx0 + i * kw + gap / 2, kt, kx0 + (i + 1) * kw - gap / 2, cy + ri * 1.2), radius=ri * 0.05, fill=(255, 255, 255, 255))
    bw = kw * 0.56
    for edge in (1, 2, 4):
        ex = kx0 + edge * kw
        kd.rounded_rectangle((ex - bw / 2, kt - 1, ex + bw / 2, kt + ri * 0.5), radius=ri * 0.035, fill=DARKER + (255,))
    keys.putalpha(ImageChops.multiply(keys.getchannel("A"), disc))
    img.alpha_composite(keys)

    # Sound wave above the keys.
    pts = []
    x0, x1 = cx - ri * 0.72, cx + ri * 0.72
    base = cy - ri * 0.28
    for i in range(121):
        t = i / 120.0
        env = math.sin(t * math.pi) ** 1.6
        pts.append((lerp(x0, x1, t), base - math.cos((t - 0.5) * 2.5 * 2 * math.pi) * ri * 0.27 * env))
    thick_polyline(d, pts, ri * 0.085, (255, 255, 255, 255))


def draw_emblem(w=390, h=480, ss=4):
    """The emblem: the mark over "TOVI" and a short orange bar, on a
    transparent w x h picture."""
    W, H = w * ss, h * ss
    img = Image.new("RGBA", (W, H), (0, 0, 0, 0))
    r = 150 * ss
    cx, cy = W / 2, 172 * ss
    draw_mark(img, cx, cy, r, ss)
    d = ImageDraw.Draw(img)
    f = font("LiberationSans-Bold", 104 * ss)
    centred_tracked_text(d, (cx, 428 * ss), "TOVI", f, DARK + (255,), 16 * ss)
    d.rounded_rectangle((cx - 46 * ss, 446 * ss, cx + 46 * ss, 453 * ss), radius=3.5 * ss, fill=ORANGE + (255,))
    return downsample(img, (w, h))


# ---------------------------------------------------------------------------
# The application icon
# ---------------------------------------------------------------------------

# The icon is designed on a 256-pixel grid; every size of it is the same
# supersampled drawing scaled down once.
APP_ICON_DESIGN = 256
APP_ICON_NAME = "appIcon.png"               # 256 pixels, into resources/
APP_ICON_SIZES = (16, 32, 48, 64, 128)      # into packaging/icons/


def draw_app_icon_master(ss=4):
    """The emblem on a light rounded square with a soft shadow, drawn at ss
    times the design size."""
    S = APP_ICON_DESIGN * ss
    img = Image.new("RGBA", (S, S), (0, 0, 0, 0))
    pad = 8 * ss
    box = (pad, pad, S - pad, S - pad)
    m = shape_mask((S, S), lambda d: d.rounded_rectangle(box, radius=50 * ss, fill=255))
    soft_shadow(img, m, (0, 3 * ss), 4 * ss, 0.45)
    composite_fill(img, m, gradient(S, S, [(0, (247, 247, 248)), (1, (206, 208, 212))]))
    d = ImageDraw.Draw(img)
    d.rounded_rectangle(box, radius=50 * ss, outline=(160, 163, 168, 255), width=int(1.5 * ss))
    emblem = draw_emblem()
    eh = 200
    ew = int(round(emblem.width * eh / emblem.height))
    small = emblem.resize((ew * ss, eh * ss), Image.LANCZOS)
    img.alpha_composite(small, dest=((S - small.width) // 2, (S - small.height) // 2 + 2 * ss))
    return img


def save_icon(master, size, folder, name):
    downsample(master, (size, size)).save(os.path.join(folder, name), optimize=True)
    print("%-22s %dx%d RGBA" % (name, size, size))


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--out", default=DEFAULT_OUT, help="folder for appIcon.png (the editor's icon)")
    parser.add_argument("--icons", default=DEFAULT_ICONS, help="folder for the icon theme's smaller icons")
    args = parser.parse_args()

    master = draw_app_icon_master()
    os.makedirs(args.out, exist_ok=True)
    save_icon(master, APP_ICON_DESIGN, args.out, APP_ICON_NAME)
    os.makedirs(args.icons, exist_ok=True)
    for size in APP_ICON_SIZES:
        save_icon(master, size, args.icons, "tovi-rivi-%d.png" % size)


if __name__ == "__main__":
    main()
