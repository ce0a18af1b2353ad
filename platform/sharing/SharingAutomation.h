#pragma once

namespace platform {

// Adds the sharers' notice to the automation's dump (section "notice": its text and whether it
// is the completed form, or null). Call once at start-up.
void registerSharingAutomation();

}
