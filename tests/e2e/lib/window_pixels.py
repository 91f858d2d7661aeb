"""Pixels of a window captured with `xwd -silent -id ID >FILE`.

  python3 window_pixels.py white FILE X Y W H   the pure white pixels in the
                                                 rectangle, counted in
                                                 fractions of the window
                                                 (X Y W H from 0 to 1)
  python3 window_pixels.py png FILE OUT.png      the capture as a PNG
"""
import struct
import sys
import zlib


def read_xwd(path):
    data = open(path, "rb").read()
    fields = struct.unpack(">25I", data[:100])
    header_size, _, _, _, width, height = fields[:6]
    byte_order, bits_per_pixel, bytes_per_line = fields[7], fields[11], fields[12]
    red_mask, green_mask, blue_mask = fields[14:17]
    colours = fields[19]
    if bits_per_pixel != 32:
        sys.exit("window_pixels: only 32 bits a pixel are read, not %d" % bits_per_pixel)
    start = header_size + colours * 12
    order = "<" if byte_order == 0 else ">"

    def shift(mask):
        return (mask & -mask).bit_length() - 1

    shifts = [(mask, shift(mask)) for mask in (red_mask, green_mask, blue_mask)]
    rows = []
    for y in range(height):
        line = data[start + y * bytes_per_line: start + y * bytes_per_line + width * 4]
        values = struct.unpack(order + "%dI" % width, line)
        rows.append([tuple((v & m) >> s for m, s in shifts) for v in values])
    return width, height, rows


def main():
    command, path = sys.argv[1], sys.argv[2]
    width, height, rows = read_xwd(path)
    if command == "white":
        x, y, w, h = (float(v) for v in sys.argv[3:7])
        count = 0
        for row in rows[int(y * height): int((y + h) * height)]:
            for pixel in row[int(x * width): int((x + w) * width)]:
                count += pixel == (255, 255, 255)
        print(count)
    elif command == "png":
        raw = b"".join(b"\0" + bytes(c for pixel in row for c in pixel) for row in rows)
        def chunk(kind, body):
            return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body))
        png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0))
        png += chunk(b"IDAT", zlib.compress(raw)) + chunk(b"IEND", b"")
        open(sys.argv[3], "wb").write(png)


main()
