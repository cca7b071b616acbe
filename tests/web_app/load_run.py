"""Load run of the demo web application: CLIENTS clients for SECONDS seconds
post threads and replies and read the board, spread over one or more server
processes on the same site folder (one counter folder) and database. Then
checks that no post was lost or doubled, that thread and reply numbers have
no duplicate and no gap, and that the counters hold exactly the sessions and
board views made; reports requests per second and the 99th percentile.
   load_run.py BUILD_DIR [--clients 16] [--seconds 30] [--servers 1] [--dsn CONNECT]"""
import argparse
import os
import random
import shutil
import subprocess
import sys
import tempfile
import threading
import time
import urllib.parse

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from webapp_fixture import Server, client, csrf_of, fetch  # noqa: E402


def run_client(n, url, deadline, out, lock, threads_seen):
    c = client()
    lat, posted, views, errors = [], [], 0, []

    def timed(path, data=None):
        t = time.perf_counter()
        status, body = fetch(c, url + path, data)
        lat.append(time.perf_counter() - t)
        return status, body

    status, page = timed("/login")
    views_login = 1 if status == 200 else 0
    token = csrf_of(page)
    status, _ = timed("/login", urllib.parse.urlencode({"csrf": token, "id": "0001", "pass": "yamada"}).encode())
    if status != 303:
        errors.append("login answered %d" % status)
    status, page = timed("/board")
    views += status == 200
    token = csrf_of(page)
    k = 0
    rng = random.Random(n)
    while time.time() < deadline and not errors:
        r = rng.random()
        if r < 0.5:
            status, page = timed("/board")
            views += status == 200
            if status != 200:
                errors.append("board answered %d" % status)
            continue
        k += 1
        title = "load-%d-%d" % (n, k)
        with lock:
            known = list(threads_seen)
        thread = str(rng.choice(known)) if (r < 0.75 and known) else ""
        status, _ = timed("/board/post", urllib.parse.urlencode(
            {"csrf": token, "title": title, "text": "負荷試験 %d" % k, "thread": thread}).encode())
        if status == 303:
            posted.append((title, thread))
        else:
            errors.append("post answered %d" % status)
    with lock:
        out.append({"lat": lat, "posted": posted, "views": views, "login_views": views_login, "errors": errors})


def pg_statement(build, site, dsn, sql):
    vornctl = [os.path.join(build, "bin", "vornctl"), "--registry", os.path.join(site, "components.ini")]
    subprocess.run(vornctl + ["register"] + [os.path.join(build, "lib", l) for l in
                                             ("libvornfunc.so", "libvornrdo.so", "libvornweb.so")],
                   check=True, stdout=subprocess.DEVNULL)
    script = "new cn VornRdo.Connection\ncall cn Open 's:%s'\ncall cn Execute 's:%s'\ncall cn Close\n" % (dsn, sql)
    subprocess.run(vornctl + ["script", "-"], input=script.encode(), check=True, stdout=subprocess.DEVNULL)


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("build")
    ap.add_argument("--clients", type=int, default=16)
    ap.add_argument("--seconds", type=float, default=30)
    ap.add_argument("--servers", type=int, default=1)
    ap.add_argument("--dsn", default=None)
    a = ap.parse_args()

    site = tempfile.mkdtemp(prefix="vorn_web_load_")
    schema = None
    dsn = a.dsn
    if dsn:
        # The run works in a schema of its own on the shared database.
        schema = "vorn_web_load_%d" % os.getpid()
        pg_statement(a.build, site, dsn, "create schema " + schema)
        dsn += ";ConnSettings=SET search_path TO " + schema
    servers = []
    try:
        for i in range(a.servers):
            servers.append(Server(a.build, site=site, dsn=dsn, seed=(i == 0)))
        base = servers[0]
        c0 = client()
        status, export = fetch(c0, base.url + "/board/export")
        seeded = [line.split("\t") for line in export.splitlines()]
        threads_seen = {int(r[0]) for r in seeded if r[1] == "0"}
        site_before = base.counter("site.cnt")
        board_before = base.counter("board.asp")
        login_before = base.counter("login.asp")

        out, lock = [], threading.Lock()
        deadline = time.time() + a.seconds
        started = time.perf_counter()
        workers = [threading.Thread(target=run_client,
                                    args=(i, servers[i % len(servers)].url, deadline, out, lock, threads_seen))
                   for i in range(a.clients)]
        for w in workers:
            w.start()
        for w in workers:
            w.join()
        elapsed = time.perf_counter() - started

        status, export = fetch(c0, base.url + "/board/export")
        rows = [line.split("\t") for line in export.splitlines()]
        failures = [e for o in out for e in o["errors"]]
        titles = [r[2] for r in rows]
        posted = [p for o in out for p in o["posted"]]
        lost = [t for t, _ in posted if titles.count(t) != 1]
        if lost:
            failures.append("posts lost or doubled: %s" % lost[:5])
        if len(rows) != len(seeded) + len(posted):
            failures.append("%d rows for %d seeded and %d posted" % (len(rows), len(seeded), len(posted)))
        keys = [(int(r[0]), int(r[1])) for r in rows]
        if len(set(keys)) != len(keys):
            failures.append("a number was given twice")
        numbers = sorted({k[0] for k in keys})
        if numbers != list(range(1, len(numbers) + 1)):
            failures.append("thread numbers have gaps")
        for no in numbers:
            branches = sorted(b for t, b in keys if t == no)
            if branches != list(range(len(branches))):
                failures.append("thread %d has replies numbered %s" % (no, branches[:10]))
                break
        by_title = {r[2]: r for r in rows}
        wrong_thread = [t for t, th in posted if th and by_title.get(t, [None])[0] != th]
        if wrong_thread:
            failures.append("replies under another thread: %s" % wrong_thread[:5])
        views = sum(o["views"] for o in out)
        # The export reads are not pages; each client is one session.
        sessions = base.counter("site.cnt") - site_before
        board_views = base.counter("board.asp") - board_before
        login_views = base.counter("login.asp") - login_before
        if sessions != a.clients:
            failures.append("site counter rose by %d for %d sessions" % (sessions, a.clients))
        if board_views != views:
            failures.append("board counter rose by %d for %d views" % (board_views, views))
        if login_views != sum(o["login_views"] for o in out):
            failures.append("login counter rose by %d" % login_views)

        lat = sorted(x for o in out for x in o["lat"])
        p99 = lat[min(len(lat) - 1, int(len(lat) * 0.99))] if lat else 0
        print("servers %d, clients %d, %.1f s: %d requests, %.0f requests/s, p99 %.1f ms, %d posts, %d board views"
              % (a.servers, a.clients, elapsed, len(lat), len(lat) / elapsed, p99 * 1000, len(posted), views))
        for f in failures:
            print("FAIL " + f)
        print("%d passed, %d failed" % (1 if not failures else 0, 1 if failures else 0))
        return 1 if failures else 0
    finally:
        for s in servers:
            s.stop()
        if schema:
            pg_statement(a.build, site, a.dsn, "drop schema %s cascade" % schema)
        shutil.rmtree(site, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
