#!/usr/bin/python3
"""A small HTTP server for the tests, on 127.0.0.1 only.

    http_server.py --root FOLDER --log FILE [--port PORT]

Prints the port it listens on (PORT 0, the default, picks a free one) as the
first line on stdout, then serves until it is terminated.

Every request's request line and headers are appended to the log file,
followed by an empty line, so tests can check what a client sent.

Paths:
  /bytes/N                  N bytes (byte i is i % 251), with Content-Length
  /slow/N?chunk=C&delay_ms=D  N bytes in pieces of C bytes, D ms apart (any
                            further path parts are ignored, so it can stand
                            for a site: /slow/N/qorb.zip)
  /stall/N                  announces 2*N bytes, sends N, then sends nothing more
  /status/CODE[?empty]      that status with a short text body (an empty one
                            with "empty"; none for 204 and 304), and no
                            Location header, also for a redirect status
  /redirect?to=URL&code=302 a redirect (code 301, 302, 303, 307 or 308) to URL
  /cookie/set?NAME=VALUE    sets the cookie NAME=VALUE (path /)
  /cookie/get               the request's Cookie header as the body
  /headers                  the request's headers as the body
  anything else             the file of that path below the root folder; a
                            file PATH.status beside it holding CODE or
                            "CODE empty" answers with that status instead
                            (and the file as the body unless "empty")

A file is sent with Content-Length, Last-Modified, an ETag made of its time
and size, and Accept-Ranges; a request with "Range: bytes=FIRST-[LAST]" gets
206 and that range (416 past the end), unless "If-Range" names another
version, which gets the whole file. A file PATH.serve beside it changes that,
with words separated by blanks: "no-ranges" (Range is ignored), "no-etag",
"no-date" (no validator of that kind), "cut=N" (N bytes of the body are
sent, then the connection is closed), "stall" (with cut=N: the connection
is held open without sending more for a minute before it is closed),
"pace=C,D" (the body goes out in pieces of C bytes, D ms apart),
"endless" (no Content-Length; after the body, or the range asked for, bytes
go on coming until the client hangs up), "chunked-overrun" (a Content-Length
of the file's size, yet the body chunked and going on past it without end).
"""

import argparse
import http.server
import os
import socketserver
import sys
import threading
import time
import urllib.parse

LOG_LOCK = threading.Lock()


def pattern(count, start=0):
    return bytes((start + i) % 251 for i in range(count))


