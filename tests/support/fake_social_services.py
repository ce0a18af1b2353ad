"""Fake Google Reader and Facebook dialog services on 127.0.0.1 for the end-to-end tests.

Usage: fake_social_services.py LOG
Prints its port on the first line of stdout, then serves until killed. Every request is appended
to LOG as one JSON line (method, path with query, lower-case headers, body as text) before the
answer goes out.

Google Reader:
  POST .../accounts/ClientLogin  the e-mail address decides: bad@... -> Error=BadAuthentication,
                                 captcha@... -> Error=CaptchaRequired, broken@... -> a 500 with no
                                 answer; any other -> SID, LSID and Auth.
  GET  .../reader/api/0/token    "edit-token-1"; 403 when the path holds "broken-token"
  POST .../reader/api/0/item/edit "OK"; 500 when the path holds "broken-note"
Facebook:
  GET /fb/dialog                 redirects at once to redirect_uri with access_token=fb-token and
                                 expires_in=EXPIRES (the query's "expires", default 3600) in the
                                 fragment; with "stay" in the query it shows a page instead
  anything else under /fb/       a plain page (the program must never load the redirect address)
"""
import http.server
import json
import sys
import threading
import urllib.parse

LOG = sys.argv[1]
LOCK = threading.Lock()


class Handler(http.server.BaseHTTPRequestHandler):
    def log_message(self, *args):
        pass

    def reply(self, status, body, content_type="text/plain; charset=utf-8", extra=()):
        data = body.encode("utf-8")
        self.send_response(status)
        self.send_header("Content-Type", content_type)
        for name, value in extra:
            self.send_header(name, value)
        self.send_header("Content-Length", str(len(data)))
        self.end_headers()
        self.wfile.write(data)

    def handle_any(self):
        length = int(self.headers.get("Content-Length") or 0)
        body = self.rfile.read(length).decode("utf-8", "replace") if length else ""
        with LOCK, open(LOG, "a", encoding="utf-8") as log:
            log.write(json.dumps({
                "method": self.command,
                "path": self.path,
                "headers": {name.lower(): value for name, value in self.headers.items()},
                "body": body,
            }) + "\n")
        path, _, query_text = self.path.partition("?")
        query = urllib.parse.parse_qs(query_text, keep_blank_values=True)

        if path.endswith("/accounts/ClientLogin"):
            email = urllib.parse.unquote(dict(p.split("=", 1) for p in body.split("&") if "=" in p).get("Email", ""))
            if email.startswith("bad@"):
                self.reply(403, "Error=BadAuthentication\n")
            elif email.startswith("captcha@"):
                self.reply(403, "Error=CaptchaRequired\nCaptchaToken=c1\n")
            elif email.startswith("broken@"):
                self.reply(500, "")
            else:
                self.reply(200, "SID=sid-1\nLSID=lsid-1\nAuth=auth-1\n")
        elif path.endswith("/reader/api/0/token"):
            if "broken-token" in path:
                self.reply(403, "denied")
            else:
                self.reply(200, "edit-token-1")
        elif path.endswith("/reader/api/0/item/edit"):
            if "broken-note" in path:
                self.reply(500, "failed")
            else:
                self.reply(200, "OK")
        elif path == "/fb/dialog":
            if "stay" in query:
                self.reply(200, "<html><body><p>Log in</p></body></html>", "text/html; charset=utf-8")
            else:
                redirect = query.get("redirect_uri", [""])[0]
                expires = query.get("expires", ["3600"])[0]
                target = redirect + "#access_token=fb-token&expires_in=" + expires
                self.reply(302, "", extra=[("Location", target)])
        elif path.startswith("/fb/"):
            self.reply(200, "<html><body>plain page</body></html>", "text/html; charset=utf-8")
        else:
            self.reply(404, "not found")

    do_GET = do_POST = handle_any


def main():
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
    print(server.server_address[1], flush=True)
    server.serve_forever()


if __name__ == "__main__":
    main()
