"""A fake Twitter (OAuth sign-in and status update) and a fake upload-and-post service on
127.0.0.1, for the Twitter sharer's tests.

Prints its port on the first line of stdout, then serves until killed.
  --consumer-key KEY --consumer-secret SECRET   the application that may sign in
  --upload-status N                            status of every upload answer (default 200)
  --status-error TEXT                          status updates answer 401 with this error message
  --authorize redirect|deny|page               the authorize page sends the user to the callback
                                               with a verifier (default), without one, or stays
  --refuse-access                              the access token is never granted

Endpoints: POST /oauth/request_token, GET /oauth/authorize (redirects to the oauth_callback of
the request token), POST /oauth/access_token (the access tokens it gives count from access1; the
token "stored-token" with the secret "stored-token-secret" is known from the start; without a
request token it takes the user name "maker" with the password "right"), POST /1/statuses/update.json,
POST /1/uploadAndPost.json, GET /v3/shorten (a short link; for a longUrl with "already" in it the
answer for a link that is short already, with "broken" a failure), GET /callback (must never be loaded), GET /events (what happened, as
JSON: one object per request with its path, whether its OAuth signature checked out, its form).
"""
import argparse
import base64
import hashlib
import hmac
import http.server
import json
import threading
import urllib.parse

EVENTS = []
LOCK = threading.Lock()
REQUEST_TOKENS = {}  # token -> (secret, callback, verifier)
# token -> secret; one as if from a sign-in of an earlier run
ACCESS_TOKENS = {"stored-token": "stored-token-secret"}
ARGS = None


def enc(text):
    return urllib.parse.quote(text, safe="-._~")


def compact(value):
    return json.dumps(value, separators=(",", ":"))


def oauth_header(value):
    if not value or not value.startswith("OAuth "):
        return {}
    params = {}
    for part in value[6:].split(","):
        name, _, quoted = part.strip().partition("=")
        params[urllib.parse.unquote(name)] = urllib.parse.unquote(quoted.strip('"'))
    return params


def signature_ok(method, base_uri, query, form, oauth, token_secret):
    pairs = [(k, v) for k, v in oauth.items() if k not in ("realm", "oauth_signature")]
    pairs += query + form
    normalized = "&".join(f"{k}={v}" for k, v in sorted((enc(k), enc(v)) for k, v in pairs))
    base = "&".join([method, enc(base_uri), enc(normalized)])
    key = enc(ARGS.consumer_secret) + "&" + enc(token_secret)
    expected = base64.b64encode(hmac.new(key.encode(), base.encode(), hashlib.sha1).digest()).decode()
    return (oauth.get("oauth_consumer_key") == ARGS.consumer_key and oauth.get("realm") == ""
            and hmac.compare_digest(expected, oauth.get("oauth_signature", "")))


def multipart_parts(content_type, body):
    boundary = content_type.split("boundary=", 1)[1].strip('"').encode()
    parts = []
    for chunk in body.split(b"--" + boundary)[1:]:
        if chunk.startswith(b"--"):
            break
        head, _, data = chunk.partition(b"\r\n\r\n")
        data = data[:-2] if data.endswith(b"\r\n") else data
        headers = {}
        for line in head.decode("utf-8").strip().split("\r\n"):
            name, _, value = line.partition(":")
            headers[name.strip().lower()] = value.strip()
        disposition = headers.get("content-disposition", "")
        fields = dict(p.strip().split("=", 1) for p in disposition.split(";")[1:])
        part = {"name": fields.get("name", "").strip('"')}
        if "filename" in fields:
            part["filename"] = fields["filename"].strip('"')
            part["type"] = headers.get("content-type", "")
            part["data"] = base64.b64encode(data).decode("ascii")
        else:
            part["value"] = data.decode("utf-8")
        parts.append(part)
    return parts


