"""The pure white pixels in a rectangle of a window dump (xwd), the rectangle
given in fractions of the window (X Y W H from 0 to 1): where the window's
notes are drawn. Usage: window_pixels.py IN.xwd X Y W H"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from xwd_png import pixels  # noqa: E402


def main(source, x, y, w, h):
    width, height, rgb = pixels(source)
    count = 0
    for row in range(int(y * height), int((y + h) * height)):
        for column in range(int(x * width), int((x + w) * width)):
            at = (row * width + column) * 3
            count += rgb[at:at + 3] == b"\xff\xff\xff"
    print(count)


if __name__ == "__main__":
    main(sys.argv[1], *(float(v) for v in sys.argv[2:6]))
