#pragma once

namespace platform {

// `tavik --set-smtp-password`: reads the mail account's password from standard input (one line;
// not echoed on a terminal) and stores it in the Secret Service for the account's smtpUser.
// Answers the exit status: 0 when stored; 1, with a message on stderr, when there is no
// smtpUser, no password, or no Secret Service to keep it beyond this run.
int storeSmtpPasswordFromInput();

}
