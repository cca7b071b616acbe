"""End-to-end: the demo web application driven by headless Chromium through
its DevTools protocol. Logs in, posts a thread and a reply, uploads a file
with a Japanese name, watches the counters rise, and refuses hostile input.
A screenshot of each page goes to the artefact folder.
   browser_test.py BUILD_DIR ARTEFACT_DIR"""
import base64
import json
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time
import urllib.parse
import urllib.request

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from webapp_fixture import Server, client, csrf_of, fetch  # noqa: E402

SKIP = 77
failures = []


def check(cond, what):
    print(("ok   " if cond else "FAIL ") + what)
    if not cond:
        failures.append(what)


def find_chromium():
    for name in (os.environ.get("VORN_CHROMIUM", ""), "chromium", "chromium-browser", "google-chrome"):
        if name and shutil.which(name):
            return shutil.which(name)
    return None


class Browser:
    def __init__(self, exe):
        import websocket
        self.profile = tempfile.mkdtemp(prefix="vorn_chromium_")
        args = [exe, "--headless", "--disable-gpu", "--no-first-run", "--disable-background-networking",
                "--disable-component-update", "--disable-sync", "--disable-quic", "--remote-debugging-port=0",
                "--user-data-dir=" + self.profile, "--window-size=1000,900", "about:blank"]
        if hasattr(os, "geteuid") and os.geteuid() == 0:
            args.insert(1, "--no-sandbox")
        self.proc = subprocess.Popen(args, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
        port = None
        deadline = time.time() + 30
        while time.time() < deadline and port is None:
            line = self.proc.stderr.readline().decode(errors="replace")
            m = re.search(r"DevTools listening on ws://127\.0\.0\.1:(\d+)/", line)
            if m:
                port = m.group(1)
        if port is None:
            raise RuntimeError("chromium did not open its DevTools port")
        targets = json.load(urllib.request.urlopen("http://127.0.0.1:%s/json/list" % port))
        page = next(t for t in targets if t["type"] == "page")
        self.ws = websocket.create_connection(page["webSocketDebuggerUrl"], timeout=30, suppress_origin=True)
        self.next_id = 0
        self.events = []
        self.send("Page.enable")
        self.send("Runtime.enable")

    def send(self, method, **params):
        self.next_id += 1
        my = self.next_id
        self.ws.send(json.dumps({"id": my, "method": method, "params": params}))
        while True:
            msg = json.loads(self.ws.recv())
            if msg.get("id") == my:
                if "error" in msg:
                    raise RuntimeError(method + ": " + json.dumps(msg["error"]))
                return msg.get("result", {})
            self.events.append(msg)

    def wait_load(self):
        deadline = time.time() + 30
        while time.time() < deadline:
            for i, e in enumerate(self.events):
                if e.get("method") == "Page.loadEventFired":
                    del self.events[: i + 1]
                    return
            self.events.append(json.loads(self.ws.recv()))
        raise RuntimeError("page did not load")

    def go(self, url):
        self.events.clear()
        self.send("Page.navigate", url=url)
        self.wait_load()

    def js(self, expr):
        r = self.send("Runtime.evaluate", expression=expr, returnByValue=True, awaitPromise=True)
        if "exceptionDetails" in r:
            raise RuntimeError("script failed: " + expr)
        return r["result"].get("value")

    def submit(self, expr):
        """Runs `expr` (which submits a form) and waits for the next page."""
        self.events.clear()
        self.js(expr)
        self.wait_load()

    def shot(self, folder, name):
        data = self.send("Page.captureScreenshot", format="png")["data"]
        with open(os.path.join(folder, name + ".png"), "wb") as f:
            f.write(base64.b64decode(data))

    def close(self):
        try:
            self.ws.close()
        finally:
            self.proc.terminate()
            try:
                self.proc.wait(10)
            except subprocess.TimeoutExpired:
                self.proc.kill()
            shutil.rmtree(self.profile, ignore_errors=True)


def text(b, selector):
    return b.js("(document.querySelector(%s) || {}).textContent || ''" % json.dumps(selector))


def browser_road(b, url, shots, upload_path):
    b.go(url + "/board")
    before = int(text(b, "#page-count"))
    check(text(b, "#site-count") == "1", "a first visit counts one session")
    b.go(url + "/board")
    check(int(text(b, "#page-count")) == before + 1, "the board's page counter rises with each view")
    check(text(b, "#site-count") == "1", "the same session is not counted again")

    b.go(url + "/login")
    b.shot(shots, "login")
    b.submit("document.getElementById('id').value='0001';document.getElementById('pass').value='wrong';"
             "document.getElementById('login').click()")
    check("違います" in text(b, "#login-error"), "a wrong password is refused with its message")
    b.submit("document.getElementById('id').value='0001';document.getElementById('pass').value='yamada';"
             "document.getElementById('login').click()")
    check(text(b, "#staff").startswith("山田太郎"), "the staff logs in with ChkPass and is named on the page")
    check(b.js("document.cookie") == "", "the session cookie is HttpOnly (not readable from scripts)")

    title = "<img src=x onerror=\"window.__xss=1\"><script>window.__xss=2</script>新年会のお知らせ"
    b.submit("document.getElementById('title').value=%s;document.getElementById('text').value=%s;"
             "document.getElementById('post').click()" % (json.dumps(title), json.dumps("一月五日 18時から\n会議室A")))
    no = b.js("document.querySelector('.thread').id.split('-')[1]")
    check(text(b, "#thread-%s h2" % no).endswith(title), "a thread with tags in its title is shown as plain text")
    check(b.js("window.__xss === undefined"), "no script of a post runs")
    b.submit("var f=document.querySelector('#thread-%s form.reply');f.querySelector('textarea').value='参加します';"
             "f.querySelector('button').click()" % no)
    check("参加します" in text(b, "#post-%s-1" % no), "a reply is read back under its thread")
    b.shot(shots, "thread")
    b.go(url + "/board")
    b.shot(shots, "board")

    b.go(url + "/files")
    doc = b.send("DOM.getDocument")["root"]["nodeId"]
    node = b.send("DOM.querySelector", nodeId=doc, selector="#upfile")["nodeId"]
    b.send("DOM.setFileInputFiles", nodeId=node, files=[upload_path])
    b.submit("document.getElementById('send').click()")
    name = os.path.basename(upload_path)
    check(name in text(b, "#files"), "the uploaded file with a Japanese name is listed")
    link = b.js("[...document.querySelectorAll('#files a')].find(a => a.textContent === %s).href" % json.dumps(name))
    with open(upload_path, "rb") as f:
        body = b.js("fetch(%s).then(r => r.arrayBuffer()).then(a => Array.from(new Uint8Array(a)))" % json.dumps(link))
        check(bytes(body) == f.read(), "the download gives the uploaded bytes")
    b.shot(shots, "files")

    b.go(url + "/date?d=2026.12.25&n=10")
    check(text(b, "#weekday").startswith("金曜日") and text(b, "#later").startswith("2027.01.04 月曜日"),
          "the date page gives the weekday and the date ten days later")
    b.shot(shots, "date")

    b.go(url + "/form")
    b.submit("document.getElementById('name').value='  山田 太郎 ';document.getElementById('kana').value='やまだ';"
             "document.getElementById('amount').value='12345';document.getElementById('day').value='2026.2.30';"
             "document.getElementById('time').value='9:30';document.getElementById('check').click()")
    errs = b.js("[...document.querySelectorAll('#form-errors li')].map(l => l.id)")
    check("err-amount" in errs and "err-name" not in errs, "the validators' failures come back with messages: %s" % errs)
    check(b.js("document.getElementById('kana').value") == "ヤマダ", "a field's text is normalised by its validator")
    b.shot(shots, "form")

    b.go(url + "/")
    check(int(text(b, "#site-count")) == 1, "one browser session counts one visitor")
    b.shot(shots, "top")


def hostile(url, site):
    c = client()
    status, page = fetch(c, url + "/login")
    token = csrf_of(page)
    status, _ = fetch(c, url + "/login", urllib.parse.urlencode({"id": "0001", "pass": "yamada"}).encode())
    check(status == 403, "a login without its CSRF token is refused")
    for sid in ["0001' or '1'='1", "' or 1=1 --", "0001\""]:
        status, _ = fetch(c, url + "/login", urllib.parse.urlencode({"csrf": token, "id": sid, "pass": "x' or '1'='1"}).encode())
        check(status == 401, "quotes in the staff number do not log in: %r" % sid)
    status, _ = fetch(c, url + "/login", urllib.parse.urlencode({"csrf": token, "id": "0001", "pass": "yamada"}).encode())
    check(status == 303, "the staff logs in over plain HTTP posts too")
    status, page = fetch(c, url + "/files")
    token = csrf_of(page)
    status, _ = fetch(c, url + "/board/post", urllib.parse.urlencode({"title": "x", "text": "y"}).encode())
    check(status == 403, "a post without its CSRF token is refused")

    def upload(name, content, with_token=True):
        boundary = "----vornboundary7"
        body = ("--%s\r\nContent-Disposition: form-data; name=\"upfile\"; filename=\"%s\"\r\n"
                "Content-Type: application/octet-stream\r\n\r\n" % (boundary, name)).encode() + content + \
               ("\r\n--%s--\r\n" % boundary).encode()
        target = url + "/files" + ("?csrf=" + token if with_token else "")
        return fetch(c, target, body, {"Content-Type": "multipart/form-data; boundary=" + boundary})[0]

    check(upload("../escape.txt", b"x") == 400 and not os.path.exists(os.path.join(site, "data", "escape.txt")),
          "an upload named ../ is refused and stores nothing outside its folder")
    check(upload("..\\..\\web.ini", b"x") in (303, 400) and
          open(os.path.join(site, "web.ini"), "rb").read().startswith(b"[odbc]"),
          "an upload named with backslashes cannot replace a file outside its folder")
    check(upload("plain.txt", b"x", with_token=False) == 403, "an upload without its CSRF token is refused")
    check(upload("big.bin", b"\0" * 300000) == 413, "an oversized body is refused")
    check(not os.path.exists(os.path.join(site, "data", "files", "big.bin")), "the oversized upload stored nothing")


def cookie_checks(url, site):
    """Session cookies: signed with the site's key, refused when changed or old."""
    import hashlib
    import hmac
    with open(os.path.join(site, "data", "session.key"), "rb") as f:
        key = f.read()

    def cookie(staff, issued, sign_key=key):
        fields = ["ab" * 16, "1", staff, "山田太郎", str(int(issued))]
        payload = "-".join(v.encode().hex() for v in fields)
        return "vs=" + payload + "." + hmac.new(sign_key, payload.encode(), hashlib.sha256).hexdigest()

    def staff_shown(c):
        req = urllib.request.Request(url + "/", headers={"Cookie": c})
        with urllib.request.urlopen(req, timeout=30) as r:
            return 'id="staff"' in r.read().decode()

    now = time.time()
    check(staff_shown(cookie("0001", now)), "a cookie signed with the site's key carries the login")
    check(not staff_shown(cookie("0001", now, b"x" * 32)), "a cookie signed with another key is a guest")
    check(not staff_shown(cookie("0001", now - 13 * 3600)), "a cookie older than twelve hours is a guest")
    forged = cookie("0001", now)
    payload, mac = forged[3:].split(".")
    check(not staff_shown("vs=" + payload.replace("30303031", "30303032") + "." + mac),
          "a cookie with a changed staff number is a guest")
    with urllib.request.urlopen(url + "/", timeout=30) as r:
        set_cookie = r.headers.get("Set-Cookie", "")
        csp = r.headers.get("Content-Security-Policy", "")
    check("HttpOnly" in set_cookie and "SameSite=Strict" in set_cookie, "the cookie is HttpOnly and SameSite")
    check("script-src 'none'" in csp, "pages forbid scripts")


def main():
    build, artefacts = sys.argv[1], sys.argv[2]
    exe = find_chromium()
    try:
        import websocket  # noqa: F401
    except ImportError:
        exe = None
    if not exe:
        print("skipped: no chromium or python3-websocket")
        return 1 if os.environ.get("CI") else SKIP
    os.makedirs(artefacts, exist_ok=True)
    server = Server(build, max_body=200000)
    upload_dir = tempfile.mkdtemp(prefix="vorn_upload_")
    upload_path = os.path.join(upload_dir, "見積書 (第2版).txt")
    with open(upload_path, "wb") as f:
        f.write("御見積書\r\n合計 12,345円\r\n--\r\n".encode() + bytes(range(256)))
    browser = Browser(exe)
    try:
        browser_road(browser, server.url, artefacts, upload_path)
        hostile(server.url, server.site)
        cookie_checks(server.url, server.site)
    finally:
        browser.close()
        server.stop()
        shutil.rmtree(upload_dir, ignore_errors=True)
        if not failures:
            server.remove()
    print("%d failed" % len(failures) if failures else "all checks passed")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
