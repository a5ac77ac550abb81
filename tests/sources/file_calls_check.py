#!/usr/bin/env python3
"""Fails when a program folder touches the file system around the file layer.

    file_calls_check.py ROOT             checks ROOT's program folders
    file_calls_check.py --fixture DIR    checks DIR's files against their marks

The programs reach files only through shared/ (os_calls.h, atomic_file.h)
and platform/: there a path past the classic length limit gets the form
Windows reaches at any length, and a file another program holds for a
moment is waited for. A direct call in timekeep/, update/, dustbane/ or
gui_common/ would miss both, and wine, which has no such limit, cannot show
it. So this check reads the sources: a std::filesystem operation, a C
library or POSIX file call or a Win32 file call there is named with its
line, unless REVIEWED below lists it for that file. Comments and string
literals are not read. Exits 1 on any find, and on a reviewed exception
that no longer matches anything (the list stays what the code needs).

With --fixture, every line of DIR's sources that ends in "// flagged" must
be found and no other: the check's own test.
"""
import pathlib
import re
import sys

PROGRAM_FOLDERS = ("timekeep", "update", "dustbane", "gui_common")
SOURCE_SUFFIXES = (".cpp", ".h", ".hpp", ".cc")

# (file, call): reviewed, with the reason.
REVIEWED = {
    # The cleaner's walk holds each folder open and works below it by
    # descriptor or handle, so that a folder swapped for a link mid-walk is
    # never followed; its Windows side gives paths their reachable form
    # itself (os::ReachablePath).
    ("dustbane/core/folder_listing_posix.cpp", "symlink_status"),
    ("dustbane/core/folder_listing_posix.cpp", "is_directory"),
    ("dustbane/core/folder_listing_posix.cpp", "open"),
    ("dustbane/core/folder_listing_posix.cpp", "openat"),
    ("dustbane/core/folder_listing_posix.cpp", "fstat"),
    ("dustbane/core/folder_listing_posix.cpp", "fstatat"),
    ("dustbane/core/folder_listing_posix.cpp", "fdopendir"),
    ("dustbane/core/folder_listing_posix.cpp", "readdir"),
    ("dustbane/core/folder_listing_posix.cpp", "closedir"),
    ("dustbane/core/folder_listing_posix.cpp", "unlinkat"),
    ("dustbane/core/folder_listing_win.cpp", "CreateFileW"),
    ("dustbane/core/folder_listing_win.cpp", "GetFileAttributesW"),
    ("dustbane/core/folder_listing_win.cpp", "GetFileInformationByHandle"),
    ("dustbane/core/folder_listing_win.cpp", "SetFileInformationByHandle"),
}

FILESYSTEM_OPERATIONS = (
    "absolute", "canonical", "copy", "copy_file", "copy_symlink", "create_directories",
    "create_directory", "create_directory_symlink", "create_hard_link", "create_symlink",
    "current_path", "equivalent", "exists", "file_size", "hard_link_count", "is_block_file",
    "is_character_file", "is_directory", "is_empty", "is_fifo", "is_other", "is_regular_file",
    "is_socket", "is_symlink", "last_write_time", "permissions", "proximate", "read_symlink",
    "relative", "remove", "remove_all", "rename", "resize_file", "space", "status",
    "symlink_status", "temp_directory_path", "weakly_canonical",
)
FILESYSTEM_TYPES = ("directory_iterator", "recursive_directory_iterator", "directory_entry")

# Unmistakable as plain calls.
C_CALLS = (
    "fopen", "freopen", "tmpfile", "tmpnam", "_wfopen", "_wfreopen", "_fsopen", "_wfsopen",
    "_open", "_wopen", "_sopen_s", "_wsopen_s", "_stat", "_stat64", "_wstat", "_wstat64",
    "_access", "_waccess", "_unlink", "_wunlink", "_wremove", "_wrename", "_mkdir", "_wmkdir",
    "_rmdir", "_wrmdir", "_chmod", "_wchmod", "_findfirst", "_wfindfirst", "opendir",
    "fdopendir", "readdir", "closedir", "openat", "fstatat", "unlinkat", "mkdirat", "renameat",
    "lstat", "unlink", "rmdir", "mkdir", "realpath", "statvfs", "fstat",
)
# Names members and algorithms share: only qualified (std:: or ::) and,
# for remove, with the C library's single argument.
QUALIFIED_C_CALLS = ("remove", "rename", "open", "stat", "access", "truncate", "chmod")
WIN32_CALLS = (
    "CreateFile", "CreateFile2", "DeleteFile", "MoveFile", "MoveFileEx", "CopyFile",
    "CopyFileEx", "ReplaceFile", "GetFileAttributes", "GetFileAttributesEx",
    "SetFileAttributes", "FindFirstFile", "FindFirstFileEx", "CreateDirectory",
    "RemoveDirectory", "GetDiskFreeSpace", "GetDiskFreeSpaceEx", "GetFileInformationByHandle",
    "SetFileInformationByHandle",
)
STREAM_TYPES = ("ifstream", "ofstream", "fstream", "filebuf", "basic_ifstream",
                "basic_ofstream", "basic_fstream", "basic_filebuf")


