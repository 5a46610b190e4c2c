#!/usr/bin/env python3
"""A small static web server for the built web game, on 127.0.0.1 only.

    scripts/serve-web.py [--port N] [--root DIR]     (default: port 8080, build-web/site)

It sends .wasm as application/wasm and the other types the game needs, compresses text and the game's
files with gzip when the browser accepts it (compressed once, kept in memory), answers HEAD and
conditional requests, and never serves anything outside the folder. Port 0 picks a free one; the
port is printed as "serving http://127.0.0.1:PORT/".
"""
import argparse
import email.utils
import gzip
import http.server
import os
import posixpath
import sys
import threading
import urllib.parse

TYPES = {
    ".html": "text/html; charset=utf-8", ".js": "text/javascript; charset=utf-8",
    ".css": "text/css; charset=utf-8", ".wasm": "application/wasm", ".data": "application/octet-stream",
    ".json": "application/json", ".webmanifest": "application/manifest+json", ".svg": "image/svg+xml",
    ".png": "image/png", ".ico": "image/x-icon", ".txt": "text/plain; charset=utf-8",
}
COMPRESS = {".html", ".js", ".css", ".wasm", ".data", ".json", ".webmanifest", ".svg", ".txt"}


class Handler(http.server.BaseHTTPRequestHandler):
    root = "."
    cache = {}
    lock = threading.Lock()
    protocol_version = "HTTP/1.1"

    def log_message(self, fmt, *args):
        if os.environ.get("BAZAAR_SERVE_LOG"):
            sys.stderr.write("[serve-web] " + (fmt % args) + "\n")

    def resolve(self):
        path = urllib.parse.unquote(urllib.parse.urlsplit(self.path).path)
        parts = [p for p in posixpath.normpath(path).split("/") if p not in ("", ".", "..")]
        full = os.path.join(self.root, *parts)
        if os.path.isdir(full):
            full = os.path.join(full, "index.html")
        real = os.path.realpath(full)
        if not (real == self.root or real.startswith(self.root + os.sep)) or not os.path.isfile(real):
            return None
        return real

    def body_for(self, path, gz):
        stat = os.stat(path)
        key = (path, stat.st_mtime_ns, stat.st_size, gz)
        with self.lock:
            if key in self.cache:
                return self.cache[key], stat
        with open(path, "rb") as f:
            data = f.read()
        if gz:
            data = gzip.compress(data, 6, mtime=0)
        with self.lock:
            self.cache[key] = data
        return data, stat

    def send(self, head_only):
        path = self.resolve()
        if path is None:
            body = b"not found\n"
            self.send_response(404)
            self.send_header("Content-Type", "text/plain; charset=utf-8")
            self.send_header("Content-Length", str(len(body)))
            self.end_headers()
            if not head_only:
                self.wfile.write(body)
            return
        ext = os.path.splitext(path)[1].lower()
        gz = ext in COMPRESS and "gzip" in self.headers.get("Accept-Encoding", "")
        body, stat = self.body_for(path, gz)
        etag = '"%x-%x%s"' % (stat.st_mtime_ns, stat.st_size, "-gz" if gz else "")
        if self.headers.get("If-None-Match") == etag:
            self.send_response(304)
            self.send_header("ETag", etag)
            self.send_header("Content-Length", "0")
            self.end_headers()
            return
        self.send_response(200)
        self.send_header("Content-Type", TYPES.get(ext, "application/octet-stream"))
        self.send_header("Content-Length", str(len(body)))
        self.send_header("ETag", etag)
        self.send_header("Last-Modified", email.utils.formatdate(stat.st_mtime, usegmt=True))
        self.send_header("Cache-Control", "no-cache")
        self.send_header("Vary", "Accept-Encoding")
        if gz:
            self.send_header("Content-Encoding", "gzip")
        self.end_headers()
        if not head_only:
            self.wfile.write(body)

    def do_GET(self):
        self.send(False)

    def do_HEAD(self):
        self.send(True)


def main():
    parser = argparse.ArgumentParser(description="Serve the built web game on 127.0.0.1.")
    parser.add_argument("--port", type=int, default=8080)
    parser.add_argument("--root", default=os.path.join(os.path.dirname(__file__), "..", "build-web", "site"))
    args = parser.parse_args()
    root = os.path.realpath(args.root)
    if not os.path.isfile(os.path.join(root, "index.html")):
        sys.exit("serve-web: no index.html in %s (build it with scripts/build-web.sh)" % root)
    Handler.root = root
    server = http.server.ThreadingHTTPServer(("127.0.0.1", args.port), Handler)
    server.daemon_threads = True
    print("serving http://127.0.0.1:%d/" % server.server_address[1], flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass


if __name__ == "__main__":
    main()
