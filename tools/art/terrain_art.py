#!/usr/bin/env python3
"""Writes the terrain and background art of every visual theme: tileable ground and grass
textures (PNG), the grass cap and the parallax layers (SVG). Deterministic: the same
script always writes the same files. Run from the repository root:

    python3 tools/art/terrain_art.py
"""
import math
import os
import random
import struct
import zlib

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "content", "resources")

THEMES = {
    "Meadow": {
        "sky": ("#8ED1FC", "#D6F0FF"), "far": "#7FB77E", "near": "#5E9E5B",
        "ground": "#8B5E3C", "grass": "#6BCB77",
    },
    "Desert": {
        "sky": ("#FFCF8B", "#FFF1D6"), "far": "#E8B86D", "near": "#D49A4E",
        "ground": "#B9783F", "grass": "#C9A227",
    },
    "Snow": {
        "sky": ("#A9C7E8", "#EEF5FF"), "far": "#C9D6E8", "near": "#9FB4CF",
        "ground": "#6F7F96", "grass": "#F4F8FF",
    },
}


def rgb(hex_colour):
    h = hex_colour.lstrip("#")
    return tuple(int(h[i:i + 2], 16) for i in (0, 2, 4))


def hexc(c):
    return "#%02X%02X%02X" % tuple(max(0, min(255, int(round(v)))) for v in c)


def shade(hex_colour, f):
    """f < 1 darkens toward black, f > 1 lightens toward white."""
    c = rgb(hex_colour)
    if f < 1:
        return hexc(tuple(v * f for v in c))
    return hexc(tuple(v + (255 - v) * (f - 1) for v in c))


def write_png(path, width, height, pixels):
    """pixels: rows from the top, each a list of (r, g, b, a)."""
    raw = bytearray()
    for row in pixels:
        raw.append(0)
        for r, g, b, a in row:
            raw += bytes((r, g, b, a))

    def chunk(tag, data):
        c = struct.pack(">I", len(data)) + tag + data
        return c + struct.pack(">I", zlib.crc32(tag + data) & 0xFFFFFFFF)

    png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(bytes(raw), 9)) + chunk(b"IEND", b"")
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(png)


class TileNoise:
    """Value noise on a wrapping grid: seamless in both directions."""

    def __init__(self, rng, cells):
        self.cells = cells
        self.v = [[rng.random() for _ in range(cells)] for _ in range(cells)]

    def at(self, u, v):
        x, y = u * self.cells, v * self.cells
        x0, y0 = int(math.floor(x)), int(math.floor(y))
        fx, fy = x - x0, y - y0
        sx, sy = fx * fx * (3 - 2 * fx), fy * fy * (3 - 2 * fy)
        c = self.cells
        a = self.v[y0 % c][x0 % c]
        b = self.v[y0 % c][(x0 + 1) % c]
        d = self.v[(y0 + 1) % c][x0 % c]
        e = self.v[(y0 + 1) % c][(x0 + 1) % c]
        return (a * (1 - sx) + b * sx) * (1 - sy) + (d * (1 - sx) + e * sx) * sy