class Handler(http.server.BaseHTTPRequestHandler):
    def log_message(self, *args):
        pass

    def reply(self, status, body, content_type="text/plain; charset=utf-8", extra=()):
        body = body.encode("utf-8") if isinstance(body, str) else body
        self.send_response(status)
        self.send_header("Content-Type", content_type)
        for name, value in extra:
            self.send_header(name, value)
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)

    def handle_any(self):
        length = int(self.headers.get("Content-Length") or 0)
        body = self.rfile.read(length) if length else b""
        path, _, query_text = self.path.partition("?")
        query = urllib.parse.parse_qsl(query_text, keep_blank_values=True)
        content_type = self.headers.get("Content-Type", "")
        form = []
        if content_type.startswith("application/x-www-form-urlencoded"):
            form = urllib.parse.parse_qsl(body.decode("utf-8"), keep_blank_values=True)
        oauth = oauth_header(self.headers.get("Authorization"))
        base_uri = f"http://{self.headers.get('Host')}{path}"
        event = {"method": self.command, "path": path, "query": dict(query), "form": dict(form),
                 "oauth": {k: v for k, v in oauth.items() if k != "oauth_signature"}}

        if path == "/events":
            with LOCK:
                self.reply(200, json.dumps(EVENTS), "application/json")
            return
        if path == "/oauth/request_token":
            event["signed"] = signature_ok(self.command, base_uri, query, form, oauth, "")
            if event["signed"] and oauth.get("oauth_callback"):
                token = f"request{len(REQUEST_TOKENS) + 1}"
                REQUEST_TOKENS[token] = (token + "-secret", oauth["oauth_callback"], token + "-verifier")
                self.record(event)
                self.reply(200, f"oauth_token={token}&oauth_token_secret={token}-secret&oauth_callback_confirmed=true")
            else:
                self.record(event)
                self.reply(401, "bad signature")
        elif path == "/oauth/authorize":
            self.record(event)
            token = dict(query).get("oauth_token", "")
            if token not in REQUEST_TOKENS:
                self.reply(400, "unknown token")
                return
            _, callback, verifier = REQUEST_TOKENS[token]
            if ARGS.authorize == "page":
                self.reply(200, "<html><body><p>Allow Tavik?</p></body></html>", "text/html")
                return
            answer = {"denied": token} if ARGS.authorize == "deny" else {"oauth_token": token, "oauth_verifier": verifier}
            target = callback + ("&" if "?" in callback else "?") + urllib.parse.urlencode(answer)
            self.reply(302, "<html><body>Signing in</body></html>", "text/html", [("Location", target)])
        elif path == "/oauth/access_token":
            token = oauth.get("oauth_token", "")
            fields = dict(form)
            if not token and fields.get("x_auth_mode") == "client_auth":
                # User name and password instead of a request token: maker / right.
                event["signed"] = signature_ok(self.command, base_uri, query, form, oauth, "")
                granted = event["signed"] and (fields.get("x_auth_username"), fields.get("x_auth_password")) == ("maker", "right")
            else:
                secret, _, verifier = REQUEST_TOKENS.get(token, ("", "", None))
                event["signed"] = token in REQUEST_TOKENS and signature_ok(self.command, base_uri, query, form, oauth, secret)
                granted = event["signed"] and oauth.get("oauth_verifier") == verifier
            if granted and not ARGS.refuse_access:
                access = f"access{len([t for t in ACCESS_TOKENS if t.startswith('access')]) + 1}"
                ACCESS_TOKENS[access] = access + "-secret"
                self.record(event)
                self.reply(200, f"oauth_token={access}&oauth_token_secret={access}-secret&user_id=1&screen_name=maker")
            else:
                self.record(event)
                self.reply(401, "refused")
        elif path == "/1/statuses/update.json":
            token = oauth.get("oauth_token", "")
            event["signed"] = signature_ok(self.command, base_uri, query, form, oauth, ACCESS_TOKENS.get(token, ""))
            self.record(event)
            if ARGS.status_error:
                self.reply(401, compact({"request": path, "error": ARGS.status_error}), "application/json")
            elif event["signed"]:
                self.reply(200, compact({"id": 1, "text": dict(form).get("status", "")}), "application/json")
            else:
                self.reply(401, compact({"error": "Could not authenticate you."}), "application/json")
        elif path == "/v3/shorten":
            event["rawQuery"] = query_text
            self.record(event)
            long_url = dict(query).get("longUrl", "")
            if "already" in long_url:
                self.reply(200, "ALREADY_A_SHORT_LINK\n")
            elif "broken" in long_url:
                self.reply(500, "INVALID_URI")
            else:
                self.reply(200, "\r\nhttps://sho.rt/abc\n")
        elif path == "/1/uploadAndPost.json":
            event["contentType"] = content_type.split(";")[0]
            event["parts"] = multipart_parts(content_type, body) if "multipart" in content_type else []
            self.record(event)
            self.reply(ARGS.upload_status, '{"error": "whatever the service says"}', "application/json")
        else:
            self.record(event)
            self.reply(404, "not found")

    def record(self, event):
        with LOCK:
            EVENTS.append(event)

    do_GET = do_POST = handle_any


def main():
    global ARGS
    parser = argparse.ArgumentParser()
    parser.add_argument("--consumer-key", default="consumer-key")
    parser.add_argument("--consumer-secret", default="consumer-secret")
    parser.add_argument("--upload-status", type=int, default=200)
    parser.add_argument("--status-error", default="")
    parser.add_argument("--authorize", choices=["redirect", "deny", "page"], default="redirect")
    parser.add_argument("--refuse-access", action="store_true")
    ARGS = parser.parse_args()
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
    print(server.server_address[1], flush=True)
    server.serve_forever()


if __name__ == "__main__":
    main()