def without_comments_and_literals(text):
    """The text with comments and literals blanked, line breaks kept."""
    out = []
    i = 0
    n = len(text)
    while i < n:
        c = text[i]
        if text.startswith("//", i):
            end = text.find("\n", i)
            end = n if end < 0 else end
            out.append(" " * (end - i))
            i = end
        elif text.startswith("/*", i):
            end = text.find("*/", i + 2)
            end = n if end < 0 else end + 2
            out.append(re.sub(r"[^\n]", " ", text[i:end]))
            i = end
        elif c == "R" and text.startswith('R"', i) and (i == 0 or not text[i - 1].isalnum()):
            open_paren = text.find("(", i + 2)
            delimiter = text[i + 2:open_paren]
            end = text.find(")" + delimiter + '"', open_paren)
            end = n if end < 0 else end + len(delimiter) + 2
            out.append(re.sub(r"[^\n]", " ", text[i:end]))
            i = end
        elif c in "\"'":
            j = i + 1
            while j < n and text[j] != c and text[j] != "\n":
                j += 2 if text[j] == "\\" else 1
            j = min(j + 1, n)
            out.append(c + " " * (j - i - 2) + c if j - i >= 2 else text[i:j])
            i = j
        else:
            out.append(c)
            i += 1
    return "".join(out)


def arguments_of(text, open_paren):
    """The number of top-level arguments of the call opened at open_paren."""
    depth = 0
    count = 1
    empty = True
    for j in range(open_paren, len(text)):
        c = text[j]
        if c in "([{":
            depth += 1
        elif c in ")]}":
            depth -= 1
            if depth == 0:
                return 0 if empty else count
        elif c == "," and depth == 1:
            count += 1
        elif not c.isspace() and depth >= 1:
            empty = False
    return count


def finds_in(text):
    """(line, call) for each direct file system call in a source text."""
    code = without_comments_and_literals(text)
    aliases = {"std::filesystem", "std::experimental::filesystem"}
    aliases |= {m.group(1) for m in re.finditer(
        r"\bnamespace\s+(\w+)\s*=\s*(?:::)?std::(?:experimental::)?filesystem\s*;", code)}
    prefix = "(?:" + "|".join(re.escape(a) for a in sorted(aliases)) + ")::"
    patterns = [
        (re.compile(r"(?<!\w)" + prefix + r"(" + "|".join(FILESYSTEM_OPERATIONS) + r")\s*\("),
         None),
        (re.compile(prefix + r"(" + "|".join(FILESYSTEM_TYPES) + r")\b"), None),
        (re.compile(r"\busing\s+namespace\s+(?:::)?std::(?:experimental::)?(filesystem)\b"), None),
        (re.compile(r"\busing\s+" + prefix + r"(" +
                    "|".join(FILESYSTEM_OPERATIONS + FILESYSTEM_TYPES) + r")\s*;"), None),
        (re.compile(r"(?:\bstd::|(?<![\w>:])::|(?<![\w.>:]))(" + "|".join(C_CALLS) +
                    r")\s*\("), None),
        (re.compile(r"(?:\bstd::|(?<![\w>:])::)(" + "|".join(QUALIFIED_C_CALLS) + r")\s*\("),
         "qualified"),
        (re.compile(r"(?:(?<![\w>:])::|(?<![\w.>:]))(" + "|".join(WIN32_CALLS) +
                    r")[AW]?\s*\("), "win32"),
        (re.compile(r"\bstd::(" + "|".join(STREAM_TYPES) + r")\b"), None),
    ]
    finds = []
    for pattern, kind in patterns:
        for m in pattern.finditer(code):
            call = m.group(1)
            if kind == "qualified" and call == "remove" and \
                    arguments_of(code, m.end() - 1) != 1:
                continue  # the algorithm
            if kind == "win32":
                call = m.group(0).rstrip("( \t").lstrip(":")
            finds.append((code.count("\n", 0, m.start()) + 1, call))
    return sorted(set(finds))


def sources(root, folders):
    for folder in folders:
        base = root / folder
        if base.is_dir():
            yield from sorted(p for p in base.rglob("*")
                              if p.is_file() and p.suffix in SOURCE_SUFFIXES)


def check_tree(root):
    problems = []
    used = set()
    searched = 0
    for path in sources(root, PROGRAM_FOLDERS):
        searched += 1
        name = path.relative_to(root).as_posix()
        for line, call in finds_in(path.read_text(encoding="utf-8", errors="replace")):
            if (name, call) in REVIEWED:
                used.add((name, call))
                continue
            problems.append(f"{name}:{line}: {call}: a direct file system call; "
                            "use the file layer (shared/os_calls.h) or platform/")
    for name, call in sorted(REVIEWED - used):
        problems.append(f"{name}: the reviewed exception for {call} matches nothing; "
                        "take it off the list")
    if searched == 0:
        problems.append(f"no sources under {root}")
    for problem in problems:
        print(f"file_calls_check: {problem}", file=sys.stderr)
    print(f"file_calls_check: {searched} files read, {len(problems)} problems")
    return 1 if problems else 0


def check_fixture(folder):
    wrong = []
    for path in sorted(p for p in folder.rglob("*") if p.suffix in SOURCE_SUFFIXES):
        text = path.read_text(encoding="utf-8")
        marked = {i + 1 for i, line in enumerate(text.splitlines())
                  if line.rstrip().endswith("// flagged")}
        found = {line for line, _ in finds_in(text)}
        wrong += [f"{path.name}:{line}: not found" for line in sorted(marked - found)]
        wrong += [f"{path.name}:{line}: found, not marked" for line in sorted(found - marked)]
    for problem in wrong:
        print(f"file_calls_check: {problem}", file=sys.stderr)
    return 1 if wrong else 0


def main(arguments):
    if len(arguments) == 2 and arguments[0] == "--fixture":
        return check_fixture(pathlib.Path(arguments[1]))
    if len(arguments) == 1:
        return check_tree(pathlib.Path(arguments[0]))
    raise SystemExit(__doc__)


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
