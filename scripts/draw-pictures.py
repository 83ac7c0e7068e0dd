#!/usr/bin/python3
"""Draws Corvane's artwork: the Help and Back buttons, the logo, the banner,
the program icon and the desktop icons.

Run by hand after changing a drawing; the results are committed:

    apt-get install python3-pil fonts-liberation2
    /usr/bin/python3 scripts/draw-pictures.py

Every picture is drawn from the same few shapes, so the emblem looks the same
at every size. Shapes are drawn four times larger and scaled down, which
smooths their edges; the icon images with 2 and 16 colours are drawn at their
own size without smoothing, so that no in-between colours have to be mapped.
"""

import io
import math
import pathlib
import struct

from PIL import Image, ImageDraw, ImageFont

TOP = pathlib.Path(__file__).resolve().parent.parent
PICTURES = TOP / "ui" / "pictures"
ICONS = TOP / "packaging" / "icons" / "hicolor"
FONT_DIR = pathlib.Path("/usr/share/fonts/truetype/liberation2")
BOLD = FONT_DIR / "LiberationSans-Bold.ttf"
REGULAR = FONT_DIR / "LiberationSans-Regular.ttf"

SUPER = 4  # supersampling factor for smooth edges

# The emblem: four wings turning around a water drop, one colour each.
WING_COLOURS = [(0, 150, 200), (40, 170, 90), (240, 170, 0), (220, 60, 50)]
DROP_COLOUR = (0, 90, 170)
YELLOW_GROUND = (255, 250, 205)


def font(path, size):
    return ImageFont.truetype(str(path), size)


def wing(cx, cy, r, angle):
    """A wing: a leaf shape from the centre outwards, turned by angle."""
    points = []
    steps = 24
    for i in range(steps + 1):
        t = i / steps
        # Along the wing's axis from the centre to its tip, bulging to one
        # side more than the other, so the four wings seem to turn.
        along = t * r
        across = math.sin(math.pi * t) * r * 0.38
        points.append((along, across))
    for i in range(steps, -1, -1):
        t = i / steps
        along = t * r
        across = -math.sin(math.pi * t) ** 1.6 * r * 0.18
        points.append((along, across))
    c, s = math.cos(angle), math.sin(angle)
    return [(cx + x * c - y * s, cy + x * s + y * c) for x, y in points]


def draw_emblem(draw, cx, cy, r):
    """Four wings and a drop in the middle, centred on (cx, cy), radius r."""
    for i, colour in enumerate(WING_COLOURS):
        draw.polygon(wing(cx, cy, r, math.radians(-45 + 90 * i)), fill=colour)
    # The drop: a circle with a pointed top.
    d = r * 0.34
    draw.ellipse((cx - d, cy - d * 0.6, cx + d, cy + d * 1.4), fill="white")
    d2 = d * 0.72
    top = (cx, cy - d * 1.45)
    draw.polygon([top, (cx - d2 * 0.95, cy + d * 0.3), (cx + d2 * 0.95, cy + d * 0.3)],
                 fill=DROP_COLOUR)
    draw.ellipse((cx - d2, cy - d2 * 0.45, cx + d2, cy + d2 * 1.55), fill=DROP_COLOUR)


def supersampled(size, ground):
    w, h = size
    image = Image.new("RGB", (w * SUPER, h * SUPER), ground)
    return image, ImageDraw.Draw(image)


def finish(image, size):
    return image.resize(size, Image.LANCZOS)


def text_width(draw, text, f):
    left, _, right, _ = draw.textbbox((0, 0), text, font=f)
    return right - left