def ground_texture(name, theme, seed):
    size = 256
    rng = random.Random(seed)
    base = rgb(theme["ground"])
    dark = rgb(shade(theme["ground"], 0.84))
    light = rgb(shade(theme["ground"], 1.22))
    stone_shadow = rgb(shade(theme["ground"], 0.72))
    n1, n2 = TileNoise(rng, 6), TileNoise(rng, 13)
    stones = []
    for _ in range(34):
        stones.append((rng.random() * size, rng.random() * size, 5 + rng.random() * 9, 3 + rng.random() * 5))
    subs = ((0.25, 0.25), (0.75, 0.25), (0.25, 0.75), (0.75, 0.75))

    def mix(a, b, t):
        return tuple(a[i] + (b[i] - a[i]) * t for i in range(3))

    # Strata: darker patches where the noise is high, edges smoothed by 2 × 2 samples.
    img = []
    for y in range(size):
        row = []
        for x in range(size):
            hits = 0
            for sx, sy in subs:
                u, v = (x + sx) / size, (y + sy) / size
                if 0.65 * n1.at(u, v) + 0.35 * n2.at(u, v) > 0.58:
                    hits += 1
            row.append(mix(base, dark, hits / 4))
        img.append(row)
    # Pebbles, each a light face with its shadow on the lower rim; they wrap around the
    # edges so the tile has no seam.
    for cx, cy, rx, ry in stones:
        for y in range(int(cy - ry) - 1, int(cy + ry) + 2):
            for x in range(int(cx - rx) - 1, int(cx + rx) + 2):
                cover, shadowed = 0, 0
                for sx, sy in subs:
                    dx, dy = (x + sx - cx) / rx, (y + sy - cy) / ry
                    q = dx * dx + dy * dy
                    if q <= 1.0:
                        cover += 1
                        if q >= 0.6 and dy > 0:
                            shadowed += 1
                if cover:
                    px, py = x % size, y % size
                    stone = mix(light, stone_shadow, shadowed / cover)
                    img[py][px] = mix(img[py][px], stone, cover / 4)
    rows = [[(int(round(c[0])), int(round(c[1])), int(round(c[2])), 255) for c in row] for row in img]
    write_png(os.path.join(ROOT, "Terrain", name, "GroundTexture.png"), size, size, rows)


def grass_edge(x, width, seed):
    """Depth (0 at the surface, 1 at the strip's far edge) where the grass ends at column x."""
    t = x / width
    return 0.62 + 0.13 * math.sin(2 * math.pi * 9 * t + seed) + 0.06 * math.sin(2 * math.pi * 23 * t + 2 * seed)


def grass_texture(name, theme, seed):
    width, height = 256, 64
    body = rgb(theme["grass"])
    high = rgb(shade(theme["grass"], 1.35))
    low = rgb(shade(theme["grass"], 0.78))
    rows = []
    # The surface is at v = 0, which is the bottom row of the image as stored: the image
    # is written upside down so that the strip's top edge lies on the road.
    for r in range(height):
        depth = 1.0 - (r + 0.5) / height
        row = []
        for x in range(width):
            edge = grass_edge(x + 0.5, width, seed)
            px = 1.0 / height
            alpha = max(0.0, min(1.0, (edge - depth) / px + 0.5))
            if depth < 0.08:
                c = high
            elif depth > edge - 0.14:
                c = low
            else:
                c = body
            row.append((c[0], c[1], c[2], int(round(alpha * 255))))
        rows.append(row)
    write_png(os.path.join(ROOT, "Terrain", name, "GrassTexture.png"), width, height, rows)


def grass_cap(name, theme):
    body, high, low = theme["grass"], shade(theme["grass"], 1.35), shade(theme["grass"], 0.78)
    # 40 × 64 px; the pivot sits on the strip's surface at its end. The lip rounds over
    # the cliff edge and hangs a little down its face.
    svg = f"""<svg xmlns="http://www.w3.org/2000/svg" width="40" height="64" viewBox="0 0 40 64">
  <path d="M0 4 L18 4 C31 4 36 12 36 22 C36 34 30 44 22 52 C19 55 15 54 15 50 C15 45 14 40 8 41 L0 42 Z" fill="{low}"/>
  <path d="M0 4 L18 4 C30 4 34 11 34 20 C34 30 28 38 20 44 C17 46 14 45 13 41 C12 37 9 35 0 36 Z" fill="{body}"/>
  <path d="M0 4 L18 4 C28 4 33 9 34 15 C30 10 25 9 18 9 L0 9 Z" fill="{high}"/>
</svg>
"""
    path = os.path.join(ROOT, "Terrain", name, "GrassCap.svg")
    with open(path, "w") as f:
        f.write(svg)


def material(path, obj):
    import json
    with open(path, "w") as f:
        f.write(json.dumps(obj, indent=2) + "\n")


