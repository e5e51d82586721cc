#!/usr/bin/env python3
"""Shows a picture the way players with the three strongest colour-vision deficiencies see it, and
tells which palette colours fall together for them.

  python3 tools/cvd/simulate.py SHOT.png OUT_PREFIX   writes OUT_PREFIX-{protanopia,deuteranopia,tritanopia}.png
  python3 tools/cvd/simulate.py --palette             prints each palette pair's distance under each

The simulation is the full-severity matrices of Machado, Oliveira and Fernandes (2009), applied to
linear RGB. Distances are CIEDE2000 in CIELAB (D65); pairs closer than 20 are hard
to tell apart, above all from memory, where no two colours are seen side by side.
Pure Python, no packages."""
import math, struct, sys, zlib

MATRICES = {
    'protanopia': ((0.152286, 1.052583, -0.204868),
                   (0.114503, 0.786281, 0.099216),
                   (-0.003882, -0.048116, 1.051998)),
    'deuteranopia': ((0.367322, 0.860646, -0.227968),
                     (0.280085, 0.672501, 0.047413),
                     (-0.011820, 0.042940, 0.968881)),
    'tritanopia': ((1.255528, -0.076749, -0.178779),
                   (-0.078411, 0.930809, 0.147602),
                   (0.004733, 0.691367, 0.303900)),
}
# The five colours as a piece's tint shows them (the component times 255, truncated).
PALETTE = {'red': (250, 90, 90), 'green': (72, 239, 156), 'blue': (49, 197, 250),
           'yellow': (250, 243, 34), 'purple': (177, 84, 250)}
CLOSE = 20.0


def to_linear(c):
    c /= 255.0
    return c / 12.92 if c <= 0.04045 else ((c + 0.055) / 1.055) ** 2.4


def to_srgb(c):
    c = min(1.0, max(0.0, c))
    c = c * 12.92 if c <= 0.0031308 else 1.055 * c ** (1 / 2.4) - 0.055
    return int(round(c * 255))


LINEAR = [to_linear(float(i)) for i in range(256)]


def simulate(rgb, matrix):
    lin = [LINEAR[v] for v in rgb]
    return tuple(to_srgb(sum(m * v for m, v in zip(row, lin))) for row in matrix)


def lab(rgb):
    r, g, b = (LINEAR[v] for v in rgb)
    x = (0.4124 * r + 0.3576 * g + 0.1805 * b) / 0.95047
    y = 0.2126 * r + 0.7152 * g + 0.0722 * b
    z = (0.0193 * r + 0.1192 * g + 0.9505 * b) / 1.08883
    f = lambda t: t ** (1 / 3) if t > 216 / 24389 else (24389 / 27 * t + 16) / 116
    fx, fy, fz = f(x), f(y), f(z)
    return 116 * fy - 16, 500 * (fx - fy), 200 * (fy - fz)


def ciede2000(c1, c2):
    (l1, a1, b1), (l2, a2, b2) = lab(c1), lab(c2)
    cb = (math.hypot(a1, b1) + math.hypot(a2, b2)) / 2
    g = 0.5 * (1 - math.sqrt(cb ** 7 / (cb ** 7 + 25 ** 7)))
    a1p, a2p = a1 * (1 + g), a2 * (1 + g)
    c1p, c2p = math.hypot(a1p, b1), math.hypot(a2p, b2)
    h1p = math.degrees(math.atan2(b1, a1p)) % 360
    h2p = math.degrees(math.atan2(b2, a2p)) % 360
    dl, dc = l2 - l1, c2p - c1p
    dh = 0 if c1p * c2p == 0 else (h2p - h1p + 180) % 360 - 180
    dH = 2 * math.sqrt(c1p * c2p) * math.sin(math.radians(dh / 2))
    lp, cp = (l1 + l2) / 2, (c1p + c2p) / 2
    if c1p * c2p == 0:
        hp = h1p + h2p
    elif abs(h1p - h2p) <= 180:
        hp = (h1p + h2p) / 2
    else:
        hp = (h1p + h2p + 360) / 2 % 360
    t = (1 - 0.17 * math.cos(math.radians(hp - 30)) + 0.24 * math.cos(math.radians(2 * hp))
         + 0.32 * math.cos(math.radians(3 * hp + 6)) - 0.20 * math.cos(math.radians(4 * hp - 63)))
    sl = 1 + 0.015 * (lp - 50) ** 2 / math.sqrt(20 + (lp - 50) ** 2)
    sc, sh = 1 + 0.045 * cp, 1 + 0.015 * cp * t
    rt = (-2 * math.sqrt(cp ** 7 / (cp ** 7 + 25 ** 7))
          * math.sin(math.radians(60 * math.exp(-((hp - 275) / 25) ** 2))))
    return math.sqrt((dl / sl) ** 2 + (dc / sc) ** 2 + (dH / sh) ** 2
                     + rt * (dc / sc) * (dH / sh))


