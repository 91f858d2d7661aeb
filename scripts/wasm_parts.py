#!/usr/bin/env python3
"""What a wasm holds: each section's bytes, the code's bytes by part, and
the largest functions, by the names of its name section (a build with
--profiling-funcs; scripts/wasm-parts.sh makes one).

    python3 scripts/wasm_parts.py FILE.wasm [LARGEST]
    python3 scripts/wasm_parts.py --no-streams FILE.symbols

The second form checks the page's program links none of the C++ streams,
locales and scanf (one of them anywhere adds tens of kilobytes to the
download), by the symbol map its link writes (--emit-symbol-map: a line
"index:name" for each function); it names those it finds and fails.

"gzip alone" is a part's bytes compressed by themselves: a guide to what the
part costs the download, not a share of the whole file's gzip."""
import collections
import gzip
import os
import re
import sys

SECTIONS = {1: 'type', 2: 'import', 3: 'function', 4: 'table', 5: 'memory', 6: 'global', 7: 'export',
            8: 'start', 9: 'element', 10: 'code', 11: 'data', 12: 'data count'}

# The parts, the first whose pattern a function's name matches.
PARTS = [
    ('C++ streams, locales, scanf', re.compile(
        r'std::__2::(basic_[io]?(?:f|string)?stream|basic_ios|basic_streambuf|basic_filebuf|basic_stringbuf|ios_base|'
        r'locale|ctype|codecvt|num_get|num_put|__num_|money|time_get|time_put|__time|numpunct|moneypunct|'
        r'messages|collate|__stdinbuf|__stdoutbuf|ostreambuf|istreambuf|__codecvt|__widen|__pad_and_output|'
        r'__check_grouping|__scan_keyword|use_facet|has_facet)|ios_base|locale|scanf|^__floatscan|^__intscan')),
    ('std::filesystem', re.compile(r'std::__2::__fs::')),
    ('the game (vordix::, the exports, main)', re.compile(r'vordix|^main$')),
    ('the rest of the C++ library', re.compile(r'std::|^operator |__cxa|__cxx')),
]
OTHER = 'the C library and the runtime'


def leb(data, at):
    value = shift = 0
    while True:
        byte = data[at]
        at += 1
        value |= (byte & 0x7f) << shift
        shift += 7
        if byte < 0x80:
            return value, at


def read(path):
    data = open(path, 'rb').read()
    at = 8
    sections, code, names, imported = [], b'', {}, 0
    while at < len(data):
        kind = data[at]
        size, at = leb(data, at + 1)
        body = data[at:at + size]
        at += size
        name = SECTIONS.get(kind, str(kind))
        if kind == 0:
            length, i = leb(body, 0)
            name = body[i:i + length].decode()
            if name == 'name':
                i += length
                while i < len(body):
                    sub = body[i]
                    subsize, i = leb(body, i + 1)
                    end = i + subsize
                    if sub == 1:  # function names
                        count, i = leb(body, i)
                        for _ in range(count):
                            index, i = leb(body, i)
                            length, i = leb(body, i)
                            names[index] = body[i:i + length].decode('utf-8', 'replace')
                            i += length
                    i = end
        elif kind == 2:  # imported functions come first in the index space
            count, i = leb(body, 0)
            for _ in range(count):
                for _ in range(2):  # module and field names
                    length, i = leb(body, i)
                    i += length
                what = body[i]
                i += 1
                if what == 0:
                    _, i = leb(body, i)
                    imported += 1
                elif what in (1, 2):  # a table (its type first) or a memory: limits
                    i += what == 1
                    flags, i = leb(body, i)
                    _, i = leb(body, i)
                    if flags & 1:
                        _, i = leb(body, i)
                else:  # a global: its type and mutability
                    i += 2
        elif kind == 10:
            code = body
        sections.append((name, size, len(gzip.compress(body, 9))))
    functions = []
    count, i = leb(code, 0)
    for k in range(count):
        size, i = leb(code, i)
        functions.append((names.get(imported + k, f'function {imported + k}'), code[i:i + size]))
        i += size
    return sections, functions


def no_streams(path):
    streams, pattern = PARTS[0]
    if not os.path.isfile(path):
        print(f'{path}: no symbol map (make web first)', file=sys.stderr)
        return 77
    names, found = 0, []
    for line in open(path, encoding='utf-8', errors='replace'):
        index, colon, name = line.rstrip('\n').partition(':')
        if not colon:
            continue
        names += 1
        # Characters a name section cannot hold are written \XX (hex).
        name = re.sub(r'\\([0-9a-f]{2})', lambda m: chr(int(m.group(1), 16)), name)
        if pattern.search(name):
            found.append(name)
    if not names:
        print(f'{path}: no functions named', file=sys.stderr)
        return 2
    if found:
        print(f'{path}: the page links {len(found)} functions of the {streams}:', file=sys.stderr)
        for name in found[:20]:
            print(f'  {name[:140]}', file=sys.stderr)
        return 1
    print(f'{path}: {names} functions, none of the {streams}')
    return 0


def main():
    if sys.argv[1] == '--no-streams':
        sys.exit(no_streams(sys.argv[2]))
    sections, functions = read(sys.argv[1])
    largest = int(sys.argv[2]) if len(sys.argv) > 2 else 0
    print('section        bytes  gzip alone')
    for name, size, zipped in sections:
        print(f'{name:12} {size:8} {zipped:10}')
    parts = collections.defaultdict(lambda: [0, bytearray()])
    for name, body in functions:
        part = next((part for part, pattern in PARTS if pattern.search(name)), OTHER)
        parts[part][0] += 1
        parts[part][1] += body
    total = sum(len(body) for _, body in functions)
    print(f'\ncode: {len(functions)} functions, {total} bytes')
    print('part                                     functions    bytes  share  gzip alone')
    for part, (count, bodies) in sorted(parts.items(), key=lambda item: -len(item[1][1])):
        print(f'{part:40} {count:9} {len(bodies):8} {100 * len(bodies) / total:5.1f} % '
              f'{len(gzip.compress(bytes(bodies), 9)):10}')
    if largest:
        print(f'\nthe {largest} largest functions (bytes):')
        for name, body in sorted(functions, key=lambda f: -len(f[1]))[:largest]:
            print(f'{len(body):7} {name[:140]}')


if __name__ == '__main__':
    main()
