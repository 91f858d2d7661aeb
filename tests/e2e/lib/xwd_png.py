"""A window dump of the X server (xwd, 24 or 32 bits a pixel, TrueColor) as a
PNG, to look at what a player saw. Usage: xwd_png.py IN.xwd OUT.png"""
import struct
import sys
import zlib


def pixels(source):
    """The dump's width, height and its pixels as red, green, blue bytes,
    row by row."""
    data = open(source, "rb").read()
    fields = struct.unpack(">25I", data[:100])
    header_size, width, height = fields[0], fields[4], fields[5]
    byte_order, bits_per_pixel, bytes_per_line, ncolors = fields[7], fields[11], fields[12], fields[19]
    red_mask, green_mask, blue_mask = fields[14], fields[15], fields[16]
    if bits_per_pixel not in (24, 32):
        sys.exit(f"xwd_png: {bits_per_pixel} bits a pixel: not read")
    start = header_size + ncolors * 12
    step = bits_per_pixel // 8
    order = "little" if byte_order == 0 else "big"

    def shift(mask):
        return (mask & -mask).bit_length() - 1

    shifts = [shift(m) for m in (red_mask, green_mask, blue_mask)]
    rgb = bytearray()
    for y in range(height):
        line = data[start + y * bytes_per_line:start + y * bytes_per_line + width * step]
        for x in range(width):
            value = int.from_bytes(line[x * step:x * step + step], order)
            rgb += bytes((value >> s) & 0xFF for s in shifts)
    return width, height, bytes(rgb)


def main(source, target):
    width, height, rgb = pixels(source)
    rows = b"".join(b"\0" + rgb[y * width * 3:(y + 1) * width * 3] for y in range(height))

    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body))

    png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(rows, 6)) + chunk(b"IEND", b"")
    open(target, "wb").write(png)


if __name__ == "__main__":
    main(sys.argv[1], sys.argv[2])
