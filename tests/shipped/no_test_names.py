#!/usr/bin/env python3
"""Fails when a program we ship holds the name of a variable only tests may set.

    no_test_names.py FILE_OR_FOLDER...

Every file given, and every .exe and .dll below a folder given, is searched
for QUORVANE_TEST_* and QUORVANE_SCREENSHOT* names, as 8-bit text and as
UTF-16 (the form Windows' wide calls take). A program that read such a
variable would let anything that sets the user's environment steer it;
tests reach their clocks, pictures and certificate authorities through
seams that only test builds link. Exits 1 and names each find.
"""
import pathlib
import re
import sys



def name_pattern(encoding, tail):
    def text(words):
        return re.escape(words.encode(encoding))
    return re.compile(text("QUORVANE_") + b"(?:" + text("TEST_") + b"|" + text("SCREENSHOT") +
                      b")" + tail)


PATTERNS = [
    ("", name_pattern("ascii", rb"[A-Z0-9_]*")),
    (" (UTF-16)", name_pattern("utf-16-le", rb"(?:[A-Z0-9_]\x00)*")),
]


def shipped_files(arguments):
    for argument in arguments:
        path = pathlib.Path(argument)
        if path.is_dir():
            yield from sorted(p for p in path.rglob("*")
                              if p.is_file() and p.suffix.lower() in (".exe", ".dll"))
        elif path.is_file():
            yield path
        else:
            raise SystemExit(f"no_test_names: {path} is missing")


def main(arguments):
    if not arguments:
        raise SystemExit(__doc__)
    finds = []
    searched = 0
    for path in shipped_files(arguments):
        data = path.read_bytes()
        searched += 1
        for form, pattern in PATTERNS:
            names = sorted({m.group(0).replace(b"\x00", b"").decode() for m in pattern.finditer(data)})
            finds += [f"{path}: {name}{form}" for name in names]
    for find in finds:
        print(f"no_test_names: a test-only variable in a shipped file: {find}", file=sys.stderr)
    if searched == 0:
        raise SystemExit("no_test_names: no .exe or .dll to search")
    print(f"no_test_names: {searched} files searched, {len(finds)} test-only names found")
    return 1 if finds else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
