#!/usr/bin/python3
"""A loopback server that misbehaves on purpose, for the network-fault tests.

    fault_server.py http  silent|cut|loop|huge-header|huge-body|CODE
    fault_server.py smtp  FAULT STEP [MS]    STEP: greeting HELO MAIL RCPT DATA . QUIT
    fault_server.py pop3  FAULT STEP [MS]    STEP: greeting USER PASS LIST QUIT

Prints its port on the first line of stdout, then serves one connection after
another until terminated.

HTTP: "silent" reads the request and never answers; "cut" announces 200,000
bytes, sends half and closes; "loop" redirects every path to itself; "huge-
header" sends a 10 MB header line; "huge-body" sends a body of 64 MB; a
number answers every request with that status.

SMTP and POP3 answer like a willing server until STEP (the greeting, or the
answer to that command), where FAULT is shown: "stall" never answers, "drop"
closes the connection, "trickle" sends one more line of a reply that never
ends every MS milliseconds (1000 unless given), "many-lines" sends such lines
as fast as the client takes them, and "long-line" sends one line that never
ends. An SMTP reply goes on with "250-" lines (the greeting with "220-"); a
POP3 reply is the LIST listing, which goes on after "+OK" (at other steps the
status line itself is what never ends). "mailbox" at LIST is no fault: a
listing of MS messages (a full mailbox), ended as it should be.
"""
import socket
import sys
import time

SMTP_ANSWERS = {"HELO": b"250 hello\r\n", "MAIL": b"250 ok\r\n", "RCPT": b"250 ok\r\n",
                "DATA": b"354 go on\r\n", ".": b"250 queued\r\n", "QUIT": b"221 bye\r\n"}
POP3_ANSWERS = {"USER": b"+OK\r\n", "PASS": b"+OK logged in\r\n",
                "LIST": b"+OK 0 messages\r\n.\r\n", "QUIT": b"+OK bye\r\n"}


def wait_for_close(conn):
    try:
        while conn.recv(65536):
            pass
    except OSError:
        pass


def read_until(conn, buffer, marker):
    while marker not in buffer:
        data = conn.recv(65536)
        if not data:
            return None, b""
        buffer += data
    head, _, rest = buffer.partition(marker)
    return head, rest


def serve_http(conn, fault):
    head, _ = read_until(conn, b"", b"\r\n\r\n")
    if head is None:
        return
    if fault == "silent":
        wait_for_close(conn)
    elif fault == "cut":
        conn.sendall(b"HTTP/1.1 200 OK\r\nContent-Length: 200000\r\n\r\n" + b"x" * 100000)
    elif fault == "loop":
        conn.sendall(b"HTTP/1.1 302 Found\r\nLocation: /loop\r\nContent-Length: 0\r\n\r\n")
        serve_http(conn, fault)  # the same connection is kept alive
    elif fault == "huge-header":
        # Streamed as it is made, so the line arrives without a pause that
        # a read time-out would end first.
        conn.sendall(b"HTTP/1.1 200 OK\r\nX-Filler: ")
        piece = b"a" * (64 << 10)
        for _ in range((10 << 20) // len(piece)):
            conn.sendall(piece)
        conn.sendall(b"\r\nContent-Length: 1\r\n\r\nN")
    elif fault.isdigit():
        conn.sendall(b"HTTP/1.1 %s Fault\r\nContent-Length: 5\r\n\r\nfault" % fault.encode())
    elif fault == "huge-body":
        size = 64 << 20
        conn.sendall(b"HTTP/1.1 200 OK\r\nContent-Length: %d\r\n\r\n" % size)
        piece = b"N" * (1 << 20)
        for _ in range(size // len(piece)):
            conn.sendall(piece)


def endless(conn, pause, head, line):
    """Sends head, then line after line until the client hangs up."""
    conn.sendall(head)
    while True:
        conn.sendall(line)
        if pause:
            time.sleep(pause)


def show_fault(conn, fault, step, smtp, pause, count):
    if fault == "mailbox":
        conn.sendall(b"+OK %d messages\r\n" % count +
                     b"".join(b"%d 120\r\n" % n for n in range(1, count + 1)) + b".\r\n")
    elif fault == "stall":
        wait_for_close(conn)
    elif fault == "long-line":
        head = (b"220 " if step == "greeting" else b"250 ") if smtp else b"+OK "
        endless(conn, 0, head, b"a" * 65536)
    elif fault in ("trickle", "many-lines"):
        wait = pause if fault == "trickle" else 0
        if smtp:
            code = b"220" if step == "greeting" else b"250"
            endless(conn, wait, b"", code + b"-still going\r\n")
        elif step == "LIST":
            endless(conn, wait, b"+OK listing\r\n", b"1 120\r\n")
        else:
            endless(conn, wait, b"+OK", b" still going")


def serve_lines(conn, fault, step, greeting, answers, pause, count):
    """Returns once the fault has been shown or the client has gone."""
    smtp = answers is SMTP_ANSWERS
    if step == "greeting":
        show_fault(conn, fault, step, smtp, pause, count)
        return
    conn.sendall(greeting)
    buffer = b""
    in_data = False
    while True:
        line, buffer = read_until(conn, buffer, b"\r\n")
        if line is None:
            return
        if in_data and line != b".":
            continue
        command = "." if in_data else line.split(b" ")[0].decode("latin-1").upper()
        in_data = False
        if command == step:
            show_fault(conn, fault, step, smtp, pause, count)
            if fault == "mailbox":
                continue
            return
        conn.sendall(answers.get(command, b"250 ok\r\n" if answers is SMTP_ANSWERS
                                 else b"+OK\r\n"))
        in_data = command == "DATA"
        if command == "QUIT":
            return


def main():
    protocol, fault = sys.argv[1], sys.argv[2]
    step = sys.argv[3] if len(sys.argv) > 3 else ""
    count = int(sys.argv[4]) if len(sys.argv) > 4 else 1000
    pause = count / 1000.0
    listener = socket.socket()
    listener.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
    listener.bind(("127.0.0.1", 0))
    listener.listen()
    print(listener.getsockname()[1], flush=True)
    while True:
        conn, _ = listener.accept()
        try:
            if protocol == "http":
                serve_http(conn, fault)
            elif protocol == "smtp":
                serve_lines(conn, fault, step, b"220 fault server\r\n", SMTP_ANSWERS, pause, count)
            else:
                serve_lines(conn, fault, step, b"+OK fault server\r\n", POP3_ANSWERS, pause, count)
        except OSError:
            pass  # a client that gave up is what these tests expect
        finally:
            conn.close()


if __name__ == "__main__":
    sys.exit(main())
