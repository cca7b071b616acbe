"""A loopback HTTP server for the URL tests.

Serves ROOT on a free port of 127.0.0.1 (printed on its first line); paths
under /private/ need basic authentication as USER with PASSWORD. Runs until
it is killed.
"""
import argparse
import base64
import functools
import sys
from http.server import SimpleHTTPRequestHandler, ThreadingHTTPServer


class Handler(SimpleHTTPRequestHandler):
    credentials = ""

    def do_GET(self):
        if self.path.startswith("/private/"):
            expected = "Basic " + base64.b64encode(self.credentials.encode()).decode()
            if self.headers.get("Authorization") != expected:
                self.send_response(401)
                self.send_header("WWW-Authenticate", 'Basic realm="vorn"')
                self.end_headers()
                return
        super().do_GET()

    def log_message(self, *args):
        pass


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--root", required=True)
    ap.add_argument("--user", required=True)
    ap.add_argument("--password", required=True)
    a = ap.parse_args()
    Handler.credentials = a.user + ":" + a.password
    server = ThreadingHTTPServer(("127.0.0.1", 0), functools.partial(Handler, directory=a.root))
    print(server.server_address[1], flush=True)
    sys.stdout.close()
    server.serve_forever()


if __name__ == "__main__":
    main()
