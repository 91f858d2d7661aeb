#!/usr/bin/env python3
"""Turns an X window dump (xwd -root, 24 or 32 bits a pixel) read from stdin
into a PNG written to the file named: the desktop kit's screenshots.
Usage: xwd -root -silent | python3 xwd_to_png.py OUT.png"""
import struct
import sys
import zlib


def main() -> int:
    data = sys.stdin.buffer.read()
    fields = struct.unpack(">25I", data[:100])
    header_size, width, height = fields[0], fields[4], fields[5]
    byte_order, bits_per_pixel, bytes_per_line = fields[7], fields[11], fields[12]
    red_mask, green_mask, blue_mask = fields[14], fields[15], fields[16]
    colours = fields[19]
    pixels = data[header_size + colours * 12:]
    step = bits_per_pixel // 8
    if step not in (3, 4):
        print(f"xwd_to_png: {bits_per_pixel} bits a pixel are not handled", file=sys.stderr)
        return 1
    order = "little" if byte_order == 0 else "big"

    def channel(value: int, mask: int) -> int:
        shift = (mask & -mask).bit_length() - 1
        return ((value & mask) >> shift) & 0xFF

    rows = bytearray()
    for y in range(height):
        rows.append(0)
        line = pixels[y * bytes_per_line:y * bytes_per_line + width * step]
        for x in range(0, width * step, step):
            value = int.from_bytes(line[x:x + step], order)
            rows += bytes((channel(value, red_mask), channel(value, green_mask), channel(value, blue_mask)))

    def chunk(kind: bytes, body: bytes) -> bytes:
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body))

    png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(bytes(rows), 6)) + chunk(b"IEND", b"")
    with open(sys.argv[1], "wb") as out:
        out.write(png)
    return 0


if __name__ == "__main__":
    sys.exit(main())
