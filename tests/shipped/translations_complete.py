#!/usr/bin/env python3
"""Fails when a text the user sees has no Russian translation.

lupdate lists every text the program's sources mark for translation; each
must have a finished, non-empty translation under the same context in one of
the .ts files the program's translation is made from (its own and the shared
windows' code's). lupdate's own parser does not follow nested namespace
declarations, so a context it names "TMainForm" is matched by the .ts file's
"quorvane::timekeep::TMainForm", the name the program looks it up by.

usage: translations_complete.py LUPDATE TS_FILE... SOURCE...
"""
import os
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ET


def messages(ts_path):
    """(context, source, translated) for every live message of a .ts file."""
    found = []
    for context in ET.parse(ts_path).getroot().iter("context"):
        name = context.findtext("name")
        for message in context.iter("message"):
            translation = message.find("translation")
            kind = translation.get("type") if translation is not None else "unfinished"
            if kind in ("obsolete", "vanished"):
                continue
            forms = translation.findall("numerusform") if translation is not None else []
            texts = [f.text or "" for f in forms] if forms else [
                "".join(translation.itertext()) if translation is not None else ""]
            done = kind != "unfinished" and all(t.strip() for t in texts)
            found.append((name, message.findtext("source"), done))
    return found


def same_context(shipped, seen):
    return shipped == seen or shipped.endswith("::" + seen)


def main():
    lupdate, *rest = sys.argv[1:]
    ts_files = [arg for arg in rest if arg.endswith(".ts")]
    sources = [arg for arg in rest if not arg.endswith(".ts")]
    with tempfile.TemporaryDirectory() as work:
        fresh = os.path.join(work, "fresh.ts")
        result = subprocess.run(
            [lupdate, "-silent", "-locations", "none", *sources, "-ts", fresh],
            capture_output=True, text=True)
        if result.returncode != 0 or not os.path.exists(fresh):
            print(result.stdout + result.stderr)
            return 2
        wanted = messages(fresh)
    shipped = [message for ts_file in ts_files for message in messages(ts_file)]
    missing = [f"{context}: {source!r}" for context, source, _ in wanted
               if not any(done and text == source and same_context(name, context)
                          for name, text, done in shipped)]
    if not wanted:
        print("lupdate found no texts in", " ".join(sources))
        return 2
    if missing:
        names = " and ".join(os.path.basename(ts_file) for ts_file in ts_files)
        print(f"{names} lack {len(missing)} translation(s):")
        print("\n".join(missing))
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
