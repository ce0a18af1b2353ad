/*
 * Shows the on/off switch as a plain checkbox with no animation.
 */
#include "platform/ui/Switch.h"

namespace platform {

Switch::Switch(QWidget* parent)
    : QCheckBox(parent)
{
}

void Switch::setOn(bool on, bool animated)
{
    Q_UNUSED(animated);
    setChecked(on);
}

}
