#include "platform/sharing/SmtpPasswordCommand.h"

#include "platform/core/Keychain.h"
#include "platform/sharing/MailAccount.h"

#include <QByteArray>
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
            mActive = tcsetattr(STDIN_FILENO, TCSAFLUSH, &quiet) == 0;
        }
    }
    ~EchoOff()
    {
        if (mActive) {
            tcsetattr(STDIN_FILENO, TCSAFLUSH, &mSaved);
            std::fputc('\n', stderr);
        }
    }
    EchoOff(const EchoOff&) = delete;
    EchoOff& operator=(const EchoOff&) = delete;

private:
    termios mSaved {};
    bool mActive { false };
};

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
        const EchoOff echoOff;
        for (int c = std::getchar(); c != EOF && c != '\n'; c = std::getchar())
            line.push_back(char(c));
    }
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    if (line.empty())
        return fail("no password was given; nothing was stored");

    const bool stored = Keychain::store(QString::fromLatin1(MailAccount::keychainService), account.smtpUser,
        QString::fromUtf8(line.data(), qsizetype(line.size())));
    std::fill(line.begin(), line.end(), '\0');
    if (!stored)
        return fail("the Secret Service did not take the password");
    std::fprintf(stderr, "The password for %s is stored in the keychain.\n", account.smtpUser.toLocal8Bit().constData());
    return 0;
}

}