def ridge(rng, width, base, amps):
    """A periodic silhouette: sums of sines with whole periods over the width."""
    terms = [(k, a, rng.random() * 2 * math.pi) for k, a in amps]

    def y(x):
        return base + sum(a * math.sin(2 * math.pi * k * x / width + p) for k, a, p in terms)
    return y


def silhouette_path(y, width, height, step=8):
    # One step past both edges, so the rasteriser never softens the tile's sides.
    pts = [f"{x:.1f} {y(x):.1f}" for x in range(-step, width + step + 1, step)]
    return f"M{-step} {height} L" + " L".join(pts) + f" L{width + step} {height} Z"


def peaks_path(rng, width, height, base, count, amp):
    """Mountain peaks, periodic: the last valley meets the first at the edges."""
    xs = [width * i / count for i in range(count + 1)]
    pts, caps = [], []
    valleys = [base + rng.random() * amp * 0.25 for _ in range(count)]
    valleys.append(valleys[0])
    for i in range(count):
        x0, x1 = xs[i], xs[i + 1]
        px = x0 + (x1 - x0) * (0.35 + 0.3 * rng.random())
        py = base - amp * (0.55 + 0.45 * rng.random())
        pts += [(x0, valleys[i]), (px, py)]
        s = 0.22 + 0.08 * rng.random()
        lx, ly = px + (x0 - px) * s, py + (valleys[i] - py) * s
        rx, ry = px + (x1 - px) * s, py + (valleys[i + 1] - py) * s
        caps.append(f"M{lx:.1f} {ly:.1f} L{px:.1f} {py:.1f} L{rx:.1f} {ry:.1f} "
                    f"L{(px + rx) / 2:.1f} {ry - 6:.1f} L{px:.1f} {ly + 8:.1f} L{(lx + px) / 2:.1f} {ly - 4:.1f} Z")
    pts.append((width, valleys[-1]))
    pts = [(-8, valleys[0])] + pts + [(width + 8, valleys[-1])]
    d = f"M-8 {height} " + " ".join(f"L{x:.1f} {y:.1f}" for x, y in pts) + f" L{width + 8} {height} Z"
    return d, caps


def wrap_copies(x, width, margin):
    """The x positions at which to draw a shape so it wraps across the tile's edges."""
    out = [x]
    if x < margin:
        out.append(x + width)
    if x > width - margin:
        out.append(x - width)
    return out


def svg_file(path, width, height, body):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w") as f:
        f.write(f'<svg xmlns="http://www.w3.org/2000/svg" width="{width}" height="{height}" '
                f'viewBox="0 0 {width} {height}">\n{body}</svg>\n')


def sky(name, theme):
    top, bottom = theme["sky"]
    body = f"""  <defs><linearGradient id="g" x1="0" y1="0" x2="0" y2="1">
    <stop offset="0" stop-color="{top}"/><stop offset="0.75" stop-color="{bottom}"/><stop offset="1" stop-color="{bottom}"/>
  </linearGradient></defs>
  <rect x="-4" y="-4" width="40" height="264" fill="url(#g)"/>
"""
    svg_file(os.path.join(ROOT, "Backgrounds", name, "Sky.svg"), 32, 256, body)


def clouds(name, seed, colour, opacity):
    rng = random.Random(seed)
    w, h = 1600, 300
    parts = []
    for i in range(6):
        cx = (i + 0.2 + 0.6 * rng.random()) * w / 6
        cy = 60 + rng.random() * 150
        s = 0.6 + rng.random() * 0.7
        for x in wrap_copies(cx, w, 140):
            blobs = [(0, 0, 60), (-55, 12, 42), (55, 10, 46), (-20, -22, 44), (28, -18, 38)]
            for dx, dy, r in blobs:
                parts.append(f'  <circle cx="{x + dx * s:.1f}" cy="{cy + dy * s:.1f}" r="{r * s:.1f}"/>')
            parts.append(f'  <rect x="{x - 95 * s:.1f}" y="{cy:.1f}" width="{190 * s:.1f}" height="{40 * s:.1f}" rx="{20 * s:.1f}"/>')
    body = f'<g fill="{colour}" fill-opacity="{opacity}">\n' + "\n".join(parts) + "\n</g>\n"
    svg_file(os.path.join(ROOT, "Backgrounds", name, "Clouds.svg"), w, h, body)


