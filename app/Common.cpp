/*
 * Passes a message to showOkAlert with an empty title.
 */
#include "Common.h"

#include "OkAlert.h"

void Common::message(const QString& text)
{
    showOkAlert(QString(), text);
}
