"""Starts the demo web application on a fresh site folder (127.0.0.1, a free
port) and stops it again; shared by the browser test and the load run."""
import os
import shutil
import subprocess
import tempfile
import urllib.error
import urllib.request

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))


class Server:
    def __init__(self, build, site=None, dsn=None, seed=True, max_body=None):
        self.build = os.path.abspath(build)
        self.own_site = site is None
        self.site = site or tempfile.mkdtemp(prefix="vorn_web_site_")
        cmd = [os.path.join(self.build, "bin", "vorn_web_app"), "--site", self.site, "--port", "0",
               "--register", os.path.join(self.build, "lib")]
        if seed:
            cmd += ["--seed", os.path.join(ROOT, "examples", "web", "board_table.sql")]
        if dsn:
            cmd += ["--dsn", dsn]
        if max_body:
            cmd += ["--max-body", str(max_body)]
        self.log = open(os.path.join(self.site, "server-%d.log" % os.getpid()), "ab")
        self.proc = subprocess.Popen(cmd, stdout=subprocess.PIPE, stderr=self.log)
        line = self.proc.stdout.readline().decode().strip()
        if not line.startswith("http://"):
            self.proc.wait(5)
            raise RuntimeError("the server did not start: " + line)
        self.url = line.rstrip("/")

    def stop(self):
        if self.proc.poll() is None:
            self.proc.terminate()
            try:
                self.proc.wait(10)
            except subprocess.TimeoutExpired:
                self.proc.kill()
                self.proc.wait()
        self.log.close()

    def remove(self):
        if self.own_site:
            shutil.rmtree(self.site, ignore_errors=True)

    def counter(self, name):
        """A counter file of the data folder (0 when missing)."""
        try:
            with open(os.path.join(self.site, "data", name), encoding="utf-8") as f:
                return int(f.readline().strip() or 0)
        except FileNotFoundError:
            return 0


class NoRedirect(urllib.request.HTTPRedirectHandler):
    def redirect_request(self, *args, **kwargs):
        return None


def client():
    """An opener with its own cookie jar that does not follow redirects."""
    import http.cookiejar
    jar = http.cookiejar.CookieJar()
    return urllib.request.build_opener(urllib.request.HTTPCookieProcessor(jar), NoRedirect())


def fetch(opener, url, data=None, headers=None):
    """(status, body text) of one request; HTTP errors are answers too."""
    req = urllib.request.Request(url, data=data, headers=headers or {})
    try:
        with opener.open(req, timeout=30) as r:
            return r.status, r.read().decode("utf-8", "replace")
    except urllib.error.HTTPError as e:
        return e.code, e.read().decode("utf-8", "replace")


def csrf_of(page):
    import re
    m = re.search(r'name="csrf" value="([0-9a-f]+)"', page) or re.search(r'csrf=([0-9a-f]+)', page)
    return m.group(1) if m else ""