def tree(x, ground_y, s, crown, crown_dark, trunk):
    return (f'  <rect x="{x - 5 * s:.1f}" y="{ground_y - 40 * s:.1f}" width="{10 * s:.1f}" height="{44 * s:.1f}" fill="{trunk}"/>\n'
            f'  <circle cx="{x:.1f}" cy="{ground_y - 58 * s:.1f}" r="{30 * s:.1f}" fill="{crown_dark}"/>\n'
            f'  <circle cx="{x - 6 * s:.1f}" cy="{ground_y - 63 * s:.1f}" r="{24 * s:.1f}" fill="{crown}"/>\n')


def pine(x, ground_y, s, body, snow):
    out = f'  <rect x="{x - 4 * s:.1f}" y="{ground_y - 20 * s:.1f}" width="{8 * s:.1f}" height="{24 * s:.1f}" fill="{shade(body, 0.7)}"/>\n'
    for i, (wd, top) in enumerate(((34, 70), (28, 95), (20, 118))):
        yb = ground_y - 14 * s - i * 26 * s
        apex = ground_y - top * s
        k = 0.38  # the snow covers the top of each tier
        sy = apex + (yb - apex) * k
        out += (f'  <path d="M{x - wd * s:.1f} {yb:.1f} L{x:.1f} {apex:.1f} L{x + wd * s:.1f} {yb:.1f} Z" fill="{body}"/>\n'
                f'  <path d="M{x - wd * s * k:.1f} {sy:.1f} L{x:.1f} {apex:.1f} L{x + wd * s * k:.1f} {sy:.1f} '
                f'L{x + wd * s * k * 0.4:.1f} {sy - 3 * s:.1f} L{x:.1f} {sy + 2 * s:.1f} L{x - wd * s * k * 0.4:.1f} {sy - 3 * s:.1f} Z" fill="{snow}"/>\n')
    return out


def cactus(x, ground_y, s, colour):
    c = colour
    return (f'  <rect x="{x - 9 * s:.1f}" y="{ground_y - 90 * s:.1f}" width="{18 * s:.1f}" height="{94 * s:.1f}" rx="{9 * s:.1f}" fill="{c}"/>\n'
            f'  <rect x="{x - 34 * s:.1f}" y="{ground_y - 62 * s:.1f}" width="{14 * s:.1f}" height="{34 * s:.1f}" rx="{7 * s:.1f}" fill="{c}"/>\n'
            f'  <rect x="{x - 34 * s:.1f}" y="{ground_y - 36 * s:.1f}" width="{30 * s:.1f}" height="{12 * s:.1f}" rx="{6 * s:.1f}" fill="{c}"/>\n'
            f'  <rect x="{x + 20 * s:.1f}" y="{ground_y - 74 * s:.1f}" width="{14 * s:.1f}" height="{30 * s:.1f}" rx="{7 * s:.1f}" fill="{c}"/>\n'
            f'  <rect x="{x + 4 * s:.1f}" y="{ground_y - 52 * s:.1f}" width="{30 * s:.1f}" height="{12 * s:.1f}" rx="{6 * s:.1f}" fill="{c}"/>\n')


