#!/usr/bin/python3
"""A loopback SMTP server for the tests.

Prints its port on the first line of stdout, then serves until killed. Each
accepted message is written to the record folder as message-<n>.txt, one
"key: value" line per item, so tests in any language can read it: the HELO
name, the envelope, the decoded subject and header addresses, each text part
and each attachment (its file name and its bytes in hex), all as parsed by
Python's own e-mail package, with the Date and Message-ID headers as sent.

--refuse rcpt|data|greeting makes the server refuse that step; --delay-ms N
makes it take N ms before it answers a message.

--tls starttls|implicit with --cert and --key offers STARTTLS (and requires
it) or speaks TLS from the first byte; --user and --password require that
log-in (AUTH PLAIN or LOGIN) before any mail. Every command verb the server
receives is appended to commands.txt in the record folder (verbs only, so no
secret is written), which shows what a client sent before and after STARTTLS.
"""
import argparse
import asyncio
import email
import email.header
import email.policy
import logging
import os
import ssl
import sys
import warnings

from aiosmtpd.smtp import SMTP, AuthResult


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
        for header in ("From", "Reply-To", "To", "Subject", "Date", "Message-ID"):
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
        count = len([n for n in os.listdir(self.record) if n.startswith("message-")])
        path = os.path.join(self.record, "message-%d.txt" % count)
        with open(path + ".part", "w", encoding="utf-8") as out:
            out.write("\n".join(lines) + "\n")
        os.rename(path + ".part", path)
        return "250 Message accepted"


class RefusingSMTP(SMTP):
    def __init__(self, *args, commands=None, **kwargs):
        super().__init__(*args, **kwargs)
        for verb, method in list(self._smtp_methods.items()):
            self._smtp_methods[verb] = self._logged(verb, method, commands)

    def _logged(self, verb, method, commands):
        async def logged(arg):
            with open(commands, "a", encoding="utf-8") as out:
                secure = self.transport.get_extra_info("sslcontext") is not None
                out.write(verb + (" (TLS)" if secure else "") + "\n")
            return await method(arg)
        return logged

    async def push(self, status):
        # Log-in challenges come as bytes.
        if (isinstance(status, str) and status.startswith("220 ") and
                getattr(self, "refuse_greeting", False)):
            status = "554 go away"
        return await super().push(status)


async def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--record", required=True)
    parser.add_argument("--refuse", choices=["rcpt", "data", "greeting"])
    parser.add_argument("--delay-ms", type=int, default=0)
    parser.add_argument("--tls", choices=["starttls", "implicit"])
    parser.add_argument("--cert")
    parser.add_argument("--key")
    parser.add_argument("--user")
    parser.add_argument("--password")
    args = parser.parse_args()

    handler = Recorder(args.record, args.refuse, args.delay_ms)
    commands = os.path.join(args.record, "commands.txt")
    context = None
    if args.tls:
        context = ssl.create_default_context(ssl.Purpose.CLIENT_AUTH)
        context.load_cert_chain(args.cert, args.key)
    options = {}
    if args.user is not None:
        def authenticator(server, session, envelope, mechanism, auth_data):
            ok = (auth_data.login == args.user.encode() and
                  auth_data.password == args.password.encode())
            return AuthResult(success=ok, handled=False)
        options = {"authenticator": authenticator, "auth_required": True,
                   # Under implicit TLS the whole connection is already secure.
                   "auth_require_tls": args.tls != "implicit"}
        # The library warns at each log-in (of its own deprecated field) and,
        # under implicit TLS, that AUTH goes without STARTTLS, which is right
        # there.
        warnings.filterwarnings("ignore", message="Requiring AUTH while not requiring TLS")
        logging.getLogger("mail.log").setLevel(logging.ERROR)
    if args.tls == "starttls":
        options.update(tls_context=context, require_starttls=True)

    def factory():
        smtp = RefusingSMTP(handler, hostname="test.local", enable_SMTPUTF8=False,
                            commands=commands, **options)
        smtp.refuse_greeting = args.refuse == "greeting"
        return smtp

    loop = asyncio.get_running_loop()
    server = await loop.create_server(factory, "127.0.0.1", 0,
                                      ssl=context if args.tls == "implicit" else None)
    print(server.sockets[0].getsockname()[1], flush=True)
    async with server:
        await server.serve_forever()


if __name__ == "__main__":
    try:
        asyncio.run(main())
    except KeyboardInterrupt:
        sys.exit(0)
