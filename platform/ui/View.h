#pragma once

class QWidget;

namespace platform {

// A view that ignores touches stays on screen with its look unchanged; touches pass to what lies
// beneath it.
void setUserInteractionEnabled(QWidget* view, bool enabled);
bool isUserInteractionEnabled(const QWidget* view);

}
