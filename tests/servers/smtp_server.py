#!/usr/bin/python3
"""A loopback SMTP server for the tests.

Prints its port on the first line of stdout, then serves until killed. Each
accepted message is appended to the record file as one JSON object: the HELO
name, the envelope sender and recipients, and the message text.

--refuse rcpt|data|greeting makes the server refuse that step.
"""
import argparse
import asyncio
import json
import sys

from aiosmtpd.smtp import SMTP


class Recorder:
    def __init__(self, record, refuse):
        self.record = record
        self.refuse = refuse

    async def handle_HELO(self, server, session, envelope, hostname):
        session.host_name = hostname
        return "250 {}".format(server.hostname)

    async def handle_RCPT(self, server, session, envelope, address, rcpt_options):
        if self.refuse == "rcpt":
            return "550 no such user here"
        envelope.rcpt_tos.append(address)
        return "250 OK"

    async def handle_DATA(self, server, session, envelope):
        if self.refuse == "data":
            return "554 transaction failed"
        with open(self.record, "a", encoding="utf-8") as out:
            out.write(json.dumps({
                "helo": session.host_name,
                "mail_from": envelope.mail_from,
                "rcpt_tos": envelope.rcpt_tos,
                "data": envelope.original_content.decode("latin-1"),
            }) + "\n")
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
    args = parser.parse_args()

    handler = Recorder(args.record, args.refuse)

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
