#!/usr/bin/env python3
"""Writes the web build's icon set from the game's icon drawn at 512 pixels (an 8-bit RGBA PNG),
with the standard library alone: icon-180/192/512.png and a maskable icon-maskable-512.png (the
icon inside the safe circle, on the page's colour)."""
import struct
import sys
import zlib


def read_png(path):
    data = open(path, "rb").read()
    assert data[:8] == b"\x89PNG\r\n\x1a\n", "not a PNG"
    at, idat, width, height = 8, b"", 0, 0
    while at < len(data):
        length, kind = struct.unpack(">I4s", data[at:at + 8])
        body = data[at + 8:at + 8 + length]
        if kind == b"IHDR":
            width, height, depth, colour, _, _, interlace = struct.unpack(">IIBBBBB", body)
            assert depth == 8 and colour == 6 and interlace == 0, "needs 8-bit RGBA, not interlaced"
        elif kind == b"IDAT":
            idat += body
        at += 12 + length
    raw = zlib.decompress(idat)
    stride = width * 4
    rows, prev = [], bytearray(stride)
    for y in range(height):
        kind = raw[y * (stride + 1)]
        line = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for x in range(stride):
            a = line[x - 4] if x >= 4 else 0
            b = prev[x]
            c = prev[x - 4] if x >= 4 else 0
            if kind == 1:
                line[x] = (line[x] + a) & 255
            elif kind == 2:
                line[x] = (line[x] + b) & 255
            elif kind == 3:
                line[x] = (line[x] + (a + b) // 2) & 255
            elif kind == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[x] = (line[x] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        rows.append(line)
        prev = line
    return width, height, rows


def write_png(path, width, height, pixels):
    raw = b"".join(b"\x00" + bytes(pixels[y * width * 4:(y + 1) * width * 4]) for y in range(height))

    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF)

    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)) +
                chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def scaled(src, size, inner, background):
    """The source resized to inner x inner (area average), centred on a size x size square."""
    width, height, rows = src
    out = bytearray(background * (size * size))
    offset = (size - inner) // 2
    for y in range(inner):
        y0, y1 = y * height / inner, (y + 1) * height / inner
        for x in range(inner):
            x0, x1 = x * width / inner, (x + 1) * width / inner
            acc, weight = [0.0] * 4, 0.0
            for sy in range(int(y0), min(height, int(y1 + 0.999))):
                wy = min(y1, sy + 1) - max(y0, sy)
                for sx in range(int(x0), min(width, int(x1 + 0.999))):
                    w = wy * (min(x1, sx + 1) - max(x0, sx))
                    if w <= 0:
                        continue
                    p = rows[sy][sx * 4:sx * 4 + 4]
                    alpha = p[3] / 255.0
                    for k in range(3):
                        acc[k] += p[k] * alpha * w
                    acc[3] += alpha * w
                    weight += w
            alpha = acc[3] / weight if weight else 0.0
            colour = [acc[k] / acc[3] if acc[3] else 0 for k in range(3)]
            at = ((y + offset) * size + x + offset) * 4
            bg = out[at:at + 4]
            a_bg = bg[3] / 255.0
            a = alpha + a_bg * (1 - alpha)
            for k in range(3):
                mix = (colour[k] * alpha + bg[k] * a_bg * (1 - alpha)) / a if a else 0
                out[at + k] = max(0, min(255, round(mix)))
            out[at + 3] = round(a * 255)
    return out


def main():
    source, folder = sys.argv[1], sys.argv[2]
    src = read_png(source)
    clear = bytes([0, 0, 0, 0])
    for size in (180, 192, 512):
        write_png(f"{folder}/icon-{size}.png", size, size, scaled(src, size, size, clear))
    # A maskable icon may be cut to any shape inside its middle 80%.
    write_png(f"{folder}/icon-maskable-512.png", 512, 512, scaled(src, 512, 400, bytes([0x2B, 0x2F, 0x4A, 255])))


if __name__ == "__main__":
    main()
