/*
 * Reads one password line from standard input and stores it in the keychain under the mail
 * account's SMTP user. It checks the settings and the Secret Service first, then reads with echo
 * off when the input is a terminal, through an EchoOff scope. An empty, overlong, NUL-holding or
 * non-UTF-8 password is refused before anything is stored. The raw bytes and the decoded text are
 * overwritten once they are no longer needed, and each refusal goes through fail, which prints the
 * reason and gives exit status 1.
 */
#include "platform/sharing/SmtpPasswordCommand.h"

#include "platform/core/Keychain.h"
#include "platform/sharing/MailAccount.h"

#include <QByteArray>
#include <QScopeGuard>
#include <QStringDecoder>
#include <cstdio>
#include <string>
#include <termios.h>
#include <unistd.h>

namespace platform {
namespace {

// Turns terminal echo off for its lifetime when standard input is a terminal.
class EchoOff {
public:
    EchoOff()
    {
        if (isatty(STDIN_FILENO) && tcgetattr(STDIN_FILENO, &mSaved) == 0) {
            termios quiet = mSaved;
            quiet.c_lflag &= ~tcflag_t(ECHO);
            // mActive turns true only when the change took, so the destructor restores only
            // settings that this object changed.
            mActive = tcsetattr(STDIN_FILENO, TCSAFLUSH, &quiet) == 0;
        }
    }
    ~EchoOff()
    {
        if (mActive) {
            tcsetattr(STDIN_FILENO, TCSAFLUSH, &mSaved);
            // The newline the user typed was not echoed, so one is printed to keep the next output
            // on its own line.
            std::fputc('\n', stderr);
        }
    }
    EchoOff(const EchoOff&) = delete;
    EchoOff& operator=(const EchoOff&) = delete;

private:
    termios mSaved {};
    bool mActive { false };
};

constexpr std::size_t kMostPasswordBytes = 1024;

int fail(const char* message)
{
    std::fprintf(stderr, "tavik --set-smtp-password: %s\n", message);
    return 1;
}

}

int storeSmtpPasswordFromInput()
{
    const MailAccount account = MailAccount::fromSettings();
    if (account.smtpUser.isEmpty())
        return fail("no smtpUser is set in the settings; set smtpURL, smtpUser and mailFrom first");
    if (!Keychain::usesSecretService())
        return fail("no Secret Service answers (start a keyring such as gnome-keyring), so the password "
                    "could not be kept beyond this run; nothing was stored");

    std::string line;
    {
        if (isatty(STDIN_FILENO))
            std::fprintf(stderr, "Password for %s: ", account.smtpUser.toLocal8Bit().constData());
        // The guard's scope ends right after reading, so echo is back before any message below is
        // printed.
        const EchoOff echoOff;
        // One byte past the bound (and a carriage return) tells a line that is too long.
        for (int c = std::getchar(); c != EOF && c != '\n' && line.size() <= kMostPasswordBytes + 1; c = std::getchar())
            line.push_back(char(c));
    }
    // Runs on every return below and zeroes the bytes read, whether or not they were stored.
    const auto forget = qScopeGuard([&line] { std::fill(line.begin(), line.end(), '\0'); });
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    if (line.empty())
        return fail("no password was given; nothing was stored");
    // The keyring keeps text: what cannot be stored exactly as typed is not stored at all.
    if (line.size() > kMostPasswordBytes)
        return fail("the password is longer than 1024 bytes; nothing was stored");
    if (line.find('\0') != std::string::npos)
        return fail("the password holds a NUL byte, which cannot be stored; nothing was stored");
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
    QString password = utf8.decode(QByteArrayView(line.data(), qsizetype(line.size())));
    if (utf8.hasError())
        return fail("the password is not UTF-8 text, which cannot be stored as typed; nothing was stored");

    const bool stored = Keychain::store(QString::fromLatin1(MailAccount::keychainService), account.smtpUser, password);
    // The decoded copy is blanked as soon as the store call returns, before either outcome is
    // reported.
    password.fill(QChar(0));
    if (!stored)
        return fail("the Secret Service did not take the password");
    std::fprintf(stderr, "The password for %s is stored in the keychain.\n", account.smtpUser.toLocal8Bit().constData());
    return 0;
}

}
