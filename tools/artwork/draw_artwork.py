#!/usr/bin/python3
"""Draws every picture of the Tovi Rivi editor into resources/.

Usage:
    draw_artwork.py                 write all pictures into resources/ and the
                                    smaller application icons into packaging/icons/
    draw_artwork.py --out DIR       write the pictures somewhere else
    draw_artwork.py --icons DIR     write the application icons somewhere else
    draw_artwork.py --check P.png   also render a 980x680 page with the
                                    keyboard fitted as the editor does and the
                                    clickable rectangles outlined in red
    draw_artwork.py --zoom 2        scale factor of the check page

The editor itself draws the same shapes with JUCE paths at the window's scale
(src/pages/Artwork.cpp) and embeds none of these pictures: they are the reference
its drawing follows, and appIcon.png is the application's icon.

Everything is drawn with Pillow only, supersampled and scaled down for
antialiasing. The random streaks of the brushed metal use a fixed seed, so
running the script twice gives identical files.
"""

import argparse
import math
import os
import random

from PIL import Image, ImageChops, ImageDraw, ImageFilter, ImageFont

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
DEFAULT_OUT = os.path.join(ROOT, "resources")
DEFAULT_ICONS = os.path.join(ROOT, "packaging", "icons")

DEJAVU = "/usr/share/fonts/truetype/dejavu/"
LIBERATION = "/usr/share/fonts/truetype/liberation/"

ORANGE = (255, 110, 0)
ORANGE_LIGHT = (255, 124, 7)
ORANGE_DEEP = (232, 92, 0)
DARK = (58, 60, 64)
DARKER = (36, 38, 41)

SEED = 20240611


def font(name, size):
    folder = LIBERATION if name.startswith("Liberation") else DEJAVU
    return ImageFont.truetype(folder + name + ".ttf", int(round(size)))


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


def gradient(w, h, stops, vertical=True):
    """RGBA image of size w x h with a linear gradient through stops
    [(t, colour), ...], t from 0 (top/left) to 1 (bottom/right)."""
    w, h = max(1, int(round(w))), max(1, int(round(h)))
    n = h if vertical else w
    line = []
    for i in range(n):
        t = (i + 0.5) / n
        for j in range(len(stops) - 1):
            t0, c0 = stops[j]
            t1, c1 = stops[j + 1]
            if t <= t1 or j == len(stops) - 2:
                u = 0.0 if t1 == t0 else min(1.0, max(0.0, (t - t0) / (t1 - t0)))
                line.append(lerp_colour(c0, c1, u))
                break
    if vertical:
        strip = Image.new("RGBA", (1, h))
        strip.putdata(line)
        return strip.resize((w, h), Image.NEAREST)
    strip = Image.new("RGBA", (w, 1))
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


def place(img, gradient_img, box, mask_fn=None, radius=0):
    """Fills box (x0, y0, x1, y1) of img with gradient_img (sized to the box),
    clipped to a rounded rectangle or to mask_fn(draw, w, h)."""
    x0, y0, x1, y1 = [int(round(v)) for v in box]
    w, h = x1 - x0, y1 - y0
    if w <= 0 or h <= 0:
        return
    g = gradient_img.resize((w, h)) if gradient_img.size != (w, h) else gradient_img
    if mask_fn is None:
        mask = shape_mask((w, h), lambda d: d.rounded_rectangle((0, 0, w - 1, h - 1), radius=radius, fill=255))
    else:
        mask = shape_mask((w, h), lambda d: mask_fn(d, w, h))
    layer = g.copy()
    layer.putalpha(ImageChops.multiply(g.getchannel("A"), mask))
    img.alpha_composite(layer, dest=(x0, y0))


def soft_shadow(img, mask, offset, blur, opacity, colour=(0, 0, 0)):
    """Casts a blurred shadow of mask (L, img's size) onto img."""
    shifted = ImageChops.offset(mask, int(round(offset[0])), int(round(offset[1])))
    if blur > 0:
        shifted = shifted.filter(ImageFilter.GaussianBlur(blur))
    composite_fill(img, shifted, tuple(colour) + (int(opacity * 255),))


def downsample(img, size):
    return img.resize(size, Image.LANCZOS)


def tracked_text(draw, xy, text, fnt, fill, tracking=0.0, anchor="ms"):
    """Draws text with extra letter spacing; xy is the anchor point of the
    whole run (horizontal: 'l', 'm' or 'r' as first anchor letter)."""
    widths = [fnt.getlength(ch) for ch in text]
    total = sum(widths) + tracking * (len(text) - 1)
    x, y = xy
    if anchor[0] == "m":
        x -= total / 2
    elif anchor[0] == "r":
        x -= total
    for ch, w in zip(text, widths):
        draw.text((x, y), ch, font=fnt, fill=fill, anchor="l" + anchor[1])
        x += w + tracking
    return total


def thick_polyline(draw, points, width, fill):
    draw.line(points, fill=fill, width=int(round(width)), joint="curve")
    r = width / 2.0
    for (x, y) in (points[0], points[-1]):
        draw.ellipse((x - r, y - r, x + r, y + r), fill=fill)