class Handler(http.server.SimpleHTTPRequestHandler):
    protocol_version = "HTTP/1.1"
    disable_nagle_algorithm = True  # headers and body go out as separate writes

    def __init__(self, request, client_address, server):
        super().__init__(request, client_address, server, directory=server.root)

    def log_message(self, format, *args):  # keep the test output quiet
        pass

    def log_request_to_file(self):
        with LOG_LOCK, open(self.server.log_path, "a", encoding="latin-1") as log:
            log.write(self.requestline + "\n")
            for name, value in self.headers.items():
                log.write(f"{name}: {value}\n")
            log.write("\n")

    def send_body(self, code, body, content_type="application/octet-stream", extra=()):
        self.send_response(code)
        self.send_header("Content-Type", content_type)
        self.send_header("Content-Length", str(len(body)))
        for name, value in extra:
            self.send_header(name, value)
        self.end_headers()
        self.wfile.write(body)

    def do_GET(self):
        self.log_request_to_file()
        url = urllib.parse.urlsplit(self.path)
        parts = [p for p in url.path.split("/") if p]
        query = urllib.parse.parse_qs(url.query, keep_blank_values=True)
        first = parts[0] if parts else ""

        if first == "bytes" and len(parts) == 2:
            count = int(parts[1])
            self.send_response(200)
            self.send_header("Content-Length", str(count))
            self.end_headers()
            sent = 0
            while sent < count:
                piece = min(65536, count - sent)
                self.wfile.write(pattern(piece, sent))
                sent += piece
        elif first == "slow" and len(parts) >= 2:
            count = int(parts[1])
            chunk = int(query.get("chunk", ["1000"])[0])
            delay = int(query.get("delay_ms", ["100"])[0]) / 1000.0
            self.send_response(200)
            self.send_header("Content-Length", str(count))
            self.end_headers()
            sent = 0
            while sent < count:
                piece = min(chunk, count - sent)
                self.wfile.write(pattern(piece, sent))
                self.wfile.flush()
                sent += piece
                if sent < count:
                    time.sleep(delay)
        elif first == "stall" and len(parts) == 2:
            count = int(parts[1])
            self.send_response(200)
            self.send_header("Content-Length", str(2 * count))
            self.end_headers()
            self.wfile.write(pattern(count))
            self.wfile.flush()
            time.sleep(60)
            self.close_connection = True
        elif first == "status" and len(parts) == 2:
            code = int(parts[1])
            if code in (204, 304):  # answers that never carry a body
                self.send_response(code)
                self.end_headers()
            else:
                body = b"" if "empty" in query else f"status {code}\n".encode()
                self.send_body(code, body, "text/plain")
        elif first == "redirect":
            target = query.get("to", ["/"])[0]
            code = int(query.get("code", ["302"])[0])
            self.send_body(code, b"moved\n", "text/plain", [("Location", target)])
        elif first == "cookie" and parts[1:] == ["set"]:
            cookies = [("Set-Cookie", f"{name}={values[0]}; Path=/")
                       for name, values in query.items()]
            self.send_body(200, b"set\n", "text/plain", cookies)
        elif first == "cookie" and parts[1:] == ["get"]:
            self.send_body(200, (self.headers.get("Cookie") or "").encode("latin-1"),
                           "text/plain")
        elif first == "headers":
            self.send_body(200, str(self.headers).encode("latin-1"), "text/plain")
        elif self.answer_from_status_file(url.path):
            pass
        elif os.path.isfile(self.local_path(url.path)):
            self.serve_file(self.local_path(url.path))
        else:
            super().do_GET()

    def local_path(self, path):
        return os.path.join(self.server.root, urllib.parse.unquote(path).lstrip("/"))

    def serve_file(self, local):
        words = []
        if os.path.isfile(local + ".serve"):
            with open(local + ".serve") as f:
                words = f.read().split()
        with open(local, "rb") as f:
            data = f.read()
        info = os.stat(local)
        etag = '"%x-%x"' % (info.st_mtime_ns, info.st_size)
        date = self.date_time_string(int(info.st_mtime))
        headers = [("Accept-Ranges", "none" if "no-ranges" in words else "bytes")]
        if "no-etag" not in words:
            headers.append(("ETag", etag))
        if "no-date" not in words:
            headers.append(("Last-Modified", date))

        code, body = 200, data
        wanted = self.headers.get("Range", "")
        if_range = self.headers.get("If-Range")
        same_version = if_range is None or if_range in (etag, date)
        if wanted.startswith("bytes=") and "no-ranges" not in words and same_version:
            first, _, last = wanted[len("bytes="):].partition("-")
            first = int(first)
            last = min(int(last), len(data) - 1) if last else len(data) - 1
            if first >= len(data) or first > last:
                self.send_body(416, b"", extra=[("Content-Range", f"bytes */{len(data)}")])
                return
            code, body = 206, data[first:last + 1]
            headers.append(("Content-Range", f"bytes {first}-{last}/{len(data)}"))

        if "endless" in words or "chunked-overrun" in words:
            self.send_endless(code, body, headers, chunked="chunked-overrun" in words)
            return
        cut = [int(w[len("cut="):]) for w in words if w.startswith("cut=")]
        pace = [w[len("pace="):].split(",") for w in words if w.startswith("pace=")]
        if pace:
            self.send_paced(code, body, headers, int(pace[0][0]), int(pace[0][1]) / 1000.0)
            return
        if not cut:
            self.send_body(code, body, extra=headers)
            return
        self.send_response(code)
        self.send_header("Content-Type", "application/octet-stream")
        self.send_header("Content-Length", str(len(body)))
        for name, value in headers:
            self.send_header(name, value)
        self.end_headers()
        self.wfile.write(body[:cut[0]])
        self.wfile.flush()
        if "stall" in words:
            time.sleep(60)
        self.close_connection = True

    def send_paced(self, code, body, headers, chunk, delay):
        self.send_response(code)
        self.send_header("Content-Type", "application/octet-stream")
        self.send_header("Content-Length", str(len(body)))
        for name, value in headers:
            self.send_header(name, value)
        self.end_headers()
        for start in range(0, len(body), chunk):
            if start > 0:
                time.sleep(delay)
            self.wfile.write(body[start:start + chunk])
            self.wfile.flush()

    def send_endless(self, code, body, headers, chunked):
        self.send_response(code)
        self.send_header("Content-Type", "application/octet-stream")
        if chunked:
            self.send_header("Content-Length", str(len(body)))
            self.send_header("Transfer-Encoding", "chunked")
        else:
            self.send_header("Connection", "close")
        for name, value in headers:
            self.send_header(name, value)
        self.end_headers()
        self.close_connection = True
        more = pattern(65536)
        try:
            for piece in [body] + [more] * (1 << 20):
                if chunked:
                    self.wfile.write(b"%x\r\n%s\r\n" % (len(piece), piece))
                else:
                    self.wfile.write(piece)
        except (ConnectionError, OSError):
            pass

    def answer_from_status_file(self, path):
        local = self.local_path(path)
        if not os.path.isfile(local + ".status"):
            return False
        with open(local + ".status") as f:
            words = f.read().split()
        code = int(words[0])
        body = b""
        if "empty" not in words and os.path.isfile(local):
            with open(local, "rb") as f:
                body = f.read()
        self.send_body(code, body)
        return True


class Server(socketserver.ThreadingMixIn, http.server.HTTPServer):
    daemon_threads = True
    allow_reuse_address = True

    def handle_error(self, request, client_address):
        # Clients that hang up early (time-out tests, refused downloads)
        # are part of the tests, not faults of the server.
        if isinstance(sys.exc_info()[1], ConnectionError):
            return
        super().handle_error(request, client_address)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--root", required=True)
    parser.add_argument("--log", required=True)
    parser.add_argument("--port", type=int, default=0)
    args = parser.parse_args()

    server = Server(("127.0.0.1", args.port), Handler)
    server.root = os.path.abspath(args.root)
    server.log_path = args.log
    print(server.server_address[1], flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass
    return 0


if __name__ == "__main__":
    sys.exit(main())
