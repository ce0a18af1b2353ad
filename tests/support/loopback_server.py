"""Small HTTP server on 127.0.0.1 for the tests.

Prints its port on the first line of stdout, then serves until killed.
  --tls CERT KEY   serve HTTPS with that certificate
GET /requests answers the requests seen so far ("METHOD /path?query"), as a JSON list.
"""
import base64
import http.server
import json
import ssl
import sys
import urllib.parse

THANKS = "ありがとうございました"
# Every path asked for so far, for /requests.
SEEN = []


class Handler(http.server.BaseHTTPRequestHandler):
    def log_message(self, *args):
        pass

    def reply(self, status, body, content_type=None, extra=()):
        self.send_response(status)
        if content_type:
            self.send_header("Content-Type", content_type)
        for name, value in extra:
            self.send_header(name, value)
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        if self.command != "HEAD":
            self.wfile.write(body)

    def handle_any(self):
        length = int(self.headers.get("Content-Length") or 0)
        received = self.rfile.read(length) if length else b""
        path = self.path.split("?")[0]
        if path != "/requests":
            SEEN.append(self.command + " " + self.path)
        if path == "/requests":
            self.reply(200, json.dumps(SEEN).encode("utf-8"), "application/json")
        elif path == "/html":
            # /html?body=HTML: a page, for web views.
            query = urllib.parse.parse_qs(self.path.partition("?")[2], keep_blank_values=True)
            self.reply(200, query.get("body", [""])[0].encode("utf-8"), "text/html; charset=utf-8")
        elif path == "/shift_jis":
            self.reply(200, THANKS.encode("shift_jis"), "text/html; charset=Shift_JIS")
        elif path == "/euc-jp":
            self.reply(200, THANKS.encode("euc_jp"), 'text/html;charset="euc-jp"')
        elif path == "/undeclared-utf8":
            self.reply(200, THANKS.encode("utf-8"), "text/plain")
        elif path == "/undeclared-latin1":
            self.reply(200, "café".encode("latin-1"), "text/plain")
        elif path == "/error500":
            self.reply(500, b"server error OK", "text/plain; charset=utf-8")
        elif path == "/empty":
            self.reply(200, b"", "text/plain")
        elif path == "/set-cookie":
            self.reply(200, b"set", "text/plain", [("Set-Cookie", "session=abc123; Path=/")])
        elif path == "/redirect":
            self.reply(302, b"moved", "text/plain", [("Location", "/echo?from=redirect")])
        elif path == "/respond":
            # /respond?status=N&body=TEXT: any status with any text, for switches and forms.
            query = urllib.parse.parse_qs(self.path.partition("?")[2], keep_blank_values=True)
            status = int(query.get("status", ["200"])[0])
            body = query.get("body", [""])[0].encode("utf-8")
            self.reply(status, body, "text/plain; charset=utf-8")
        elif path == "/echo":
            echo = {
                "method": self.command,
                "path": self.path,
                "headers": {name.lower(): value for name, value in self.headers.items()},
                "body": base64.b64encode(received).decode("ascii"),
            }
            self.reply(200, json.dumps(echo).encode("utf-8"), "application/json")
        else:
            self.reply(404, b"not found", "text/plain")

    do_GET = do_POST = do_PUT = do_HEAD = handle_any


def main():
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
    if len(sys.argv) == 4 and sys.argv[1] == "--tls":
        context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
        context.load_cert_chain(sys.argv[2], sys.argv[3])
        server.socket = context.wrap_socket(server.socket, server_side=True)
    print(server.server_address[1], flush=True)
    server.serve_forever()


if __name__ == "__main__":
    main()
