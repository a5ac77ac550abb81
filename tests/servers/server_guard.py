#!/usr/bin/python3
"""Runs one loopback test server for a test program that runs under wine.

    server_guard.py --control FOLDER --owner PID [--read-port] -- SERVER ARGS...

A Windows program under wine can start a Linux program but gets no handle to
it: it can neither read its output nor end it. This guard stands between
them and speaks through files in the control folder:

  port   the server's first output line (with --read-port), written whole
  ended  written when the server has ended, whatever the reason

The guard ends the server when the file "stop" appears in the control
folder, when the control folder is removed, when the file "alive" there (which
the test program touches every half second) is ten seconds old, or when the
process PID (the wineserver) is gone, so a test that crashes or is killed
leaves no server behind.
"""

import argparse
import os
import signal
import subprocess
import sys
import threading
import time


def write_whole(path, text):
    part = path + ".part"
    with open(part, "w") as out:
        out.write(text)
    os.replace(part, path)


def pass_port(server, control):
    line = server.stdout.readline().decode(errors="replace").strip()
    if line:
        write_whole(os.path.join(control, "port"), line + "\n")
    # The server prints nothing else; keep its output drained all the same.
    for _ in server.stdout:
        pass


STALE_SECONDS = 10


def should_stop(control, owner):
    if os.path.exists(os.path.join(control, "stop")) or not os.path.isdir(control):
        return True
    try:
        if time.time() - os.path.getmtime(os.path.join(control, "alive")) > STALE_SECONDS:
            return True
    except OSError:
        pass  # not yet made
    return not os.path.exists("/proc/%d" % owner)


def end(server):
    if server.poll() is not None:
        return
    server.send_signal(signal.SIGTERM)
    try:
        server.wait(3)
    except subprocess.TimeoutExpired:
        server.kill()
        server.wait()


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--control", required=True)
    parser.add_argument("--owner", type=int, required=True)
    parser.add_argument("--read-port", action="store_true")
    parser.add_argument("command", nargs=argparse.REMAINDER)
    args = parser.parse_args()
    command = args.command[1:] if args.command[:1] == ["--"] else args.command

    server = subprocess.Popen(
        command,
        stdin=subprocess.DEVNULL,
        stdout=subprocess.PIPE if args.read_port else subprocess.DEVNULL,
    )
    if args.read_port:
        threading.Thread(target=pass_port, args=(server, args.control), daemon=True).start()
    try:
        while server.poll() is None and not should_stop(args.control, args.owner):
            time.sleep(0.05)
    finally:
        end(server)
        if os.path.isdir(args.control):
            write_whole(os.path.join(args.control, "ended"), "%d\n" % server.returncode)
    return 0


if __name__ == "__main__":
    sys.exit(main())