# ---------------------------------------------------------------------------
# Background: brushed metal
# ---------------------------------------------------------------------------

def noise_layer(rng, w, h):
    return Image.frombytes("L", (w, h), rng.randbytes(w * h))


def draw_background(w=640, h=1536):
    rng = random.Random(SEED)

    # Horizontal brushing: independent rows of noise stretched sideways at a
    # few scales, so each row carries long and short streaks.
    streaks = None
    for cols, weight in ((640, 0.35), (160, 0.35), (40, 0.30)):
        layer = noise_layer(rng, cols, h).resize((w, h), Image.BICUBIC)
        if cols == 640:
            layer = layer.resize((w // 4, h), Image.BOX).resize((w, h), Image.BILINEAR)
        streaks = layer if streaks is None else Image.blend(streaks, layer, weight / (weight + 0.35))
    # Rows vary a little in overall brightness, like a real brushed sheet.
    row_tone = noise_layer(rng, 1, h).resize((1, h // 2), Image.BOX).resize((w, h), Image.BILINEAR)
    streaks = Image.blend(streaks, row_tone, 0.4)

    # Stretch contrast around mid grey, then keep it subtle.
    lo, hi = streaks.getextrema()
    mid = sum(streaks.resize((64, 64)).getdata()) / 4096.0
    spread = max(hi - mid, mid - lo, 1)
    amplitude = 13.0
    streaks = streaks.point(lambda v: int(round(128 + (v - mid) / spread * 128 * amplitude / 64)))

    base = gradient(w, h, [(0.0, (214, 216, 219)), (0.45, (200, 202, 205)), (1.0, (176, 178, 182))])
    base_l = base.convert("L")
    metal = ImageChops.add(base_l, streaks, 1.0, -128)

    # A faint broad sheen across the upper third.
    sheen = gradient(w, h, [(0.0, (0, 0, 0)), (0.18, (10, 10, 10)), (0.32, (0, 0, 0)), (1.0, (0, 0, 0))]).convert("L")
    metal = ImageChops.add(metal, sheen)

    r = metal.point(lambda v: max(0, v - 2))
    g = metal
    b = metal.point(lambda v: min(255, v + 3))
    return Image.merge("RGB", (r, g, b))


# ---------------------------------------------------------------------------
# Keyboard
# ---------------------------------------------------------------------------

KB_W, KB_H = 1200, 420
# The editor fits the picture into the page rectangle (51, 246, 862, 296),
# keeping proportions and centred.
FIT_X, FIT_Y, FIT_W, FIT_H = 51, 246, 862, 296
KB_SCALE = min(FIT_W / KB_W, FIT_H / KB_H)
KB_X0 = FIT_X + (FIT_W - KB_W * KB_SCALE) / 2
KB_Y0 = FIT_Y + (FIT_H - KB_H * KB_SCALE) / 2

# Clickable rectangles of the page (x, y, w, h).
WHITE_KEY_X = [130, 183, 234, 285, 336, 388, 440, 491, 542, 594, 645, 696, 747, 799]
WHITE_KEY_NUMBERS = [0, 2, 4, 5, 7, 9, 11, 12, 14, 16, 17, 19, 21, 23]
WHITE_FRONT_Y, WHITE_FRONT_W, WHITE_FRONT_H = 421, 40, 96
TOP_C_RECT = (850, 264, 40, 253)
BLACK_KEY_X = [162, 223, 314, 372, 431, 521, 582, 673, 732, 790]
BLACK_KEY_NUMBERS = [1, 3, 6, 8, 10, 13, 15, 18, 20, 22]
BLACK_Y, BLACK_W, BLACK_H = 257, 20, 159
BUTTON_X, BUTTON_W, BUTTON_H = 79, 32, 14
BUTTON_Y = [264, 299, 354, 409, 444, 499]  # OCT+, OCT-, modulation, pitch up, pitch down, sustain

KEY_TOP_PAGE_Y = 255.5      # back edge of the white keys
KEY_BOTTOM_PAGE_Y = 519.5   # front edge of the white keys


def page_to_pic(x, y):
    return ((x - KB_X0) / KB_SCALE, (y - KB_Y0) / KB_SCALE)


def page_rect_to_pic(x, y, w, h):
    x0, y0 = page_to_pic(x, y)
    x1, y1 = page_to_pic(x + w, y + h)
    return (x0, y0, x1, y1)


def page_rects():
    """All clickable rectangles: list of (name, (x, y, w, h))."""
    rects = []
    for n, x in zip(WHITE_KEY_NUMBERS, WHITE_KEY_X):
        rects.append(("key%d" % n, (x, WHITE_FRONT_Y, WHITE_FRONT_W, WHITE_FRONT_H)))
    rects.append(("key24", TOP_C_RECT))
    for n, x in zip(BLACK_KEY_NUMBERS, BLACK_KEY_X):
        rects.append(("key%d" % n, (x, BLACK_Y, BLACK_W, BLACK_H)))
    for name, y in zip(("octUp", "octDown", "mod", "pitchUp", "pitchDown", "sustain"), BUTTON_Y):
        rects.append((name, (BUTTON_X, y, BUTTON_W, BUTTON_H)))
    return rects


def white_key_bounds_page():
    """Left/right page x of each of the 15 white keys: from the midpoint of
    the gap before its rectangle to the midpoint of the gap after it."""
    lefts = WHITE_KEY_X + [TOP_C_RECT[0]]
    rights = [x + WHITE_FRONT_W for x in WHITE_KEY_X] + [TOP_C_RECT[0] + TOP_C_RECT[2]]
    gaps = [lefts[i + 1] - rights[i] for i in range(len(lefts) - 1)]
    mean_gap = sum(gaps) / len(gaps)
    edges = [lefts[0] - mean_gap / 2]
    edges += [(rights[i] + lefts[i + 1]) / 2 for i in range(len(lefts) - 1)]
    edges.append(rights[-1] + mean_gap / 2)
    return edges


def draw_button_symbol(d, kind, cx, cy, k, colour):
    if kind == "mod":
        pts = []
        for i in range(41):
            t = i / 40.0
            pts.append((cx + (t - 0.5) * 22 * k, cy - math.sin(t * 2 * math.pi) * 4.2 * k))
        d.line(pts, fill=colour, width=int(round(2.2 * k)), joint="curve")
    elif kind in ("up", "down"):
        s = 1 if kind == "up" else -1
        d.polygon([(cx - 6 * k, cy + 3.5 * k * s), (cx + 6 * k, cy + 3.5 * k * s), (cx, cy - 4.5 * k * s)], fill=colour)


def draw_keyboard(ss=3):
    W, H = KB_W * ss, KB_H * ss
    img = Image.new("RGBA", (W, H), (0, 0, 0, 0))
    d = ImageDraw.Draw(img)

    def S(v):
        return v * ss

    def SI(v):
        return max(1, int(round(v * ss)))

    edges = [page_to_pic(x, 0)[0] for x in white_key_bounds_page()]
    key_top = page_to_pic(0, KEY_TOP_PAGE_Y)[1]
    key_bottom = page_to_pic(0, KEY_BOTTOM_PAGE_Y)[1]
    bed_left, bed_right = edges[0] - 3, edges[-1] + 3
    bed_top, bed_bottom = key_top - 4, key_bottom + 4

    # Body: dark charcoal shell with a soft bevel.
    body_mask = shape_mask((W, H), lambda m: m.rounded_rectangle((S(2), S(2), W - S(2), H - S(3)), radius=S(22), fill=255))
    soft_shadow(img, body_mask, (0, S(2)), S(2), 0.55)
    composite_fill(img, body_mask, gradient(W, H, [(0, (64, 66, 71)), (0.04, (50, 52, 56)), (0.6, (40, 42, 46)), (1, (30, 31, 34))]))
    d.rounded_rectangle((S(2), S(2), W - S(2), H - S(3)), radius=S(22), outline=(20, 21, 23, 255), width=SI(1.5))
    d.rounded_rectangle((S(3.5), S(3.5), W - S(3.5), H - S(4.5)), radius=S(20.5), outline=(92, 95, 100, 120), width=SI(1))

    # Key bed: a black recess the keys sit in.
    bed_box = (S(bed_left), S(bed_top), S(bed_right), S(bed_bottom))
    d.rounded_rectangle(bed_box, radius=S(4), fill=(10, 10, 11, 255))
    d.line((S(bed_left + 3), S(bed_bottom) + S(0.5), S(bed_right - 3), S(bed_bottom) + S(0.5)), fill=(90, 93, 98, 200), width=SI(1))

    # White keys.
    keys_layer = Image.new("RGBA", (W, H), (0, 0, 0, 0))
    white_gap = 1.0
    for i in range(15):
        x0, x1 = edges[i] + white_gap, edges[i + 1] - white_gap
        box = (S(x0), S(key_top), S(x1), S(key_bottom))
        w, h = box[2] - box[0], box[3] - box[1]
        lip = 10.0 / (key_bottom - key_top)
        face = gradient(w, h, [
            (0.0, (212, 212, 208)),
            (0.06, (236, 236, 232)),
            (0.5, (250, 250, 247)),
            (1.0 - lip - 0.005, (244, 244, 240)),
            (1.0 - lip, (226, 226, 221)),
            (1.0, (196, 196, 190)),
        ])
        # Slight side shading so neighbouring keys read as separate pieces.
        side = gradient(w, h, [(0, (255, 255, 255, 70)), (0.08, (255, 255, 255, 0)), (0.9, (0, 0, 0, 0)), (1.0, (0, 0, 0, 28))], vertical=False)
        face.alpha_composite(side)
        place(keys_layer, face, box,
              mask_fn=lambda m, w, h: (m.rounded_rectangle((0, 0, w - 1, h - 1), radius=S(5), fill=255),
                                        m.rectangle((0, 0, w - 1, S(8)), fill=255)))
        kd = ImageDraw.Draw(keys_layer)
        # Front lip edge line.
        ly = box[3] - S(10)
        kd.line((box[0] + S(1), ly, box[2] - S(1), ly), fill=(255, 255, 255, 200), width=SI(1))
    img.alpha_composite(keys_layer)

    # Shadow of the back panel falling onto the keys.
    shade = gradient(W, S(16), [(0, (0, 0, 0, 110)), (1, (0, 0, 0, 0))])
    bed_clip = Image.new("RGBA", (W, H), (0, 0, 0, 0))
    bed_clip.alpha_composite(shade, dest=(0, int(S(key_top))))
    clip = shape_mask((W, H), lambda m: m.rectangle((S(edges[0]), S(key_top), S(edges[-1]), S(key_bottom)), fill=255))
    bed_clip.putalpha(ImageChops.multiply(bed_clip.getchannel("A"), clip))
    img.alpha_composite(bed_clip)

    # Black keys, each exactly under its rectangle.
    black_boxes = [page_rect_to_pic(x, BLACK_Y, BLACK_W, BLACK_H) for x in BLACK_KEY_X]
    bmask = shape_mask((W, H), lambda m: [m.rounded_rectangle((S(b[0]), S(b[1]), S(b[2]), S(b[3])), radius=S(3), fill=255) for b in black_boxes])
    soft_shadow(img, bmask, (S(3), S(6)), S(5), 0.45)
    soft_shadow(img, bmask, (S(1), S(2)), S(1.5), 0.35)
    for b in black_boxes:
        box = (S(b[0]), S(b[1]), S(b[2]), S(b[3]))
        w, h = box[2] - box[0], box[3] - box[1]
        place(img, gradient(w, h, [(0, (16, 16, 18)), (1, (8, 8, 9))]), box,
              mask_fn=lambda m, w, h: (m.rounded_rectangle((0, 0, w - 1, h - 1), radius=S(3), fill=255),
                                        m.rectangle((0, 0, w - 1, S(4)), fill=255)))
        inset, front = 3.2, 17.0
        top_box = (box[0] + S(inset), box[1], box[2] - S(inset), box[3] - S(front))
        tw, th = top_box[2] - top_box[0], top_box[3] - top_box[1]
        top = gradient(tw, th, [(0, (26, 26, 28)), (0.25, (48, 49, 52)), (0.85, (38, 39, 42)), (1, (58, 59, 63))])
        sheen = gradient(tw, th, [(0, (255, 255, 255, 0)), (0.3, (255, 255, 255, 22)), (0.55, (255, 255, 255, 0))], vertical=False)
        top.alpha_composite(sheen)
        place(img, top, top_box, radius=S(2))
        lip_box = (box[0] + S(1.6), box[3] - S(front) + S(1), box[2] - S(1.6), box[3] - S(1.2))
        lw, lh = lip_box[2] - lip_box[0], lip_box[3] - lip_box[1]
        place(img, gradient(lw, lh, [(0, (70, 71, 75)), (0.35, (40, 41, 44)), (1, (20, 20, 22))]), lip_box, radius=S(2))
        d.line((top_box[0] + S(0.8), top_box[1] + S(6), top_box[0] + S(0.8), top_box[3] - S(2)), fill=(255, 255, 255, 40), width=SI(1))

    # Left control column: six rubber buttons.
    panel_right = bed_left - 4
    labels = [("8va", None), ("8vb", None), (None, "mod"), (None, "up"), (None, "down"), ("Ped.", None)]
    captions = {0: "OCTAVE", 2: "MOD", 3: "PITCH", 5: "SUSTAIN"}
    label_font = font("DejaVuSans-Bold", S(10.5))
    caption_font = font("DejaVuSansCondensed-Bold", S(8.6))
    for i, y in enumerate(BUTTON_Y):
        b = page_rect_to_pic(BUTTON_X, y, BUTTON_W, BUTTON_H)
        box = (S(b[0]), S(b[1]), S(b[2]), S(b[3]))
        w, h = box[2] - box[0], box[3] - box[1]
        # Socket around the button.
        sock = (box[0] - S(2.2), box[1] - S(2.2), box[2] + S(2.2), box[3] + S(2.8))
        d.rounded_rectangle(sock, radius=S(6), fill=(18, 19, 21, 255))
        bm = shape_mask((W, H), lambda m: m.rounded_rectangle(box, radius=S(4.5), fill=255))
        soft_shadow(img, bm, (0, S(1.5)), S(1), 0.8)
        place(img, gradient(w, h, [(0, (98, 101, 107)), (0.12, (78, 81, 86)), (0.8, (60, 62, 67)), (1, (46, 48, 52))]), box, radius=S(4.5))
        d.rounded_rectangle(box, radius=S(4.5), outline=(22, 23, 25, 255), width=SI(1))
        cx, cy = (box[0] + box[2]) / 2, (box[1] + box[3]) / 2
        text, symbol = labels[i]
        ink = (226, 228, 230, 255)
        if text:
            d.text((cx, cy + S(0.3)), text, font=label_font, fill=ink, anchor="mm")
        else:
            draw_button_symbol(d, symbol, cx, cy, ss, ink)
        if i in captions:
            d.text((cx, box[1] - S(5.5)), captions[i], font=caption_font, fill=ORANGE + (255,), anchor="ms")
    # Bracket joining the paired octave and pitch buttons.
    for top_i, bot_i in ((0, 1), (3, 4)):
        t = page_rect_to_pic(BUTTON_X, BUTTON_Y[top_i], BUTTON_W, BUTTON_H)
        b = page_rect_to_pic(BUTTON_X, BUTTON_Y[bot_i], BUTTON_W, BUTTON_H)
        x = t[0] - 9
        d.line((S(x + 4), S((t[1] + t[3]) / 2), S(x), S((t[1] + t[3]) / 2), S(x), S((b[1] + b[3]) / 2), S(x + 4), S((b[1] + b[3]) / 2)),
               fill=(120, 123, 128, 255), width=SI(1.2), joint="curve")
    # Divider between the control column and the keys.
    d.line((S(panel_right), S(bed_top + 6), S(panel_right), S(bed_bottom - 6)), fill=(20, 21, 23, 255), width=SI(1.5))
    d.line((S(panel_right + 1.5), S(bed_top + 6), S(panel_right + 1.5), S(bed_bottom - 6)), fill=(78, 80, 85, 255), width=SI(1))

    # Name plates on the front rim.
    rim_y = (bed_bottom + KB_H - 3) / 2 + 5
    maker = font("LiberationSans-Bold", S(14))
    tracked_text(d, (S(bed_left + 6), S(rim_y)), "MOX", maker, (196, 198, 202, 255), tracking=S(2.5), anchor="ls")
    model = font("DejaVuSans-Bold", S(13))
    w = tracked_text(d, (S(bed_right - 6), S(rim_y)), "TOVI", model, ORANGE + (255,), tracking=S(4), anchor="rs")
    tracked_text(d, (S(bed_right - 6) - w - S(14), S(rim_y)), "25-KEY USB MIDI CONTROLLER", font("DejaVuSans", S(8.5)),
                 (146, 149, 154, 255), tracking=S(1.2), anchor="rs")
    d.rectangle((S(bed_right - 6) - w - S(8), S(rim_y - 9), S(bed_right - 6) - w - S(6.5), S(rim_y)), fill=(110, 113, 118, 255))

    return downsample(img, (KB_W, KB_H))


# ---------------------------------------------------------------------------
# Emblem and logo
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


def draw_emblem(w=390, h=480, ss=4, text_colour=DARK):
    W, H = w * ss, h * ss
    img = Image.new("RGBA", (W, H), (0, 0, 0, 0))
    r = 150 * ss
    cx, cy = W / 2, 172 * ss
    draw_mark(img, cx, cy, r, ss)
    d = ImageDraw.Draw(img)
    f = font("LiberationSans-Bold", 104 * ss)
    tracked_text(d, (cx, 428 * ss), "TOVI", f, text_colour + (255,), tracking=16 * ss, anchor="ms")
    d.rounded_rectangle((cx - 46 * ss, 446 * ss, cx + 46 * ss, 453 * ss), radius=3.5 * ss, fill=ORANGE + (255,))
    return downsample(img, (w, h))


def draw_logo(w=185, h=69, ss=6):
    W, H = w * ss, h * ss
    img = Image.new("RGBA", (W, H), (0, 0, 0, 0))
    d = ImageDraw.Draw(img)
    f = font("LiberationSans-Bold", 62 * ss)
    cap = 44.5 * ss                 # cap height of the font at this size
    base = (h / 2 + 22.25) * ss     # baseline that centres the caps vertically
    m_w = f.getlength("M")
    x_w = f.getlength("X")
    o_d = cap                       # the O is an orange ring as tall as the caps
    track = 7 * ss
    total = m_w + o_d + x_w + 2 * track
    x = (W - total) / 2
    d.text((x, base), "M", font=f, fill=DARK + (255,), anchor="ls")
    x += m_w + track
    oy = base - cap
    stroke = 10.5 * ss
    d.ellipse((x, oy, x + o_d, oy + o_d), fill=ORANGE + (255,))
    d.ellipse((x + stroke, oy + stroke, x + o_d - stroke, oy + o_d - stroke), fill=(0, 0, 0, 0))
    dot = 5 * ss
    ocx, ocy = x + o_d / 2, oy + o_d / 2
    d.ellipse((ocx - dot, ocy - dot, ocx + dot, ocy + dot), fill=DARK + (255,))
    x += o_d + track
    d.text((x, base), "X", font=f, fill=DARK + (255,), anchor="ls")
    return downsample(img, (w, h))


# The application icon is designed on a 256-pixel grid; every size of it is the
# same supersampled drawing scaled down once.
APP_ICON_DESIGN = 256
APP_ICON_SIZES = (16, 32, 48, 64, 128)     # besides the 256 in resources/


def draw_app_icon(size=256, ss=4):
    return downsample(draw_app_icon_master(ss), (size, size))


def draw_app_icon_master(ss=4):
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


# ---------------------------------------------------------------------------
# Controls
# ---------------------------------------------------------------------------

def draw_curve_graph(size=528):
    img = Image.new("RGB", (size, size), (255, 255, 255))
    d = ImageDraw.Draw(img)
    border = 3
    inner = size - 2 * border
    for i in range(1, 8):
        p = border + round(inner * i / 8)
        colour = (226, 228, 232) if i != 4 else (210, 213, 218)
        d.line((p, border, p, size - border - 1), fill=colour, width=1)
        d.line((border, p, size - border - 1, p), fill=colour, width=1)
    for i in range(1, 32):
        if i % 4:
            p = border + round(inner * i / 32)
            d.line((p, border, p, size - border - 1), fill=(243, 244, 246), width=1)
            d.line((border, p, size - border - 1, p), fill=(243, 244, 246), width=1)
    # Redraw the major lines over the minor ones.
    for i in range(1, 8):
        p = border + round(inner * i / 8)
        colour = (226, 228, 232) if i != 4 else (210, 213, 218)
        d.line((p, border, p, size - border - 1), fill=colour, width=1)
        d.line((border, p, size - border - 1, p), fill=colour, width=1)
    d.rectangle((0, 0, size - 1, size - 1), outline=ORANGE, width=border)
    return img


def draw_on_off_bar(w=620, h=58, ss=4):
    W, H = w * ss, h * ss
    img = Image.new("RGBA", (W, H), (0, 0, 0, 0))
    d = ImageDraw.Draw(img)
    cy = H / 2
    hs = 46 * ss
    hx1 = W - 3 * ss
    hx0 = hx1 - hs
    d.rectangle((0, cy - 1.5 * ss, hx0 + 2 * ss, cy + 1.5 * ss), fill=(0, 0, 0, 128))
    box = (hx0, cy - hs / 2, hx1, cy + hs / 2)
    m = shape_mask((W, H), lambda m: m.rounded_rectangle(box, radius=6 * ss, fill=255))
    soft_shadow(img, m, (0, 1.5 * ss), 2 * ss, 0.35)
    composite_fill(img, m, gradient(W, H, [(0, (0, 0, 0)), ((cy - hs / 2) / H, (46, 47, 50)), ((cy + hs / 2) / H, (8, 8, 9)), (1, (0, 0, 0))]))
    d.rounded_rectangle(box, radius=6 * ss, outline=(0, 0, 0, 255), width=ss)
    hcx = (hx0 + hx1) / 2
    a, hh = 11 * ss, 8 * ss
    d.polygon([(hcx - a, cy - 5 * ss), (hcx + a, cy - 5 * ss), (hcx, cy - 5 * ss - 2 * hh)], fill=(240, 240, 240, 255))
    d.polygon([(hcx - a, cy + 5 * ss), (hcx + a, cy + 5 * ss), (hcx, cy + 5 * ss + 2 * hh)], fill=(240, 240, 240, 255))
    return downsample(img, (w, h))


def tick_points(w, h, pad):
    return [(pad, h * 0.54), (w * 0.40, h - pad * 1.1), (w - pad, pad * 1.05)]


def draw_tick(w, h, stroke, pad, background=None, ss=8, outline=None):
    W, H = w * ss, h * ss
    img = Image.new("RGBA", (W, H), (background or (0, 0, 0)) + ((255,) if background else (0,)))
    d = ImageDraw.Draw(img)
    pts = [(x * ss, y * ss) for x, y in tick_points(w, h, pad)]
    if outline:
        thick_polyline(d, pts, (stroke + outline[1] * 2) * ss, outline[0])
    thick_polyline(d, pts, stroke * ss, ORANGE + (255,))
    out = downsample(img, (w, h))
    return out.convert("RGB") if background else out


def draw_transpose_arrows(w=56, h=379, ss=6):
    W, H = w * ss, h * ss
    img = Image.new("RGBA", (W, H), (0, 0, 0, 0))
    d = ImageDraw.Draw(img)
    page_top, page_h = 259, 263
    for page_y in (271, 306, 506):   # OCT+, OCT-, sustain
        y = (page_y - page_top) * h / page_h * ss
        half = 10 * ss
        shaft = 3.6 * ss
        tip = W - 3 * ss
        head = tip - 20 * ss
        d.rounded_rectangle((4 * ss, y - shaft, head + 2 * ss, y + shaft), radius=shaft, fill=ORANGE + (255,))
        d.polygon([(head, y - half), (tip, y), (head, y + half)], fill=ORANGE + (255,))
    return downsample(img, (w, h))


# ---------------------------------------------------------------------------
# Tab icons (40 x 40)
# ---------------------------------------------------------------------------

def icon_canvas(ss):
    return Image.new("RGBA", (40 * ss, 40 * ss), (0, 0, 0, 0))


def draw_tab_tovi(ss=8):
    img = icon_canvas(ss)
    d = ImageDraw.Draw(img)
    k = ss
    d.rounded_rectangle((2 * k, 9 * k, 38 * k, 32 * k), radius=3.5 * k, fill=DARK + (255,))
    d.rectangle((4.5 * k, 11.5 * k, 35.5 * k, 13.2 * k), fill=ORANGE + (255,))
    x0, x1, top, bot = 4.5 * k, 35.5 * k, 14.8 * k, 29.5 * k
    n = 7
    kw = (x1 - x0) / n
    for i in range(n):
        d.rounded_rectangle((x0 + i * kw + 0.5 * k, top, x0 + (i + 1) * kw - 0.5 * k, bot), radius=0.9 * k, fill=(250, 250, 250, 255))
    for e in (1, 2, 4, 5, 6):
        ex = x0 + e * kw
        d.rectangle((ex - kw * 0.3, top, ex + kw * 0.3, top + 8.6 * k), fill=DARKER + (255,))
    return downsample(img, (40, 40))


def draw_tab_velocity(ss=8):
    img = icon_canvas(ss)
    d = ImageDraw.Draw(img)
    k = ss
    d.rounded_rectangle((4 * k, 4 * k, 36 * k, 36 * k), radius=3 * k, fill=(250, 250, 250, 255))
    for f in (1 / 3, 2 / 3):
        p = 4 * k + 32 * k * f
        d.line((p, 6 * k, p, 34 * k), fill=(196, 198, 202, 255), width=k)
        d.line((6 * k, p, 34 * k, p), fill=(196, 198, 202, 255), width=k)
    d.rounded_rectangle((4 * k, 4 * k, 36 * k, 36 * k), radius=3 * k, outline=DARK + (255,), width=int(2.4 * k))
    pts = []
    for i in range(41):
        t = i / 40.0
        v = t ** 2.2
        pts.append(((8 + 24 * t) * k, (32 - 24 * v) * k))
    thick_polyline(d, pts, 3.2 * k, ORANGE + (255,))
    return downsample(img, (40, 40))


def draw_tab_assignments(ss=8):
    img = icon_canvas(ss)
    d = ImageDraw.Draw(img)
    k = ss
    cx, cy, r = 20 * k, 20.5 * k, 17 * k
    d.ellipse((cx - r, cy - r, cx + r, cy + r), fill=DARK + (255,))
    ri = 13.2 * k
    d.ellipse((cx - ri, cy - ri, cx + ri, cy + ri), fill=(28, 29, 32, 255))
    # Key notch at the top.
    d.rounded_rectangle((cx - 2.6 * k, cy - r - 0.5 * k, cx + 2.6 * k, cy - ri + 2.5 * k), radius=0.8 * k, fill=DARK + (255,))
    pr = 2.3 * k
    for ang in (180, 225, 270, 315, 360):
        a = math.radians(ang)
        # Pins sit on the lower half circle.
        px, py = cx + math.cos(a) * 8.6 * k, cy - 2.5 * k + abs(math.sin(a)) * 8.6 * k
        d.ellipse((px - pr, py - pr, px + pr, py + pr), fill=ORANGE + (255,))
    return downsample(img, (40, 40))


def draw_tab_sensitivity(ss=8):
    img = icon_canvas(ss)
    d = ImageDraw.Draw(img)
    k = ss
    cx, cy, r = 20 * k, 26 * k, 17 * k
    d.pieslice((cx - r, cy - r, cx + r, cy + r), 180, 360, fill=DARK + (255,))
    d.rounded_rectangle((cx - r, cy - 0.5 * k, cx + r, cy + 6 * k), radius=2 * k, fill=DARK + (255,))
    ri = 13 * k
    # Scale: grey, with the upper range in orange.
    d.arc((cx - ri, cy - ri, cx + ri, cy + ri), 185, 290, fill=(200, 202, 206, 255), width=int(3 * k))
    d.arc((cx - ri, cy - ri, cx + ri, cy + ri), 294, 355, fill=ORANGE + (255,), width=int(3 * k))
    a = math.radians(-40)
    tip = (cx + math.cos(a) * 11 * k, cy + math.sin(a) * 11 * k)
    d.line((cx, cy, tip[0], tip[1]), fill=(250, 250, 250, 255), width=int(2.4 * k))
    hub = 2.8 * k
    d.ellipse((cx - hub, cy - hub, cx + hub, cy + hub), fill=ORANGE + (255,))
    return downsample(img, (40, 40))


def draw_tab_timings(ss=8):
    img = icon_canvas(ss)
    d = ImageDraw.Draw(img)
    k = ss
    cx, cy, r = 20 * k, 22.5 * k, 15 * k
    d.rounded_rectangle((cx - 3.5 * k, 1.5 * k, cx + 3.5 * k, 5 * k), radius=1 * k, fill=DARK + (255,))
    d.rectangle((cx - 1.4 * k, 4 * k, cx + 1.4 * k, 8 * k), fill=DARK + (255,))
    a = math.radians(-45)
    bx, by = cx + math.cos(a) * (r + 1 * k), cy + math.sin(a) * (r + 1 * k)
    d.line((cx + math.cos(a) * r * 0.8, cy + math.sin(a) * r * 0.8, bx, by), fill=DARK + (255,), width=int(3 * k))
    d.ellipse((cx - r, cy - r, cx + r, cy + r), fill=DARK + (255,))
    ri = 12 * k
    d.ellipse((cx - ri, cy - ri, cx + ri, cy + ri), fill=(250, 250, 250, 255))
    for i in range(12):
        ang = math.radians(i * 30)
        r0 = 9.2 * k if i % 3 else 8 * k
        d.line((cx + math.sin(ang) * r0, cy - math.cos(ang) * r0, cx + math.sin(ang) * 10.6 * k, cy - math.cos(ang) * 10.6 * k),
               fill=(120, 122, 126, 255), width=int(1.2 * k))
    d.pieslice((cx - 10 * k, cy - 10 * k, cx + 10 * k, cy + 10 * k), -90, 10, fill=(255, 212, 172, 255))
    ang = math.radians(100)
    d.line((cx, cy, cx + math.sin(ang) * 10 * k, cy - math.cos(ang) * 10 * k), fill=ORANGE + (255,), width=int(2.4 * k))
    hub = 2 * k
    d.ellipse((cx - hub, cy - hub, cx + hub, cy + hub), fill=DARK + (255,))
    return downsample(img, (40, 40))


# ---------------------------------------------------------------------------
# Check page
# ---------------------------------------------------------------------------

def render_check_page(pictures, path, zoom=1):
    """A page as the editor shows it: background stretched, keyboard fitted
    into its rectangle, clickable rectangles outlined in red."""
    z = zoom
    page = pictures["background.png"].convert("RGBA").resize((980 * z, 680 * z), Image.BILINEAR)
    kb = pictures["keyboard.png"]
    kw = int(round(KB_W * KB_SCALE * z))
    kh = int(round(KB_H * KB_SCALE * z))
    page.alpha_composite(kb.resize((kw, kh), Image.LANCZOS), dest=(int(round(KB_X0 * z)), int(round(KB_Y0 * z))))
    arrows = pictures["transposeArrows.png"].resize((36 * z, 263 * z), Image.LANCZOS)
    page.alpha_composite(arrows, dest=(18 * z, 259 * z))
    d = ImageDraw.Draw(page)
    for _, (x, y, w, h) in page_rects():
        d.rectangle((x * z, y * z, (x + w) * z - 1, (y + h) * z - 1), outline=(255, 0, 0, 255), width=1)
    d.rectangle((FIT_X * z, FIT_Y * z, (FIT_X + FIT_W) * z - 1, (FIT_Y + FIT_H) * z - 1), outline=(0, 120, 255, 255), width=1)
    page.alpha_composite(pictures["logo.png"], dest=(770 * z, 20 * z))
    page.alpha_composite(pictures["emblem.png"].resize((130 * z, 160 * z), Image.LANCZOS), dest=(40 * z, 40 * z))
    tw = pictures["tickWhiteKey.png"]
    tb = pictures["tickBlackKey.png"]
    page.alpha_composite(tw.resize((40 * z, 40 * z), Image.LANCZOS), dest=(130 * z, 470 * z))
    page.alpha_composite(tb.resize((18 * z, 18 * z), Image.LANCZOS), dest=(163 * z, 390 * z))
    page.convert("RGB").save(path)


# ---------------------------------------------------------------------------

def draw_all():
    return {
        "background.png": draw_background(),
        "keyboard.png": draw_keyboard(),
        "emblem.png": draw_emblem(),
        "logo.png": draw_logo(),
        "curveGraph.png": draw_curve_graph(),
        "onOffBar.png": draw_on_off_bar(),
        "tickWhiteKey.png": draw_tick(50, 50, 7.5, 9, outline=((255, 255, 255, 200), 1.2)),
        "tickBlackKey.png": draw_tick(18, 18, 3.2, 3),
        "tickButton.png": draw_tick(23, 15, 2.6, 3.2, background=(214, 215, 217)),
        "transposeArrows.png": draw_transpose_arrows(),
        "tabTovi.png": draw_tab_tovi(),
        "tabVelocity.png": draw_tab_velocity(),
        "tabAssignments.png": draw_tab_assignments(),
        "tabSensitivity.png": draw_tab_sensitivity(),
        "tabTimings.png": draw_tab_timings(),
        "appIcon.png": draw_app_icon(),
    }


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--out", default=DEFAULT_OUT, help="folder to write the pictures into")
    parser.add_argument("--check", metavar="PNG", help="also write a composited check page")
    parser.add_argument("--zoom", type=int, default=1, help="scale of the check page")
    parser.add_argument("--icons", default=DEFAULT_ICONS, help="folder for the installed application icons")
    args = parser.parse_args()

    pictures = draw_all()
    os.makedirs(args.out, exist_ok=True)
    for name, picture in pictures.items():
        picture.save(os.path.join(args.out, name), optimize=True)
        print("%-22s %dx%d %s" % (name, picture.width, picture.height, picture.mode))
    # Not embedded in the editor: these go into the desktop's icon theme when installed.
    os.makedirs(args.icons, exist_ok=True)
    master = draw_app_icon_master()
    for size in APP_ICON_SIZES:
        name = "tovi-rivi-%d.png" % size
        downsample(master, (size, size)).save(os.path.join(args.icons, name), optimize=True)
        print("%-22s %dx%d RGBA" % (name, size, size))
    if args.check:
        render_check_page(pictures, args.check, args.zoom)
        print("check page:", args.check)


if __name__ == "__main__":
    main()
