"""A loopback FTP server for the transfer tests.

Serves ROOT to one user (and refuses every other login) on a free port of
127.0.0.1 and prints the port on its first line. Files named for their
behaviour let the tests see a transfer misbehave:
  slow*   every read waits 0.3 s and yields at most 200 bytes (steady progress)
  stall*  the first 100 bytes, then nothing more (a stalled transfer)
  cut*    the first 100 bytes, then the server breaks the transfer off
Runs until it is killed.
"""
import argparse
import sys
import time

import logging

from pyftpdlib.authorizers import DummyAuthorizer
from pyftpdlib.filesystems import AbstractedFS
from pyftpdlib.handlers import FTPHandler
from pyftpdlib.servers import ThreadedFTPServer


class Behaving:
    def __init__(self, f, kind):
        self.f, self.kind, self.sent = f, kind, 0
        self.name, self.closed = f.name, False

    def read(self, n=-1):
        if self.kind == "slow":
            time.sleep(0.3)
            n = 200
        elif self.sent >= 100:
            if self.kind == "stall":
                time.sleep(120)
            raise OSError("transfer broken off")
        elif self.kind in ("stall", "cut"):
            n = 100 - self.sent
        data = self.f.read(n)
        self.sent += len(data)
        return data

    def fileno(self):
        return self.f.fileno()

    def close(self):
        self.closed = True
        self.f.close()


class BehavingFS(AbstractedFS):
    def open(self, filename, mode):
        f = super().open(filename, mode)
        base = filename.rsplit("/", 1)[-1]
        for kind in ("slow", "stall", "cut"):
            if "r" in mode and base.startswith(kind):
                return Behaving(f, kind)
        return f


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--root", required=True)
    ap.add_argument("--user", required=True)
    ap.add_argument("--password", required=True)
    a = ap.parse_args()
    auth = DummyAuthorizer()
    auth.add_user(a.user, a.password, a.root, perm="elradfmwMT")
    handler = FTPHandler
    handler.authorizer = auth
    handler.abstracted_fs = BehavingFS
    handler.use_sendfile = False
    handler.passive_ports = None
    logging.basicConfig(level=logging.ERROR)
    server = ThreadedFTPServer(("127.0.0.1", 0), handler)
    print(server.address[1], flush=True)
    sys.stdout.close()
    server.serve_forever(handle_exit=False)


if __name__ == "__main__":
    main()