def button(word, size):
    """A picture button: the word in heavy black letters, the emblem at its
    top right, and a faint mirror image of the word below."""
    w, h = size
    image, draw = supersampled(size, "white")
    f = font(BOLD, 16 * SUPER)
    left, top, right, bottom = draw.textbbox((0, 0), word, font=f)
    x = 2 * SUPER - left
    baseline_top = 3 * SUPER - top
    draw.text((x, baseline_top), word, font=f, fill="black")
    # Thicken the strokes a little for a heavy face.
    draw.text((x + SUPER // 2, baseline_top), word, font=f, fill="black")

    # The reflection: the word flipped under its baseline, fading out.
    word_box = (0, 3 * SUPER, w * SUPER, 3 * SUPER + (bottom - top))
    word_image = image.crop(word_box)
    mirror = word_image.transpose(Image.FLIP_TOP_BOTTOM)
    fade = Image.linear_gradient("L").resize(mirror.size)
    fade = fade.point(lambda v: 255 - int((255 - v) * 0.22))
    white = Image.new("RGB", mirror.size, "white")
    reflection = Image.composite(white, mirror, fade)
    image.paste(reflection, (0, word_box[3] + SUPER // 2))

    draw_emblem(draw, (w - 6) * SUPER, 5.5 * SUPER, 5 * SUPER)
    return finish(image, size)


def logo(size=(75, 76)):
    w, h = size
    image, draw = supersampled(size, "white")
    draw_emblem(draw, w / 2 * SUPER, 29 * SUPER, 25 * SUPER)
    f = font(BOLD, 14 * SUPER)
    name = "Corvane"
    draw.text(((w * SUPER - text_width(draw, name, f)) / 2, 57 * SUPER), name, font=f,
              fill=DROP_COLOUR)
    return finish(image, size)


def banner(size=(440, 75)):
    """The emblem, the name and the department line on light yellow. The
    right end runs past the main window's edge, so it carries only the
    ground and a thin line."""
    w, h = size
    image, draw = supersampled(size, YELLOW_GROUND)
    draw_emblem(draw, 38 * SUPER, 37 * SUPER, 30 * SUPER)
    draw.text((80 * SUPER, 8 * SUPER), "Corvane", font=font(BOLD, 30 * SUPER), fill=DROP_COLOUR)
    draw.text((82 * SUPER, 46 * SUPER), "Water Treatment Engineering",
              font=font(REGULAR, 15 * SUPER), fill=(90, 70, 20))
    # A thin rule along the bottom, a touch of the wing colours at its start.
    draw.rectangle((0, (h - 4) * SUPER, w * SUPER, (h - 3) * SUPER), fill=(200, 180, 90))
    for i, colour in enumerate(WING_COLOURS):
        x = (80 + 16 * i) * SUPER
        draw.rectangle((x, (h - 5) * SUPER, x + 14 * SUPER, (h - 2) * SUPER), fill=colour)
    return finish(image, size)


# ---------------------------------------------------------------- the icon

# The standard 16-colour palette of the old icon formats.
VGA16 = [
    (0, 0, 0), (128, 0, 0), (0, 128, 0), (128, 128, 0),
    (0, 0, 128), (128, 0, 128), (0, 128, 128), (192, 192, 192),
    (128, 128, 128), (255, 0, 0), (0, 255, 0), (255, 255, 0),
    (0, 0, 255), (255, 0, 255), (0, 255, 255), (255, 255, 255),
]
BLACK, GREY, SILVER, CYAN, WHITE, TEAL = (0, 0, 0), (128, 128, 128), (192, 192, 192), \
    (0, 255, 255), (255, 255, 255), (0, 128, 128)


def window_in_perspective(draw, scale, colours=True):
    """A window seen from the left: its right edge further away, and so
    shorter. Coordinates are in a 32-unit square, times scale."""
    def p(points):
        return [(round(x * scale), round(y * scale)) for x, y in points]

    width = max(1, round(scale))
    # The far edge is 0.75 of the near edge's height.
    frame = [(3, 4), (25, 8), (25, 25), (3, 29)]
    shadow = [(x + 4, y + 2.5) for x, y in frame]
    title = [(3, 4), (25, 8), (25, 12), (3, 10)]
    text_lines = [[(7, 15), (21, 16.5)], [(7, 19), (17, 20)]]
    draw.polygon(p(shadow), fill=GREY if colours else BLACK)
    draw.polygon(p(frame), fill=WHITE)
    draw.polygon(p(title), fill=CYAN if colours else BLACK)
    for line in text_lines:
        draw.line(p(line), fill=TEAL if colours else BLACK, width=width)
    draw.line(p(frame + frame[:1]), fill=BLACK, width=width)
    draw.line(p(title[2:]), fill=BLACK, width=width)


def icon_rgba(size):
    """The icon in full colour with soft edges, on a transparent ground."""
    big = size * SUPER
    image = Image.new("RGBA", (big, big), (0, 0, 0, 0))
    window_in_perspective(ImageDraw.Draw(image), big / 32)
    return image.resize((size, size), Image.LANCZOS)


def icon_treatment_rgba(size):
    """Corvane Treatment's icon: Corvane's, with a badge of a curve over
    temperature at its lower right, so the two read apart in a menu."""
    big = size * SUPER
    image = Image.new("RGBA", (big, big), (0, 0, 0, 0))
    draw = ImageDraw.Draw(image)
    window_in_perspective(draw, big / 32)
    s = big / 32
    left, top, right, bottom = 15 * s, 15 * s, 31 * s, 31 * s
    draw.rounded_rectangle((left, top, right, bottom), radius=3 * s, fill="white",
                           outline=DROP_COLOUR, width=max(1, round(1.2 * s)))
    # A rising curve, and the point where the sample sits on it.
    points = []
    for i in range(13):
        t = i / 12
        points.append((left + (2.5 + 11 * t) * s, bottom - (3 + 9.5 * t ** 1.7) * s))
    draw.line(points, fill=WING_COLOURS[3], width=max(1, round(1.8 * s)), joint="curve")
    x, y = points[5]
    r = 1.7 * s
    draw.ellipse((x - r, y - r, x + r, y + r), fill=DROP_COLOUR)
    return image.resize((size, size), Image.LANCZOS)


def icon_paletted(size, colours):
    """The icon drawn at its own size with the colours of the palette only;
    returns the pixel indices and the transparency mask."""
    # Drawn on a ground of a colour the drawing never uses, so that the
    # pixels it covers are exactly those that differ from the ground.
    ground = (1, 2, 3)
    image = Image.new("RGB", (size, size), ground)
    window_in_perspective(ImageDraw.Draw(image), size / 32, colours=colours == 16)
    cover = [px != ground for px in image.getdata()]
    palette = VGA16 if colours == 16 else [BLACK, WHITE]
    pixels = [palette.index(min(palette, key=lambda c: sum((a - b) ** 2 for a, b in zip(c, px))))
              for px in image.getdata()]
    return pixels, cover, palette


def dib(size, colours):
    """One icon image as a device-independent bitmap: header, palette,
    colour bits (bottom-up) and the 1-bit AND mask."""
    pixels, cover, palette = icon_paletted(size, colours)
    bits = 1 if colours == 2 else 4
    header = struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, bits, 0, 0, 0, 0, colours, 0)
    table = b"".join(struct.pack("<BBBB", b, g, r, 0) for r, g, b in palette)
    table += b"\0\0\0\0" * (colours - len(palette))

    def rows(values, depth):
        stride = ((size * depth + 31) // 32) * 4
        out = b""
        for y in range(size - 1, -1, -1):
            row = 0
            for x in range(size):
                row = (row << depth) | values[y * size + x]
            row <<= stride * 8 - size * depth
            out += row.to_bytes(stride, "big")
        return out

    colour_bits = rows(pixels, bits)
    # Transparent where nothing is drawn: AND mask 1, colour 0 (black).
    and_mask = rows([0 if c else 1 for c in cover], 1)
    return header + table + colour_bits + and_mask


def write_ico(path, images):
    """An icon group; images are (size, colours)."""
    bodies = [dib(size, colours) for size, colours in images]
    out = struct.pack("<HHH", 0, 1, len(images))
    offset = 6 + 16 * len(images)
    for (size, colours), body in zip(images, bodies):
        bits = 1 if colours == 2 else 4
        out += struct.pack("<BBBBHHII", size, size, colours if colours < 256 else 0, 0, 1, bits,
                           len(body), offset)
        offset += len(body)
    path.write_bytes(out + b"".join(bodies))


def write_png_ico(path, draw, sizes):
    """An icon group of full-colour images, each drawn at its own size and
    stored as PNG, as Windows since Vista reads them."""
    images = [draw(size) for size in sizes]
    images[-1].save(path, format="ICO", sizes=[(s, s) for s in sizes],
                    append_images=images[:-1])


def save_gif_256(image, path):
    """GIF 89a with a full 256-entry colour table."""
    paletted = image.convert("P", palette=Image.ADAPTIVE, colors=256)
    palette = paletted.getpalette()[: 256 * 3]
    palette += [255] * (256 * 3 - len(palette))
    paletted.putpalette(palette)
    buffer = io.BytesIO()
    paletted.save(buffer, "GIF", optimize=False, comment=b"Corvane")
    data = buffer.getvalue()
    assert data[:6] == b"GIF89a" and data[10] & 0x87 == 0x87, "not a 256-colour GIF89a"
    path.write_bytes(data)


def main():
    save_gif_256(button("Help", (50, 27)), PICTURES / "help.gif")
    button("Back", (50, 26)).save(PICTURES / "back.jpg", "JPEG", quality=92)
    logo().save(PICTURES / "logo.jpg", "JPEG", quality=92)
    banner().save(PICTURES / "banner.jpg", "JPEG", quality=92)
    write_ico(PICTURES / "corvane.ico", [(32, 2), (32, 16), (16, 16)])
    write_png_ico(ICONS.parent / "corvane-treatment.ico", icon_treatment_rgba, (16, 32, 48, 256))
    for size in (16, 32, 48, 64, 128, 256):
        folder = ICONS / f"{size}x{size}" / "apps"
        folder.mkdir(parents=True, exist_ok=True)
        icon_rgba(size).save(folder / "corvane.png")
        icon_treatment_rgba(size).save(folder / "corvane-treatment.png")


if __name__ == "__main__":
    main()