def far_layer(name, theme, seed):
    rng = random.Random(seed)
    w, h = 1200, 400
    colour = theme["far"]
    if name == "Snow":
        d, caps = peaks_path(rng, w, h, 230, 5, 170)
        body = f'  <path d="{d}" fill="{colour}"/>\n'
        body += "".join(f'  <path d="{c}" fill="#F4F8FF"/>\n' for c in caps)
        y2 = ridge(rng, w, 300, [(3, 18), (7, 8)])
        body += f'  <path d="{silhouette_path(y2, w, h)}" fill="{shade(colour, 0.93)}"/>\n'
    elif name == "Desert":
        y = ridge(rng, w, 250, [(2, 40), (5, 18), (11, 5)])
        # A mesa on the horizon, well inside the tile, behind the first dunes.
        body = f'  <path d="M700 {y(700) + 40:.1f} L735 150 L860 150 L895 {y(895) + 40:.1f} Z" fill="{shade(colour, 0.9)}"/>\n'
        body += f'  <rect x="728" y="146" width="139" height="10" rx="3" fill="{shade(colour, 1.12)}"/>\n'
        body += f'  <path d="{silhouette_path(y, w, h)}" fill="{colour}"/>\n'
        y2 = ridge(rng, w, 310, [(3, 20), (8, 7)])
        body += f'  <path d="{silhouette_path(y2, w, h)}" fill="{shade(colour, 0.94)}"/>\n'
    else:
        y = ridge(rng, w, 240, [(2, 45), (5, 20), (9, 6)])
        body = f'  <path d="{silhouette_path(y, w, h)}" fill="{colour}"/>\n'
        y2 = ridge(rng, w, 300, [(3, 22), (7, 9)])
        body += f'  <path d="{silhouette_path(y2, w, h)}" fill="{shade(colour, 0.93)}"/>\n'
    svg_file(os.path.join(ROOT, "Backgrounds", name, "Far.svg"), w, h, body)


def near_layer(name, theme, seed):
    rng = random.Random(seed)
    w, h = 1000, 360
    colour = theme["near"]
    y = ridge(rng, w, 200, [(2, 36), (4, 18), (9, 6)])
    body = f'  <path d="{silhouette_path(y, w, h)}" fill="{colour}"/>\n'
    props = ""
    for i in range(7):
        x = (i + 0.15 + 0.7 * rng.random()) * w / 7
        s = 0.7 + 0.5 * rng.random()
        for px in wrap_copies(x, w, 50):
            gy = y(px % w) + 6
            if name == "Meadow":
                props += tree(px, gy, s, shade(colour, 0.86), shade(colour, 0.74), "#6B4A2E")
            elif name == "Snow":
                props += pine(px, gy, s, shade(colour, 0.72), "#F4F8FF")
            elif i % 2 == 0:
                props += cactus(px, gy, s * 0.8, shade(colour, 0.78))
    y2 = ridge(rng, w, 270, [(3, 16), (6, 8)])
    body = body + props + f'  <path d="{silhouette_path(y2, w, h)}" fill="{shade(colour, 0.9)}"/>\n'
    svg_file(os.path.join(ROOT, "Backgrounds", name, "Near.svg"), w, h, body)
    # The near layer's bottom colour, stretched below it so a deep pit never shows the sky.
    svg_file(os.path.join(ROOT, "Backgrounds", name, "Base.svg"), 16, 16,
             f'  <rect width="16" height="16" fill="{shade(colour, 0.9)}"/>\n')


def main():
    for i, (name, theme) in enumerate(THEMES.items()):
        ground_texture(name, theme, 100 + i)
        grass_texture(name, theme, 1.3 + i)
        grass_cap(name, theme)
        tdir = os.path.join(ROOT, "Terrain", name)
        material(os.path.join(tdir, "Ground.json"),
                 {"shader": "UnlitTextured", "texture": f"Terrain/{name}/GroundTexture", "textureRepeat": True})
        material(os.path.join(tdir, "PitFloor.json"),
                 {"shader": "UnlitTextured", "color": "#5A5F6E", "texture": f"Terrain/{name}/GroundTexture",
                  "textureRepeat": True})
        material(os.path.join(tdir, "Grass.json"),
                 {"shader": "UnlitTextured", "texture": f"Terrain/{name}/GrassTexture", "textureRepeat": True})
        sky(name, theme)
        clouds(name, 300 + i, "#FFFFFF", 0.85 if name != "Desert" else 0.55)
        far_layer(name, theme, 400 + i)
        near_layer(name, theme, 500 + i)
    material(os.path.join(ROOT, "Terrain", "Shadow.json"), {"shader": "VertexAlpha", "color": "#1E243070"})


if __name__ == "__main__":
    main()
