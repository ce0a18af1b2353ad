/*
 * Creates a named push button under the given parent, with auto-default turned off.
 */
#include "platform/sharing/FormButton.h"

#include <QPushButton>

namespace platform {

QPushButton* makeFormButton(const QString& name, const QString& title, QWidget* parent)
{
    auto* button = new QPushButton(title, parent);
    button->setObjectName(name);
    button->setAutoDefault(false);
    return button;
}

}