def read_png(path):
    data = open(path, 'rb').read()
    if data[:8] != b'\x89PNG\r\n\x1a\n':
        sys.exit(f'{path}: not a PNG')
    pos, idat = 8, b''
    while pos < len(data):
        n, kind = struct.unpack('>I4s', data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + n]
        if kind == b'IHDR':
            w, h, depth, ctype, _, _, interlace = struct.unpack('>IIBBBBB', body)
            if depth != 8 or ctype not in (2, 6) or interlace:
                sys.exit(f'{path}: only 8-bit RGB or RGBA PNGs without interlacing')
            ch = 4 if ctype == 6 else 3
        elif kind == b'IDAT':
            idat += body
        pos += 12 + n
    raw, stride = zlib.decompress(idat), w * ch
    rows, prev = [], bytearray(stride)
    for y in range(h):
        f = raw[y * (stride + 1)]
        line = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            a = line[i - ch] if i >= ch else 0
            b, c = prev[i], (prev[i - ch] if i >= ch else 0)
            if f == 1:
                line[i] = (line[i] + a) & 255
            elif f == 2:
                line[i] = (line[i] + b) & 255
            elif f == 3:
                line[i] = (line[i] + (a + b) // 2) & 255
            elif f == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        rows.append(bytes(line))
        prev = line
    return w, h, ch, rows


def write_png(path, w, h, rows):
    raw = b''.join(b'\x00' + r for r in rows)
    chunk = lambda k, d: (struct.pack('>I', len(d)) + k + d
                          + struct.pack('>I', zlib.crc32(k + d) & 0xffffffff))
    with open(path, 'wb') as out:
        out.write(b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', struct.pack('>IIBBBBB', w, h, 8, 2, 0, 0, 0))
                  + chunk(b'IDAT', zlib.compress(raw, 6)) + chunk(b'IEND', b''))


def simulate_file(path, prefix):
    w, h, ch, rows = read_png(path)
    for name, matrix in MATRICES.items():
        cache, out = {}, []
        for row in rows:
            line = bytearray()
            for x in range(w):
                px = row[x * ch:x * ch + 3]
                if px not in cache:
                    cache[px] = bytes(simulate(px, matrix))
                line += cache[px]
            out.append(bytes(line))
        write_png(f'{prefix}-{name}.png', w, h, out)
        print(f'{prefix}-{name}.png')


def palette_report():
    names = list(PALETTE)
    for kind in ['normal'] + list(MATRICES):
        seen = {n: PALETTE[n] if kind == 'normal' else simulate(PALETTE[n], MATRICES[kind])
                for n in names}
        pairs = sorted((ciede2000(seen[a], seen[b]), a, b)
                       for i, a in enumerate(names) for b in names[i + 1:])
        close = [f'{a}/{b} {d:.1f}' for d, a, b in pairs if d < CLOSE]
        print(f'{kind:13s} closest: ' + ', '.join(f'{a}/{b} {d:.1f}' for d, a, b in pairs[:3]))
        print(f'{"":13s} fall together (< {CLOSE:g}): ' + (', '.join(close) or 'none'))


if __name__ == '__main__':
    if sys.argv[1:] == ['--palette']:
        palette_report()
    elif len(sys.argv) == 3:
        simulate_file(sys.argv[1], sys.argv[2])
    else:
        print(__doc__)
        sys.exit(2)
