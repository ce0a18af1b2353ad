/*
 * Maps the touch setting onto Qt's transparent-for-mouse-events attribute, so that disabled views
 * let clicks through.
 */
#include "platform/ui/View.h"

#include <QWidget>

namespace platform {

void setUserInteractionEnabled(QWidget* view, bool enabled)
{
    view->setAttribute(Qt::WA_TransparentForMouseEvents, !enabled);
}

bool isUserInteractionEnabled(const QWidget* view)
{
    return !view->testAttribute(Qt::WA_TransparentForMouseEvents);
}

}
