/*
 * Tests the sharing core that sits between a share request and the user. Sharer::shareItem creates
 * a sharer, records its share type in RecentSharers, signs in if needed, and then either sends or,
 * when the service is unreachable, stores the item in OfflineQueue and ends. Progress reports from
 * a sharer drive ActivityNotice and AlertView. The OfflineQueue cases check how a damaged or full
 * queue file is handled on disk. The fixture resets the static switches of CountingSharer and
 * cleans up notices, alerts and active sharers, so no test sees state left by another.
 */
#include "platform/core/AppHome.h"
#include "platform/core/PendingWork.h"
#include "platform/sharing/ActivityNotice.h"
#include "platform/sharing/Localization.h"
#include "platform/sharing/ModalPresenter.h"
#include "platform/sharing/OfflineQueue.h"
#include "platform/sharing/RecentSharers.h"
#include "platform/sharing/Sharer.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"
#include "tests/support/TempHome.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <gtest/gtest.h>

using namespace platform;

namespace {

// Keeps polling done() until it holds or 10 seconds have passed, handing events at most 20 ms per
// round so that posted work can run. Callers check their condition again afterwards, because a
// timeout just ends the loop without failing.
void spinUntil(const std::function<bool()>& done)
{
    const QDeadlineTimer deadline(10000);
    while (!done() && !deadline.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        // Outside a running event loop, objects let go with deleteLater go only when asked.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// Presses the first button of each visible alert; every alert in these tests has a single Close
// button.
void closeAlerts()
{
    for (AlertView* alert : AlertView::visibleAlerts())
        alert->clickButtonAtIndex(0);
}

// Each language in the list is tried in order, and a region suffix is dropped, so "ja-JP" finds
// "ja". An English entry ends the search with the key itself, so "en-GB" ahead of "ja" gives
// English. A missing key or an empty translation falls back to the key.
TEST(Localization, EnglishIsTheKeyAndTheFallBack)
{
    // The table maps a language to key→translation pairs; "Saved!" is given an empty translation
    // on purpose, for the last case.
    const QJsonObject table = QJsonDocument::fromJson(R"({"ja": {"Attached: %@": "添付: %@", "Saved!": ""}})").object();
    struct Case {
        QStringList languages;
        const char* key;
        QString expected;
    };
    const Case cases[] = {
        { { "ja" }, "Attached: %@", "添付: %@" },
        { { "ja-JP" }, "Attached: %@", "添付: %@" },
        { { "fr", "ja" }, "Attached: %@", "添付: %@" },
        { { "en-GB", "ja" }, "Attached: %@", "Attached: %@" },
        { { "fr" }, "Attached: %@", "Attached: %@" },
        { {}, "Attached: %@", "Attached: %@" },
        { { "ja" }, "Saving to %@", "Saving to %@" },
        { { "ja" }, "Saved!", "Saved!" },
    };
    for (const Case& c : cases)
        EXPECT_EQ(localizedString(c.key, table, c.languages), c.expected) << c.languages.join(",").toStdString() << " " << c.key;

    // fillFormat fills the %@ placeholders in order. A placeholder with no argument left stays as
    // it is, and an argument with no placeholder is dropped.
    EXPECT_EQ(fillFormat("Attached: %@", { "Tavik Popular Page Submit Email" }), "Attached: Tavik Popular Page Submit Email");
    EXPECT_EQ(fillFormat("%@ and %@", { "a" }), "a and %@");
    EXPECT_EQ(fillFormat("Saved!", { "x" }), "Saved!");
}

// Each record moves the sharer to the front of its type's list and keeps no duplicate. After Mail,
// Twitter, Mail for File, the list reads Mail then Twitter.
TEST(RecentSharers, MostRecentFirstPerShareTypeAndKeptInAFile)
{
    testsupport::TempHome home;
    RecentSharers::record(ShareType::File, "MailSharer");
    RecentSharers::record(ShareType::File, "TwitterSharer");
    RecentSharers::record(ShareType::Link, "TwitterSharer");
    RecentSharers::record(ShareType::File, "MailSharer");
    EXPECT_EQ(RecentSharers::forType(ShareType::File), QStringList({ "MailSharer", "TwitterSharer" }));
    EXPECT_EQ(RecentSharers::forType(ShareType::Link), QStringList({ "TwitterSharer" }));
    EXPECT_TRUE(RecentSharers::forType(ShareType::Text).isEmpty());
    EXPECT_TRUE(RecentSharers::filePath().startsWith(AppHome::preferencesPath()));

    // Once the file no longer holds JSON, every list reads as empty and the next record starts a
    // fresh list instead of failing.
    QFile file(RecentSharers::filePath());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write("not json");
    file.close();
    EXPECT_TRUE(RecentSharers::forType(ShareType::File).isEmpty());
    RecentSharers::record(ShareType::File, "MailSharer");
    EXPECT_EQ(RecentSharers::forType(ShareType::File), QStringList({ "MailSharer" }));
}

// A sharer that counts what the toolkit asks of it.
class CountingSharer : public Sharer {
public:
    // Stores itself in last, because shareItem builds the sharer internally and the tests reach it
    // only through this pointer.
    CountingSharer()
        : Sharer("CountingSharer")
    {
        last = this;
    }
    ~CountingSharer() override
    {
        // Clears last only if no newer instance has replaced it. That lets spinUntil tell when the
        // sharer made by shareItem has actually been deleted.
        if (last == this)
            last = nullptr;
    }
    QString sharerTitle() const override { return "Counter"; }
    QUrl serviceURL() const override { return service; }
    bool isAuthorized() override { return signedIn; }
    // Sign-in finishes at once and reports its outcome through authorizationDidFinish, so the
    // whole share completes inside the shareItem call.
    void promptAuthorization() override
    {
        ++prompts;
        signedIn = signInSucceeds;
        authorizationDidFinish(signInSucceeds);
    }
    // Returns the item check as the send result, so an item without data exercises the path where
    // a send fails.
    bool send() override
    {
        ++sends;
        return validateItem();
    }

    // Static because shareItem creates the instance itself. The fixture constructor resets these
    // switches for each test.
    static inline CountingSharer* last = nullptr;
    static inline bool signedIn = true;
    static inline bool signInSucceeds = true;
    // Starts empty, which lets a share go straight to sending. The offline test points it at an
    // .invalid host, which is treated as offline, and then at loopback, which is treated as
    // online.
    static inline QUrl service;
    int prompts = 0;
    int sends = 0;
};

// Each test gets its own temporary home plus a visible key window whose root screen is what
// ModalPresenter and AlertView show over.
class SharerTest : public ::testing::Test {
protected:
    SharerTest()
    {
        window.setRootViewController(&root);
        window.makeKeyAndVisible();
        CountingSharer::signedIn = true;
        CountingSharer::signInSucceeds = true;
        CountingSharer::service = QUrl();
    }
    // Order matters here: alerts and the notice go first, then every active sharer is finished and
    // events run, so nothing leaks into the next test.
    ~SharerTest() override
    {
        closeAlerts();
        ActivityNotice::dismiss();
        for (Sharer* sharer : Sharer::active())
            sharer->finish();
        QCoreApplication::processEvents();
    }

    testsupport::TempHome home;
    ViewController root;
    Window window { QRect(0, 0, 320, 480) };
    // A file item with non-empty data; the data-less file built below is what fails the item
    // check.
    const ShareItem gif = ShareItem::file("GIF89a...", "Tavik.gif", "image/gif", "A title");
};

TEST_F(SharerTest, ShareCallRecordsTheKindSignsInWhereNeededAndSends)
{
    struct Case {
        const char* name;
        bool signedIn;
        bool signInSucceeds;
        ShareItem item;
        int prompts;
        int sends;
        bool stillActive;
    };
    // The last three columns are the expected sign-in prompts, the expected sends, and whether the
    // sharer is still active when shareItem returns. A failed sign-in prompts once, never sends
    // and ends the sharer. An invalid item is sent once and then ends.
    const Case cases[] = {
        { "signed in, item with data", true, true, gif, 0, 1, true },
        { "file item without data", true, true, ShareItem::file({}, "Tavik.gif", "image/gif", "A title"), 0, 1, false },
        { "sign-in first", false, true, gif, 1, 1, true },
        { "failed sign-in", false, false, gif, 1, 0, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CountingSharer::signedIn = c.signedIn;
        CountingSharer::signInSucceeds = c.signInSucceeds;
        Sharer::shareItem<CountingSharer>(c.item);
        ASSERT_NE(CountingSharer::last, nullptr);
        EXPECT_EQ(CountingSharer::last->prompts, c.prompts);
        EXPECT_EQ(CountingSharer::last->sends, c.sends);
        EXPECT_EQ(CountingSharer::last->item().title(), "A title");
        EXPECT_EQ(Sharer::active().contains(CountingSharer::last), c.stillActive);
        // The share type is recorded on every call, even when sign-in fails or the item is
        // invalid, and repeating the same sharer keeps one entry.
        EXPECT_EQ(RecentSharers::forType(ShareType::File), QStringList { "CountingSharer" });
        for (Sharer* sharer : Sharer::active())
            sharer->finish();
        // finish lets the sharer go through deferred deletion, so the loop must run until the
        // destructor has reset last.
        spinUntil([] { return CountingSharer::last == nullptr; });
        EXPECT_EQ(CountingSharer::last, nullptr) << "a finished sharer is let go";
    }
}

// validateItem requires the field that matches the share type: a URL for Link, text for Text, an
// image for Image, data for File. An item with no type fails.
TEST_F(SharerTest, ItemChecksByShareType)
{
    CountingSharer sharer;
    ShareItem item;
    const auto valid = [&](const ShareItem& i) {
        sharer.setItem(i);
        return sharer.validateItem();
    };
    EXPECT_FALSE(valid(item));
    item.setShareType(ShareType::Link);
    EXPECT_FALSE(valid(item));
    item.setUrl(QUrl("https://example.test/"));
    EXPECT_TRUE(valid(item));
    item.setShareType(ShareType::Text);
    EXPECT_FALSE(valid(item));
    item.setText("hello");
    EXPECT_TRUE(valid(item));
    item.setShareType(ShareType::Image);
    EXPECT_FALSE(valid(item));
    QImage picture(4, 4, QImage::Format_RGB32);
    item.setImage(picture);
    EXPECT_TRUE(valid(item));
    EXPECT_TRUE(valid(gif));
    EXPECT_FALSE(valid(ShareItem::file({}, "Tavik.gif", "image/gif", "t")));
}

TEST_F(SharerTest, ReportsShowNoticesAndAlertsUnlessQuiet)
{
    Sharer::shareItem<CountingSharer>(gif);
    CountingSharer* sharer = CountingSharer::last;
    ASSERT_NE(sharer, nullptr);

    // sendDidStart shows a notice titled with the sharer's title. The notice ignores the mouse, so
    // it never blocks the screen beneath it.
    sharer->sendDidStart();
    ASSERT_NE(ActivityNotice::current(), nullptr);
    EXPECT_EQ(ActivityNotice::current()->text(), "Saving to Counter");
    EXPECT_FALSE(ActivityNotice::current()->isCompleted());
    EXPECT_TRUE(ActivityNotice::current()->isVisible());
    EXPECT_TRUE(ActivityNotice::current()->testAttribute(Qt::WA_TransparentForMouseEvents));

    // sendDidFinish marks the notice completed and adds one piece of pending work. That work is
    // released only once the notice has gone, after which the sharer is no longer active.
    const int before = PendingWork::count();
    sharer->sendDidFinish();
    ASSERT_NE(ActivityNotice::current(), nullptr);
    EXPECT_EQ(ActivityNotice::current()->text(), "Saved!");
    EXPECT_TRUE(ActivityNotice::current()->isCompleted());
    EXPECT_EQ(PendingWork::count(), before + 1) << "the automation waits for the notice to go";
    spinUntil([] { return ActivityNotice::current() == nullptr; });
    EXPECT_EQ(ActivityNotice::current(), nullptr);
    QCoreApplication::processEvents();
    EXPECT_EQ(PendingWork::count(), before);
    EXPECT_FALSE(Sharer::active().contains(sharer));

    // A failure takes the notice away and shows an alert, falling back to a generic message when
    // the description is empty.
    for (const QString& description : { QString(), QString("The server is gone") }) {
        Sharer::shareItem<CountingSharer>(gif);
        CountingSharer::last->sendDidStart();
        CountingSharer::last->sendDidFailWithError(description);
        EXPECT_EQ(ActivityNotice::current(), nullptr);
        ASSERT_EQ(AlertView::visibleAlerts().size(), 1);
        AlertView* alert = AlertView::visibleAlerts().first();
        EXPECT_EQ(alert->title(), "Error");
        EXPECT_EQ(alert->message(), description.isEmpty() ? "There was an error while sharing" : description);
        EXPECT_EQ(alert->buttonTitles(), QStringList { "Close" });
        closeAlerts();
    }

    Sharer::shareItem<CountingSharer>(gif);
    // The sharer starts signed in, so the single prompt counted here comes from the relogin
    // request alone.
    CountingSharer::last->sendDidFailShouldRelogin();
    ASSERT_EQ(AlertView::visibleAlerts().size(), 1);
    EXPECT_EQ(AlertView::visibleAlerts().first()->message(), "Could not authenticate you. Please relogin.");
    EXPECT_EQ(CountingSharer::last->prompts, 1);
    closeAlerts();

    Sharer::shareItem<CountingSharer>(gif);
    // A quiet sharer shows neither the progress notice nor the error alert.
    CountingSharer::last->setQuiet(true);
    CountingSharer::last->sendDidStart();
    EXPECT_EQ(ActivityNotice::current(), nullptr);
    CountingSharer::last->sendDidFailWithError("quietly");
    EXPECT_TRUE(AlertView::visibleAlerts().isEmpty());
}

TEST_F(SharerTest, OfflineSendGoesIntoTheQueueTellsTheUserAndEnds)
{
    // Unreachable service: shareItem queues the item, tells the user, and ends the sharer without
    // sending.
    CountingSharer::service = QUrl("https://upload.example.invalid/1/uploadAndPost.json");
    Sharer::shareItem<CountingSharer>(gif);
    CountingSharer* sharer = CountingSharer::last;
    ASSERT_NE(sharer, nullptr);
    EXPECT_EQ(sharer->sends, 0);
    EXPECT_FALSE(Sharer::active().contains(sharer));
    EXPECT_EQ(ActivityNotice::current(), nullptr);
    ASSERT_EQ(AlertView::visibleAlerts().size(), 1);
    AlertView* alert = AlertView::visibleAlerts().first();
    EXPECT_EQ(alert->title(), "Offline");
    EXPECT_EQ(alert->message(), "You must be online in order to share with Counter");
    EXPECT_EQ(alert->buttonTitles(), QStringList { "Close" });
    closeAlerts();
    EXPECT_EQ(OfflineQueue::count(), 1);
    // The queue file lives under Library in the app home, apart from the preferences file used by
    // RecentSharers.
    EXPECT_TRUE(OfflineQueue::filePath().startsWith(AppHome::root() + "/Library/"));

    QFile file(OfflineQueue::filePath());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QJsonObject kept = QJsonDocument::fromJson(file.readAll()).object()["items"].toArray().at(0).toObject();
    EXPECT_EQ(kept["sharer"].toString(), "CountingSharer");
    EXPECT_EQ(kept["type"].toString(), "file");
    EXPECT_EQ(kept["title"].toString(), "A title");
    EXPECT_EQ(kept["fileName"].toString(), "Tavik.gif");
    EXPECT_EQ(kept["mimeType"].toString(), "image/gif");
    // The entry keeps the sharer name and the item's type, title, file name and MIME type, but not
    // the file bytes.
    EXPECT_FALSE(kept.contains("data")) << "file bytes stay out of the queue";

    // Online (a loopback service) the same share sends and queues nothing more.
    CountingSharer::service = QUrl("http://127.0.0.1:9/");
    Sharer::shareItem<CountingSharer>(gif);
    EXPECT_EQ(CountingSharer::last->sends, 1);
    EXPECT_EQ(OfflineQueue::count(), 1);
}

TEST_F(SharerTest, DamagedQueueFileIsSetAsideWholeAndANewQueueStarts)
{
    const QByteArray oneItem = R"({"items": [{"sharer": "TwitterSharer", "title": "kept"}]})";
    QByteArray randomBytes;
    // A fixed pattern of 4096 bytes, so this case is the same on every run.
    for (int i = 0; i < 4096; ++i)
        randomBytes.append(char((i * 7919 + 13) % 251));
    // Valid, holding its entries, but longer than a queue ever grows.
    const QByteArray oversized = R"({"items": [{"sharer": "TwitterSharer", "title": ")"
        + QByteArray(OfflineQueue::maxFileSize, 'x') + R"("}]})";
    struct Case {
        const char* name;
        QByteArray file;
    };
    // Each case is either not JSON, not an object holding an items list, nested too deeply, or
    // longer than maxFileSize. add must treat all of them as damaged.
    const Case cases[] = {
        { "cut short", oneItem.left(oneItem.size() - 5) },
        { "wrong root type", R"([{"sharer": "TwitterSharer", "title": "kept"}])" },
        { "items not a list", R"({"items": {"sharer": "TwitterSharer", "title": "kept"}})" },
        { "no items", R"({"queue": []})" },
        { "absurdly deep", R"({"items": [)" + QByteArray(200000, '[') + QByteArray(200000, ']') + "]}" },
        { "random bytes", randomBytes },
        { "past the size bound", oversized },
    };
    // The queue file and the log both live under Library, which may not exist yet in a fresh
    // temporary home.
    QDir().mkpath(AppHome::libraryPath());
    const QString path = OfflineQueue::filePath();
    const QString log = AppHome::root() + "/Library/Logs/tavik.log";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both the set-aside copy and the log are removed each round, so the checks below see only
        // this round's output.
        QFile::remove(path + ".damaged");
        QFile::remove(log);
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(c.file);
        file.close();

        // add still succeeds. The damaged file is moved to path + ".damaged" byte for byte,
        // exactly one log line names it, and a new queue holds only the new item.
        EXPECT_TRUE(OfflineQueue::add(gif, "CountingSharer"));
        EXPECT_EQ(OfflineQueue::count(), 1) << "a new queue holds the new item alone";
        QFile aside(path + ".damaged");
        EXPECT_TRUE(aside.open(QIODevice::ReadOnly));
        EXPECT_TRUE(aside.readAll() == c.file) << "the damaged file is kept whole";
        QFile logged(log);
        EXPECT_TRUE(logged.open(QIODevice::ReadOnly));
        EXPECT_EQ(logged.readAll().count("Offline queue " + path.toUtf8() + " is damaged"), 1);
    }

    // A sound queue is added to and keeps what else its file holds.
    QFile::remove(path + ".damaged");
    // A sound file keeps its existing items in order along with any other top-level keys such as
    // "note", and nothing is set aside.
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(R"({"items": [{"sharer": "TwitterSharer", "title": "kept"}], "note": "mine"})");
    file.close();
    EXPECT_TRUE(OfflineQueue::add(gif, "CountingSharer"));
    EXPECT_FALSE(QFile::exists(path + ".damaged"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QJsonObject kept = QJsonDocument::fromJson(file.readAll()).object();
    EXPECT_EQ(kept["items"].toArray().size(), 2);
    EXPECT_EQ(kept["items"][0]["title"].toString(), "kept");
    EXPECT_EQ(kept["note"].toString(), "mine");
}

// A queue near its bound takes no share that would carry it past: the file stays as it was, so
// that it is never read back as an oversized, damaged queue.
TEST_F(SharerTest, FullQueueFileIsLeftAsItIs)
{
    // head and tail wrap one entry whose title pads the file to exactly 100 bytes below
    // maxFileSize.
    const QByteArray head = R"({"items": [{"sharer": "TwitterSharer", "title": ")";
    const QByteArray tail = R"("}]})";
    const QByteArray nearlyFull = head + QByteArray(OfflineQueue::maxFileSize - 100 - head.size() - tail.size(), 'x') + tail;
    QDir().mkpath(AppHome::libraryPath());
    QFile file(OfflineQueue::filePath());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(nearlyFull);
    file.close();

    // The new entry needs more than the 100 bytes left, so add refuses and logs the queue as full
    // once, leaving the file byte-identical and not set aside.
    EXPECT_FALSE(OfflineQueue::add(gif, "CountingSharer"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(file.readAll() == nearlyFull);
    file.close();
    EXPECT_FALSE(QFile::exists(OfflineQueue::filePath() + ".damaged"));
    QFile log(AppHome::root() + "/Library/Logs/tavik.log");
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    EXPECT_EQ(log.readAll().count("Offline queue " + OfflineQueue::filePath().toUtf8() + " is full"), 1);
    // The one entry already in the file is still counted, which shows the full queue is read as
    // sound rather than damaged.
    EXPECT_EQ(OfflineQueue::count(), 1);
}

TEST_F(SharerTest, ModalPresenterShowsOverTheTopmostScreenAndTakesItAway)
{
    // Each present shows over the topmost screen, so screens stack as root, first, second; dismiss
    // removes only the screen it is given.
    ViewController* first = ModalPresenter::present(std::make_unique<ViewController>(), false);
    ViewController* second = ModalPresenter::present(std::make_unique<ViewController>(), false);
    EXPECT_EQ(window.screens(), (QList<ViewController*> { &root, first, second }));
    ModalPresenter::dismiss(second, false);
    EXPECT_EQ(window.screens(), (QList<ViewController*> { &root, first }));
    ModalPresenter::dismiss(first, false);
    EXPECT_EQ(window.screens(), QList<ViewController*> { &root });
    QCoreApplication::processEvents();
}

}
