"""Small HTTP server on 127.0.0.1 for the tests.

Prints its port on the first line of stdout, then serves until killed.
  --tls CERT KEY   serve HTTPS with that certificate
GET /ad answers an ad (see below), GET /html?body=HTML a page, GET /trickle?seconds=N a page that
takes N seconds (at most 120) to arrive, a byte at a time.
GET /requests answers the requests seen so far ("METHOD /path?query"), as a JSON list.
"""
import base64
import http.server
import json
import secrets
import ssl
import struct
import sys
import threading
import time
import urllib.parse
import zlib

THANKS = "ありがとうございました"
def png(width, height, rgb):
    """A PNG of one colour."""
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))
    rows = b"".join(b"\x00" + bytes(rgb) * width for _ in range(height))
    header = struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(rows)) + chunk(b"IEND", b"")


# Every path asked for so far, for /requests.
SEEN = []

# The award form service: every request to /award/<mode>/ is recorded (GET /award-log lists them).
# A GET starts a session with a cookie (recorded as "session"); the confirmation ("confirm=登録")
# is thanked in the mode "open" and answered with the form again in any other. Pages are Shift_JIS.
AWARD_LOG = []
AWARD_LOCK = threading.Lock()
AWARD_FORM = ('<html><head><meta http-equiv="Content-Type" content="text/html; charset=Shift_JIS"></head>'
              "<body><form>応募フォーム</form></body></html>")
AWARD_THANKS = "<html><body><p>ご応募" + THANKS + "。</p></body></html>"
AWARD_CONFIRMATION = b"confirm=" + urllib.parse.quote("登録").encode("ascii")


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

    def query(self):
        return urllib.parse.parse_qs(self.path.partition("?")[2], keep_blank_values=True)

    def gzip_bomb(self, size):
        """Streams `size` zero bytes gzip-compressed (about a thousandth of that on the wire), made
        as the client reads them, so a client that stops early costs the server nothing."""
        self.send_response(200)
        self.send_header("Content-Type", "text/plain")
        self.send_header("Content-Encoding", "gzip")
        self.end_headers()
        compressor = zlib.compressobj(6, zlib.DEFLATED, 31)
        block = bytes(1 << 20)
        try:
            while size > 0:
                self.wfile.write(compressor.compress(block[:min(size, len(block))]))
                size -= len(block)
            self.wfile.write(compressor.flush())
        except (BrokenPipeError, ConnectionResetError, ssl.SSLError):
            pass

    def trickle(self, seconds):
        """Sends a page's headers and then a byte every tenth of a second for `seconds`, so the
        page does not finish before then; stops early once the client has gone."""
        self.send_response(200)
        self.send_header("Content-Type", "text/html; charset=utf-8")
        self.end_headers()
        try:
            self.wfile.write(b"<html><body><p>loading</p>")
            self.wfile.flush()
            for _ in range(int(min(seconds, 120) * 10)):
                time.sleep(0.1)
                self.wfile.write(b" ")
                self.wfile.flush()
        except (BrokenPipeError, ConnectionResetError, ssl.SSLError):
            pass

    def award(self, path, received):
        record = {
            "method": self.command,
            "path": self.path,
            "headers": {name.lower(): value for name, value in self.headers.items()},
            "body": base64.b64encode(received).decode("ascii"),
        }
        extra = []
        page = AWARD_FORM
        if self.command == "GET":
            record["session"] = "award_session=" + secrets.token_hex(8)
            extra.append(("Set-Cookie", record["session"] + "; Path=/; Secure; HttpOnly"))
        elif AWARD_CONFIRMATION in received.split(b"&") and path.startswith("/award/open/"):
            page = AWARD_THANKS
        with AWARD_LOCK:
            AWARD_LOG.append(record)
        self.reply(200, page.encode("shift_jis"), "text/html; charset=Shift_JIS", extra)

    def handle_any(self):
        length = int(self.headers.get("Content-Length") or 0)
        received = self.rfile.read(length) if length else b""
        path = self.path.split("?")[0]
        if path.startswith("/award/"):
            self.award(path, received)
            return
        if path == "/award-log":
            with AWARD_LOCK:
                self.reply(200, json.dumps(AWARD_LOG).encode("utf-8"), "application/json")
            return
        if path != "/requests":
            SEEN.append(self.command + " " + self.path)
        if path == "/requests":
            self.reply(200, json.dumps(SEEN).encode("utf-8"), "application/json")
        elif path == "/html":
            # /html?body=HTML: a page, for web views.
            query = urllib.parse.parse_qs(self.path.partition("?")[2], keep_blank_values=True)
            self.reply(200, query.get("body", [""])[0].encode("utf-8"), "text/html; charset=utf-8")
        elif path == "/ad":
            # An ad: an orange picture, and a click address that carries the query asked with.
            query = self.path.partition("?")[2]
            ad = {"imageURL": "/ad-image.png", "clickURL": "https://ads.tavik-app.example/landing?" + query}
            self.reply(200, json.dumps(ad).encode("utf-8"), "application/json")
        elif path == "/ad-image.png":
            self.reply(200, png(320, 50, (255, 128, 0)), "image/png")
        elif path == "/shift_jis":
            self.reply(200, THANKS.encode("shift_jis"), "text/html; charset=Shift_JIS")
        elif path == "/euc-jp":
            self.reply(200, THANKS.encode("euc_jp"), 'text/html;charset="euc-jp"')
        elif path == "/undeclared-utf8":
            self.reply(200, THANKS.encode("utf-8"), "text/plain")
        elif path == "/meta-shift_jis":
            page = ('<html><head><meta http-equiv="Content-Type" content="text/html; charset=Shift_JIS">'
                    "</head><body>" + THANKS + "</body></html>")
            self.reply(200, page.encode("shift_jis"), "text/html")
        elif path == "/meta-euc-jp":
            page = "<!DOCTYPE html><html><head><META CHARSET='EUC-JP'></head><body>" + THANKS + "</body></html>"
            self.reply(200, page.encode("euc_jp"))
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
        elif path == "/redirect-to":
            self.reply(302, b"moved", "text/plain", [("Location", self.query()["url"][0])])
        elif path == "/trickle":
            self.trickle(float(self.query().get("seconds", ["120"])[0]))
        elif path == "/gzip-bomb":
            # /gzip-bomb?bytes=N: N zero bytes once decoded.
            self.gzip_bomb(int(self.query()["bytes"][0]))
        elif path == "/respond":
            # /respond?status=N&body=TEXT: any status with any text, for switches and forms.
            query = self.query()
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
