/*
 * Tests when the main screen's feedback prompt appears and how it keeps its count in the
 * preferences. Each check raises the stored COUNT up to 30; the prompt shows at the first check
 * and at checks 5 to 30. Answering Yes sets COUNT to 100 and opens the review page from the
 * settings. Clearing UserPref's cache stands for a new run, so a value that survives the clear was
 * written to the preferences file.
 */
#include "MainScreenFixture.h"
#include "UserPref.h"
#include "platform/core/Preferences.h"
#include "platform/ui/AlertView.h"
#include "tests/support/OpenedAddress.h"

#include <QFile>

namespace {

using platform::AlertView;
using platform::PreferenceValue;
using platform::Preferences;

// The feedback prompt over a fresh installation; each test starts a new run (empty cache).
class FeedbackTest : public MainScreenTest {
protected:
    FeedbackTest() { UserPref::sharedCache()->clearCache(); }
    ~FeedbackTest() override
    {
        // Undoes the language and URL-opener variables that the review-page test sets.
        qunsetenv("LANGUAGE");
        qunsetenv("TAVIK_URL_OPENER");
    }

    AlertView* prompt()
    {
        const QList<AlertView*> alerts = AlertView::visibleAlerts();
        // Counts as the prompt only when it is the single visible alert and has that title, so any
        // other alert gives null.
        return alerts.size() == 1 && alerts.first()->title() == "Thank You!" ? alerts.first() : nullptr;
    }
    void storeCountOfAnEarlierRun(qint32 count)
    {
        Preferences stored(Preferences::applicationFilePath());
        stored.setValue("COUNT", PreferenceValue(count));
        // Synchronizes at once, so the value is on disk before the screen reads it.
        ASSERT_TRUE(stored.synchronize());
    }
    QByteArray preferencesFile()
    {
        QFile file(Preferences::applicationFilePath());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
};

TEST_F(FeedbackTest, AsksAtTheFirstAndTheFifthToThirtiethCheckThenNever)
{
    int asked = 0;
    for (int check = 1; check <= 35; ++check) {
        SCOPED_TRACE(check);
        load().checkFeedback();
        // Check 1, then checks 5 to 30: 1 + 26 = 27 prompts, which the total below asserts.
        const bool expected = check == 1 || (check >= 5 && check <= 30);
        AlertView* alert = prompt();
        EXPECT_EQ(alert != nullptr, expected);
        if (alert) {
            ++asked;
            alert->clickButtonAtIndex(0);
        }
        // COUNT follows the check number and then stays at 30. For example, it is 30 after check
        // 35.
        EXPECT_EQ(UserPref::getInt("COUNT"), std::min(check, 30));
    }
    EXPECT_EQ(asked, 27);
    UserPref::sharedCache()->clearCache();
    // Reading after the cache is cleared comes from the file, so the 30 was written through.
    EXPECT_EQ(UserPref::getInt("COUNT"), 30) << "kept for the next run";
}

TEST_F(FeedbackTest, YesAtTheLastAskingLeavesOneHundredAndOpensTheReviewPage)
{
    const testsupport::OpenedAddress opened;
    qputenv("LANGUAGE", "ja");
    home.setSettings(R"({"reviewPageURL": "https://review.tavik-app.example/app"})");
    storeCountOfAnEarlierRun(29);

    load().checkFeedback();
    AlertView* alert = prompt();
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->message(), "TavikはiTunesにてコメントを募集しています！投稿しますか？");
    EXPECT_EQ(alert->buttonTitles(), QStringList({ "No", "Yes!" }));
    // At check 30 the count is stored before the answer, so 29 from the earlier run becomes 30.
    EXPECT_EQ(UserPref::getInt("COUNT"), 30) << "stored before the answer";
    alert->clickButtonAtIndex(1);
    // Yes replaces 30 with 100. The next line shows that 100 also survives a cleared cache.
    EXPECT_EQ(UserPref::getInt("COUNT"), 100);
    UserPref::sharedCache()->clearCache();
    EXPECT_EQ(UserPref::getInt("COUNT"), 100);

    EXPECT_EQ(opened.wait(), "https://review.tavik-app.example/app");

    load().checkFeedback();
    // At 100 the count is past the range, so checking again shows nothing.
    EXPECT_EQ(prompt(), nullptr) << "never again once accepted";
}

TEST_F(FeedbackTest, FromThirtyOnNothingShowsAndNothingIsWritten)
{
    // 30 is included: after the thirtieth prompt, the next run neither asks nor rewrites the file.
    for (qint32 count : { 30, 31, 100 }) {
        SCOPED_TRACE(count);
        storeCountOfAnEarlierRun(count);
        UserPref::sharedCache()->clearCache();
        const QByteArray before = preferencesFile();
        load().checkFeedback();
        EXPECT_EQ(prompt(), nullptr);
        EXPECT_EQ(preferencesFile(), before);
        // The check must not even cache the COUNT it read.
        EXPECT_FALSE(UserPref::sharedCache()->userPrefDict.contains("COUNT"));
    }
}

}
