#pragma once

#include <QCheckBox>

namespace platform {

// An on/off switch. Setting it in code sends no action; a tap turns it and does.
class Switch : public QCheckBox {
    Q_OBJECT
    Q_PROPERTY(bool on READ isOn WRITE setOnWithoutAnimation)

public:
    explicit Switch(QWidget* parent = nullptr);

    bool isOn() const { return isChecked(); }
    // The desktop switch has no animation to run; `animated` is accepted for the callers' sake.
    void setOn(bool on, bool animated);

private:
    void setOnWithoutAnimation(bool on) { setOn(on, false); }
};

}
