#!/usr/bin/python3
"""A real SMTP server for the feedback mailer's tests: Debian's aiosmtpd
with LOGIN authentication, listening on a free port of 127.0.0.1.

usage: /usr/bin/python3 app_smtp_server.py FOLDER USER PASSWORD [--tls | --tls-from-start]

With --tls it makes a certificate for "localhost" (its SHA-256 in hex in
FOLDER/cert.sha256, for the test to pin), offers STARTTLS and takes AUTH
only after it. With --tls-from-start the port speaks TLS from its first
byte (as port 465 does) with such a certificate. Without either it offers
AUTH LOGIN in the clear, as a downgraded server would.
Each login the server is offered adds a line to FOLDER/logins.
Writes FOLDER/port once it listens, and for the n-th message received the
folder FOLDER/message-n with: login (the authenticated user, empty when
none), tls ("1" when the mail came after STARTTLS), from, to (one
recipient a line), raw (the DATA as received, dots
unstuffed), headers ("Name: value" lines), body (the text part decoded).
It ends when FOLDER/stop appears or FOLDER goes, and by itself after four
minutes; FOLDER/stopped says it has ended.
"""
import asyncio
import email
import hashlib
import email.policy
import os
import ssl
import subprocess
import sys
import time
import warnings

from aiosmtpd.smtp import SMTP, AuthResult, LoginPassword

LIFETIME = 240.0


class Recorder:
    def __init__(self, folder, tls_from_start):
        self.folder = folder
        self.tls_from_start = tls_from_start
        self.count = 0

    async def handle_DATA(self, server, session, envelope):
        self.count += 1
        final = os.path.join(self.folder, "message-%d" % self.count)
        work = final + ".part"
        os.makedirs(work)
        auth = session.auth_data
        login = auth.login if isinstance(auth, LoginPassword) else b""
        raw = envelope.original_content or b""
        parsed = email.message_from_bytes(raw, policy=email.policy.compat32)
        files = {
            "login": login,
            "tls": b"1" if self.tls_from_start or getattr(session, "ssl", None) else b"0",
            "from": (envelope.mail_from or "").encode(),
            "to": "\n".join(envelope.rcpt_tos).encode(),
            "raw": raw,
            "headers": "".join("%s: %s\n" % (k, v) for k, v in parsed.items()).encode(),
            "body": parsed.get_payload(decode=True) or b"",
        }
        for name, data in files.items():
            with open(os.path.join(work, name), "wb") as f:
                f.write(data)
        os.rename(work, final)
        return "250 OK"


def main():
    # aiosmtpd warns about its own use of a name it deprecates.
    warnings.simplefilter("ignore", DeprecationWarning)
    folder, user, password = sys.argv[1], sys.argv[2].encode(), sys.argv[3].encode()
    tls = None
    mode = sys.argv[4] if len(sys.argv) > 4 else ""
    if mode in ("--tls", "--tls-from-start"):
        cert, key = os.path.join(folder, "cert.pem"), os.path.join(folder, "key.pem")
        subprocess.run(["openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "2",
                        "-subj", "/CN=localhost", "-addext", "subjectAltName=DNS:localhost",
                        "-addext", "extendedKeyUsage=serverAuth",
                        "-keyout", key, "-out", cert], check=True, capture_output=True)
        der = ssl.PEM_cert_to_DER_cert(open(cert).read())
        with open(os.path.join(folder, "cert.sha256"), "w") as f:
            f.write(hashlib.sha256(der).hexdigest())
        tls = ssl.create_default_context(ssl.Purpose.CLIENT_AUTH)
        tls.load_cert_chain(cert, key)

    def authenticator(server, session, envelope, mechanism, data):
        with open(os.path.join(folder, "logins"), "a") as f:
            f.write(mechanism + "\n")
        ok = mechanism == "LOGIN" and isinstance(data, LoginPassword) and \
            data.login == user and data.password == password
        # Not "handled": aiosmtpd then answers a refusal with its 535.
        return AuthResult(success=ok, handled=False, auth_data=data if ok else None)

    from_start = mode == "--tls-from-start"
    recorder = Recorder(folder, from_start)

    def factory():
        # From the start, the whole connection is TLS already: aiosmtpd
        # itself then neither offers STARTTLS nor asks for it.
        return SMTP(recorder, hostname="mx.test", authenticator=authenticator,
                    auth_require_tls=tls is not None and not from_start, auth_exclude_mechanism=["PLAIN"],
                    tls_context=None if from_start else tls, require_starttls=False)

    loop = asyncio.new_event_loop()
    server = loop.run_until_complete(
        loop.create_server(factory, "127.0.0.1", 0, ssl=tls if from_start else None))
    port = server.sockets[0].getsockname()[1]
    with open(os.path.join(folder, "port.part"), "w") as f:
        f.write(str(port))
    os.rename(os.path.join(folder, "port.part"), os.path.join(folder, "port"))

    async def watch():
        started = time.monotonic()
        while os.path.isdir(folder) and not os.path.exists(os.path.join(folder, "stop")) and \
                time.monotonic() - started < LIFETIME:
            await asyncio.sleep(0.1)

    loop.run_until_complete(watch())
    server.close()
    loop.run_until_complete(server.wait_closed())
    loop.close()
    if os.path.isdir(folder):
        with open(os.path.join(folder, "stopped"), "w") as f:
            f.write("stopped")


if __name__ == "__main__":
    main()
