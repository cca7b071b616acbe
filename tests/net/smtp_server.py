"""A loopback SMTP server for the mail tests.

Accepts mail on a free port of 127.0.0.1 (printed on its first line) after a
login as USER with PASSWORD, and stores each message as STORE/N.json: the
envelope, the raw message, and what a mail reader makes of it (decoded
headers, the text, the attachment's name and bytes). A recipient
"cut@..." makes the server drop the connection; "refuse@..." is refused.
Runs until it is killed.
"""
import argparse
import base64
import json
import os
import socket
import sys
import threading
import warnings
from email import policy
from email.parser import BytesParser

from aiosmtpd.controller import Controller
from aiosmtpd.smtp import AuthResult, LoginPassword


class Store:
    def __init__(self, folder):
        self.folder, self.count, self.lock = folder, 0, threading.Lock()

    async def handle_RCPT(self, server, session, envelope, address, rcpt_options):
        if address.startswith("cut@"):
            server.transport.close()
            return "421 closing"
        if address.startswith("refuse@"):
            return "550 no such user"
        envelope.rcpt_tos.append(address)
        return "250 OK"

    async def handle_DATA(self, server, session, envelope):
        msg = BytesParser(policy=policy.default).parsebytes(envelope.original_content)
        body = msg.get_body(preferencelist=("plain",))
        att = [p for p in msg.iter_attachments()]
        record = {
            "mail_from": envelope.mail_from,
            "rcpt_tos": envelope.rcpt_tos,
            "raw": envelope.original_content.decode("ascii", "replace"),
            "from": str(msg["From"]),
            "to": str(msg["To"] or ""),
            "cc": str(msg["Cc"] or ""),
            "has_bcc": "Bcc" in msg,
            "subject": str(msg["Subject"]),
            "charset": body.get_content_charset() if body else "",
            "text": body.get_content() if body else "",
            "attachments": [{"name": p.get_filename(),
                             "bytes": base64.b64encode(p.get_payload(decode=True)).decode()} for p in att],
        }
        with self.lock:
            self.count += 1
            path = os.path.join(self.folder, "%d.json" % self.count)
        with open(path + ".tmp", "w", encoding="utf-8") as f:
            json.dump(record, f, ensure_ascii=False)
        os.rename(path + ".tmp", path)
        return "250 OK"


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--store", required=True)
    ap.add_argument("--user", required=True)
    ap.add_argument("--password", required=True)
    a = ap.parse_args()

    def login(server, session, envelope, mechanism, auth_data):
        ok = (isinstance(auth_data, LoginPassword) and auth_data.login == a.user.encode()
              and auth_data.password == a.password.encode())
        return AuthResult(success=ok)

    s = socket.socket()
    s.bind(("127.0.0.1", 0))
    port = s.getsockname()[1]
    s.close()
    warnings.simplefilter("ignore")
    c = Controller(Store(a.store), hostname="127.0.0.1", port=port, authenticator=login,
                   auth_required=True, auth_require_tls=False)
    c.start()
    print(port, flush=True)
    sys.stdout.close()
    threading.Event().wait()


if __name__ == "__main__":
    main()
