#!/usr/bin/python3
"""A loopback order service for the tests.

    order_service.py --answers FOLDER --log FILE

Prints its port on the first line of stdout, then serves until terminated.
GET /interface/info.php answers with the bytes of FOLDER/<task_id> (the
task_id parameter as sent), or "N" when there is no such file; a file
FOLDER/<task_id>.status holding a number makes that the response status
(with no Location header, also for a redirect; no body for 204 and 304).
Every request is appended to FILE as one line: its raw path, User-Agent and
Accept-Language, separated by tabs.
"""
import argparse
import http.server
import os
import urllib.parse


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"
    disable_nagle_algorithm = True  # headers and body go out as separate writes

    def log_message(self, format, *args):
        pass

    def do_GET(self):
        with open(self.server.log_path, "a", encoding="latin-1") as log:
            log.write("\t".join([self.path, self.headers.get("User-Agent", ""),
                                  self.headers.get("Accept-Language", "")]) + "\n")
        url = urllib.parse.urlsplit(self.path)
        query = urllib.parse.parse_qs(url.query, keep_blank_values=True)
        task = query.get("task_id", [""])[0]
        answer = os.path.join(self.server.answers, os.path.basename(task) or "-")
        status = 200
        body = b"N"
        if url.path != "/interface/info.php":
            status, body = 404, b"not found"
        else:
            if os.path.exists(answer + ".status"):
                with open(answer + ".status") as f:
                    status = int(f.read().strip())
            if os.path.exists(answer):
                with open(answer, "rb") as f:
                    body = f.read()
        if status in (204, 304):  # answers that never carry a body
            body = b""
        self.send_response(status)
        self.send_header("Content-Type", "text/plain")
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--answers", required=True)
    parser.add_argument("--log", required=True)
    args = parser.parse_args()
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
    server.answers = args.answers
    server.log_path = args.log
    print(server.server_address[1], flush=True)
    server.serve_forever()


if __name__ == "__main__":
    main()
