/*
 * A sheet of buttons shown over a dimmed cover. create orders the buttons (destructive, others,
 * cancel) and parks the sheet hidden under the key window. showInView reparents the sheet to a
 * view and covers it, following the view's resizes through an event filter. It also records the
 * sheet in a list of open sheets and holds an InputBlock. One click answers the sheet: it leaves
 * the list, hides, drops the block, tells the delegate and deletes itself later. visibleSheet, the
 * script step and the dump section all find the last shown sheet through that list.
 */
#include "platform/ui/ActionSheet.h"

#include "platform/ui/InputBlock.h"
#include "platform/ui/ScriptRunner.h"
#include "platform/ui/UiDump.h"
#include "platform/ui/Window.h"

#include <QEvent>
#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

namespace platform {
namespace {

// Kept in show order. QPointer entries turn null if a sheet is destroyed, which is why
// visibleSheet checks for null.
QList<QPointer<ActionSheet>>& openSheets()
{
    static QList<QPointer<ActionSheet>> sheets;
    return sheets;
}

}

ActionSheet* ActionSheet::create(const QString& title, ActionSheetDelegate* delegate, const QString& cancelButtonTitle,
    const QString& destructiveButtonTitle, const QStringList& otherButtonTitles)
{
    QStringList buttons;
    if (!destructiveButtonTitle.isEmpty())
        buttons << destructiveButtonTitle;
    buttons << otherButtonTitles;
    // For example, destructive "Delete", others "Copy" and "Move", and cancel "Cancel" give
    // Delete, Copy, Move, Cancel with cancelIndex 3. Without a cancel title it stays -1.
    int cancelIndex = -1;
    if (!cancelButtonTitle.isEmpty()) {
        cancelIndex = int(buttons.size());
        buttons << cancelButtonTitle;
    }
    auto* sheet = new ActionSheet(title, delegate, buttons, cancelIndex);
    // Owned by the window until shown in a view.
    sheet->setParent(Window::keyWindow());
    sheet->hide();
    return sheet;
}

ActionSheet::ActionSheet(const QString& title, ActionSheetDelegate* delegate, QStringList buttonTitles, int cancelIndex)
    : mTitle(title)
    , mDelegate(delegate)
    , mButtonTitles(std::move(buttonTitles))
    , mCancelIndex(cancelIndex)
{
    setObjectName(QStringLiteral("actionSheet"));
    setAttribute(Qt::WA_DeleteOnClose);

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(10, 10, 10, 10);
    // The stretch above the panel pushes it to the bottom of the cover.
    outer->addStretch(1);
    auto* panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("actionSheetPanel"));
    panel->setStyleSheet(QStringLiteral("#actionSheetPanel { background: #f0f0f0; border-radius: 8px; }"));
    auto* layout = new QVBoxLayout(panel);
    if (!mTitle.isEmpty()) {
        auto* titleLabel = new QLabel(mTitle, panel);
        titleLabel->setObjectName(QStringLiteral("actionSheetTitle"));
        titleLabel->setAlignment(Qt::AlignCenter);
        titleLabel->setWordWrap(true);
        layout->addWidget(titleLabel);
    }
    for (int i = 0; i < mButtonTitles.size(); ++i) {
        auto* button = new QPushButton(mButtonTitles.at(i), panel);
        button->setMinimumHeight(40);
        // A gap sets the cancel button apart from the others.
        if (i == mCancelIndex)
            layout->addSpacing(6);
        // i is captured by value, so each button reports its own position in mButtonTitles.
        connect(button, &QPushButton::clicked, this, [this, i] { clickButtonAtIndex(i); });
        layout->addWidget(button);
    }
    outer->addWidget(panel);
}

ActionSheet::~ActionSheet()
{
    // Covers a sheet destroyed without a click, for example along with its view.
    openSheets().removeAll(QPointer<ActionSheet>(this));
}

void ActionSheet::showInView(QWidget* view)
{
    // With no view nothing happens, and the sheet stays hidden under the window.
    if (!view)
        return;
    setParent(view);
    setGeometry(view->rect());
    // Watching the new parent lets eventFilter keep the sheet the parent's size.
    view->installEventFilter(this);
    openSheets().append(QPointer<ActionSheet>(this));
    show();
    raise();
    // Made after show and raise; it lasts until a click resets it or the sheet is destroyed.
    mInputBlock = std::make_unique<InputBlock>(view, this);
}

bool ActionSheet::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == parentWidget() && event->type() == QEvent::Resize)
        setGeometry(parentWidget()->rect());
    return QWidget::eventFilter(watched, event);
}

void ActionSheet::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // The translucent fill over the whole sheet is the dim cover; the panel draws its own
    // background from its style sheet.
    painter.fillRect(rect(), QColor(0, 0, 0, 110));
}

void ActionSheet::clickButtonAtIndex(int index)
{
    // mAnswered makes a second click, whether from the user or from a script, do nothing.
    if (mAnswered || index < 0 || index >= mButtonTitles.size())
        return;
    mAnswered = true;
    // Removed before the delegate runs, so a sheet the delegate opens becomes the visible one.
    openSheets().removeAll(QPointer<ActionSheet>(this));
    hide();
    mInputBlock.reset();
    if (mDelegate)
        mDelegate->actionSheetClickedButtonAtIndex(*this, index);
    // Deferred because this runs inside the button's clicked signal.
    deleteLater();
}

ActionSheet* ActionSheet::visibleSheet()
{
    // Searches newest first, so the last shown open sheet wins.
    for (qsizetype i = openSheets().size() - 1; i >= 0; --i) {
        ActionSheet* sheet = openSheets().at(i);
        if (sheet && sheet->isVisible())
            return sheet;
    }
    return nullptr;
}

void registerActionSheetScriptSteps()
{
    ScriptRunner::registerStep(QStringLiteral("sheet"), [](const QStringList& args) -> QString {
        ActionSheet* sheet = ActionSheet::visibleSheet();
        if (!sheet)
            return QStringLiteral("no action sheet is open");
        // Arguments are joined with spaces, so "sheet Delete All" matches a button titled "Delete
        // All". An empty return means the step succeeded.
        const QString title = args.join(QLatin1Char(' '));
        const int index = int(sheet->buttonTitles().indexOf(title));
        if (index < 0)
            return QStringLiteral("the action sheet has no button %1 (it has: %2)")
                .arg(title, sheet->buttonTitles().join(QStringLiteral(", ")));
        sheet->clickButtonAtIndex(index);
        return {};
    });
    ui::registerDumpSection(QStringLiteral("sheet"), []() -> QJsonValue {
        ActionSheet* sheet = ActionSheet::visibleSheet();
        if (!sheet)
            return QJsonValue::Null;
        QJsonObject entry;
        entry[QStringLiteral("title")] = sheet->title();
        entry[QStringLiteral("buttons")] = QJsonArray::fromStringList(sheet->buttonTitles());
        return entry;
    });
}

}
