"""A small SMTP server for the tests, on 127.0.0.1 only.

    smtp_sink.py serve FOLDER [USER PASSWORD] [--silent-after-data]
        Listens on a free port, prints the port on the first line of stdout, and stops when
        stdin closes. With USER and PASSWORD, mail is taken only after AUTH with them. For each
        message N it writes N.eml (the bytes received) and N.json (envelope and parsed message).
        With --silent-after-data it writes them and then never answers the end of the data.
    smtp_sink.py parse FILE
        Prints the JSON description of a message file.
"""
import asyncio
import base64
import json
import logging
import re
import sys
import warnings
from email import message_from_bytes, policy

from aiosmtpd.smtp import SMTP, AuthResult, LoginPassword


def describe(raw):
    message = message_from_bytes(raw, policy=policy.default)
    head = raw.split(b"\r\n\r\n", 1)[0]
    raw_subject = message_from_bytes(raw, policy=policy.compat32).get("Subject", "")
    words_valid = True
    for word in re.findall(r"=\?UTF-8\?B\?([^?]*)\?=", raw_subject):
        try:
            base64.b64decode(word, validate=True).decode("utf-8")
        except ValueError:
            words_valid = False
    body = message.get_body(preferencelist=("html",))
    attachments = [
        {
            "filename": part.get_filename(),
            "contentType": part.get_content_type(),
            "data": base64.b64encode(part.get_payload(decode=True)).decode("ascii"),
        }
        for part in message.iter_attachments()
    ]
    return {
        "from": str(message["From"] or ""),
        "to": [a.addr_spec for header in message.get_all("To", []) for a in header.addresses],
        "toHeaders": len(message.get_all("To", [])),
        "subject": str(message["Subject"] or ""),
        "subjectWordsValid": words_valid,
        "longestHeaderLine": max(len(line) for line in head.split(b"\r\n")),
        "bareLineFeeds": raw.replace(b"\r\n", b"").count(b"\n"),
        "date": str(message["Date"] or ""),
        "messageId": str(message["Message-ID"] or ""),
        "mimeVersion": str(message["MIME-Version"] or ""),
        "contentType": message.get_content_type(),
        "html": body.get_content() if body is not None else None,
        "htmlType": body.get_content_type() if body is not None else None,
        "attachments": attachments,
    }


class Saver:
    def __init__(self, folder, silent_after_data):
        self.folder = folder
        self.silent_after_data = silent_after_data
        self.count = 0

    async def handle_DATA(self, server, session, envelope):
        self.count += 1
        raw = envelope.original_content or envelope.content
        with open(f"{self.folder}/{self.count}.eml", "wb") as out:
            out.write(raw)
        record = describe(raw)
        record["envelopeFrom"] = envelope.mail_from
        record["envelopeTo"] = envelope.rcpt_tos
        record["authenticated"] = bool(session.authenticated)
        with open(f"{self.folder}/{self.count}.json", "w", encoding="utf-8") as out:
            json.dump(record, out, ensure_ascii=False)
        if self.silent_after_data:
            await asyncio.Event().wait()
        return "250 Message accepted"


async def serve(folder, user, password, silent_after_data):
    def authenticator(server, session, envelope, mechanism, auth_data):
        ok = (isinstance(auth_data, LoginPassword)
              and auth_data.login.decode() == user and auth_data.password.decode() == password)
        return AuthResult(success=ok, handled=False)

    saver = Saver(folder, silent_after_data)
    loop = asyncio.get_running_loop()
    server = await loop.create_server(
        lambda: SMTP(saver, hostname="tavik-test", authenticator=authenticator,
                     auth_required=user is not None, auth_require_tls=False),
        "127.0.0.1", 0)
    print(server.sockets[0].getsockname()[1], flush=True)
    await loop.run_in_executor(None, sys.stdin.buffer.read)
    server.close()
    await server.wait_closed()


def main():
    # Plain AUTH without TLS is what the tests want; keep aiosmtpd quiet about it.
    warnings.simplefilter("ignore")
    logging.getLogger("mail.log").setLevel(logging.ERROR)
    if sys.argv[1] == "parse":
        with open(sys.argv[2], "rb") as source:
            print(json.dumps(describe(source.read()), ensure_ascii=False))
    else:
        silent_after_data = "--silent-after-data" in sys.argv
        words = [word for word in sys.argv[3:] if word != "--silent-after-data"]
        user, password = (words[0], words[1]) if len(words) > 1 else (None, None)
        asyncio.run(serve(sys.argv[2], user, password, silent_after_data))


if __name__ == "__main__":
    main()
