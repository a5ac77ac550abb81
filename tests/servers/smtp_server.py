#!/usr/bin/python3
"""A loopback SMTP server for the tests.

Prints its port on the first line of stdout, then serves until killed. Each
accepted message is written to the record folder as message-<n>.txt, one
"key: value" line per item, so tests in any language can read it: the HELO
name, the envelope, the decoded subject and header addresses, each text part
and each attachment (its file name and its bytes in hex), all as parsed by
Python's own e-mail package.

--refuse rcpt|data|greeting makes the server refuse that step; --delay-ms N
makes it take N ms before it answers a message.
"""
import argparse
import asyncio
import email
import email.header
import email.policy
import os
import sys

from aiosmtpd.smtp import SMTP


class Recorder:
    def __init__(self, record, refuse, delay_ms):
        self.record = record
        self.refuse = refuse
        self.delay = delay_ms / 1000.0

    async def handle_HELO(self, server, session, envelope, hostname):
        session.host_name = hostname
        return "250 {}".format(server.hostname)

    async def handle_RCPT(self, server, session, envelope, address, rcpt_options):
        if self.refuse == "rcpt":
            return "550 no such user here"
        envelope.rcpt_tos.append(address)
        return "250 OK"

    async def handle_DATA(self, server, session, envelope):
        await asyncio.sleep(self.delay)
        if self.refuse == "data":
            return "554 transaction failed"
        lines = ["helo: " + str(session.host_name), "mail_from: " + envelope.mail_from]
        lines += ["rcpt: " + address for address in envelope.rcpt_tos]
        message = email.message_from_bytes(envelope.original_content, policy=email.policy.default)
        for header in ("From", "Reply-To", "To", "Subject"):
            lines.append(header.lower() + ": " + str(message.get(header, "")))
        for part in message.walk():
            if part.is_multipart():
                continue
            if part.get_filename():
                payload = part.get_payload(decode=True)
                lines.append("attachment: " + part.get_filename() + " " + payload.hex())
            else:
                lines.append("text: " + part.get_content_type() + " " +
                             str(part.get_content_charset()) + " " +
                             part.get_payload(decode=True).hex())
        count = len(os.listdir(self.record))
        path = os.path.join(self.record, "message-%d.txt" % count)
        with open(path + ".part", "w", encoding="utf-8") as out:
            out.write("\n".join(lines) + "\n")
        os.rename(path + ".part", path)
        return "250 Message accepted"


class RefusingSMTP(SMTP):
    async def push(self, status):
        if status.startswith("220 ") and getattr(self, "refuse_greeting", False):
            status = "554 go away"
        return await super().push(status)


async def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--record", required=True)
    parser.add_argument("--refuse", choices=["rcpt", "data", "greeting"])
    parser.add_argument("--delay-ms", type=int, default=0)
    args = parser.parse_args()

    handler = Recorder(args.record, args.refuse, args.delay_ms)

    def factory():
        smtp = RefusingSMTP(handler, hostname="test.local", enable_SMTPUTF8=False)
        smtp.refuse_greeting = args.refuse == "greeting"
        return smtp

    loop = asyncio.get_running_loop()
    server = await loop.create_server(factory, "127.0.0.1", 0)
    print(server.sockets[0].getsockname()[1], flush=True)
    async with server:
        await server.serve_forever()


if __name__ == "__main__":
    try:
        asyncio.run(main())
    except KeyboardInterrupt:
        sys.exit(0)
