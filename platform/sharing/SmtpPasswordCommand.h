#pragma once

namespace platform {

// `tavik --set-smtp-password`: reads the mail account's password from standard input (one line;
// not echoed on a terminal) and stores it in the Secret Service for the account's smtpUser.
// Answers the exit status: 0 when stored; 1, with a message on stderr and nothing stored, when
// there is no smtpUser, no password, no Secret Service to keep it beyond this run, or a password
// that cannot be kept as typed (a NUL byte, text that is not UTF-8, more than 1024 bytes).
int storeSmtpPasswordFromInput();

}
