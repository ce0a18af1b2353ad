/*
 * Checks that an action sheet puts the destructive button first and cancel last, fills the view it
 * is shown in, appears in the UI dump while shown, and reports a tapped index to its delegate only
 * once. Answers records each report as a pair of the sheet's tag and the index.
 */
#include "platform/ui/ActionSheet.h"
#include "platform/ui/UiDump.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QWidget>
#include <gtest/gtest.h>

namespace {

struct Answers : platform::ActionSheetDelegate {
    QList<QPair<int, int>> taps;  // tag, index
    void actionSheetClickedButtonAtIndex(platform::ActionSheet& sheet, int index) override { taps.append({ sheet.tag(), index }); }
};

TEST(ActionSheet, CancelComesLastAndTheTappedIndexReachesTheDelegateOnce)
{
    platform::registerActionSheetScriptSteps();
    QWidget view;
    view.resize(320, 460);
    view.show();
    Answers answers;
    auto* sheet = platform::ActionSheet::create("Choose", &answers, "Cancel", "Delete", { "One", "Two" });
    // Order traced: the destructive "Delete" takes index 0, "One" and "Two" take 1 and 2, and
    // "Cancel" is appended at 3.
    EXPECT_EQ(sheet->buttonTitles(), QStringList({ "Delete", "One", "Two", "Cancel" }));
    EXPECT_EQ(sheet->cancelButtonIndex(), 3);
    sheet->setTag(7);
    sheet->showInView(&view);
    EXPECT_EQ(platform::ActionSheet::visibleSheet(), sheet);
    EXPECT_EQ(sheet->geometry(), view.rect());

    // The dump is parsed as JSON, and its "sheet" object describes the visible sheet; once the
    // sheet is gone that key is null.
    const QJsonObject dumped = QJsonDocument::fromJson(platform::ui::dumpJson()).object()["sheet"].toObject();
    EXPECT_EQ(dumped["title"].toString(), "Choose");
    EXPECT_EQ(dumped["buttons"].toArray().size(), 4);

    sheet->clickButtonAtIndex(2);
    // The tap on index 2 already closed the sheet, so this cancel tap adds nothing; taps holds
    // only the pair of tag 7 and index 2.
    sheet->clickButtonAtIndex(3);
    EXPECT_EQ(answers.taps, (QList<QPair<int, int>> { { 7, 2 } }));
    EXPECT_EQ(platform::ActionSheet::visibleSheet(), nullptr);
    EXPECT_TRUE(QJsonDocument::fromJson(platform::ui::dumpJson()).object()["sheet"].isNull());
}

}
