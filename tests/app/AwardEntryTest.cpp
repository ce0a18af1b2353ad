/*
 * Tests the award entry screen that the main screen presents modally. The tests cover its size
 * gate, layout, information and privacy links, validation, and its submission to a local HTTPS
 * service that logs each request. The base fixture puts the main screen in a window over a
 * temporary home. waitIdle drains the app's pending work before each check, and takeAlerts reads
 * and answers every message shown. The submission fixture adds a test certificate and a loopback
 * TLS server, and writes settings that point the form address and the trusted CA file at them.
 */
#include "AwardSubmit/AwardSubmitViewController.h"
#include "BKViewController.h"

#include "platform/core/PendingWork.h"
#include "platform/net/HttpRequest.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Button.h"
#include "platform/ui/ProgressOverlay.h"
#include "platform/ui/Switch.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/UiQuery.h"
#include "platform/ui/WebView.h"
#include "platform/ui/Window.h"
#include "tests/support/LoopbackServer.h"
#include "tests/support/MultipartBody.h"
#include "tests/support/OpenedAddress.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/SampleData.h"
#include "tests/support/TempHome.h"
#include "tests/support/TestCertificate.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QTcpServer>
#include <gtest/gtest.h>

namespace {

using platform::AlertView;
using testsupport::FormPart;

void waitIdle()
{
    // Polls in 10 ms slices for at most 60 seconds until no pending work remains, then fails if
    // some is still outstanding.
    QDeadlineTimer deadline(60000);
    while (platform::PendingWork::count() > 0 && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    ASSERT_EQ(platform::PendingWork::count(), 0);
    // One more pass delivers events that the last finished work posted.
    QCoreApplication::processEvents();
}

// The messages on screen, each answered (they have one button).
QStringList takeAlerts()
{
    QStringList messages;
    // Only alerts visible at the time of the call are taken; one shown by answering another waits
    // for the next call.
    for (AlertView* alert : AlertView::visibleAlerts()) {
        messages << alert->message();
        alert->clickButtonAtIndex(0);
    }
    return messages;
}

// The main screen in a window, over a fresh home.
class AwardTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        window.setRootViewController(&main);
        window.makeKeyAndVisible();
        waitIdle();
    }
    void TearDown() override
    {
        // Answering leftover alerts before dismissing lets a failed test leave no modal state
        // behind for the next one.
        takeAlerts();
        main.dismissModalViewControllerAnimated(false);
        waitIdle();
    }
    AwardSubmitViewController* entryScreen() const
    {
        // Null when nothing is presented or the presented screen is of another type.
        return qobject_cast<AwardSubmitViewController*>(main.modalViewController());
    }
    template <typename T>
    T* entryControl(const char* name) const
    {
        // Controls are looked up by object name inside the presented screen's view. The result is
        // null when there is no entry screen or no such child.
        return entryScreen() ? entryScreen()->view()->findChild<T*>(QLatin1String(name)) : nullptr;
    }

    testsupport::TempHome home;
    platform::Window window { QRect(0, 0, 320, 480) };
    BKViewController main;
};

// The gate passes at 1048576 bytes and refuses from 1048577. The shown size is the byte count over
// a million to two decimals: 1048577 gives 1.05 and 4294967396 gives 4294.97.
TEST_F(AwardTest, SizeGateOpensTheEntryScreenUpToOneMebibyte)
{
    const qint64 fourGiB = qint64(1) << 32;
    const struct {
        const char* name;
        qint64 size; // -1: no GIF yet
        const char* shownSize; // null: the entry screen opens
    } cases[] = {
        { "no GIF yet", -1, nullptr },
        { "exactly the limit", 1048576, nullptr },
        { "one byte over", 1048577, "1.05" },
        { "two million bytes", 2000000, "2.00" },
        // A 32-bit size would wrap: negative past 2 GiB, small again past 4 GiB.
        { "past 2 GiB", (qint64(1) << 31) + 1, "2147.48" },
        { "4 GiB and a little", fourGiB + 100, "4294.97" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Removing the file first makes each case start from a known state, so "no GIF yet" really
        // has none.
        QFile::remove(main.fileName());
        if (c.size >= 0) {
            QFile gif(main.fileName());
            ASSERT_TRUE(gif.open(QIODevice::WriteOnly));
            ASSERT_TRUE(gif.resize(c.size)); // sparse: no disk space taken
        }
        // The entry screen also opens when no GIF exists yet.
        main.gifAwardClicked(nullptr);
        waitIdle();
        if (!c.shownSize) {
            ASSERT_NE(entryScreen(), nullptr);
            EXPECT_EQ(entryScreen()->fileName(), main.fileName());
            EXPECT_TRUE(takeAlerts().isEmpty());
            // Closing the screen again lets the next case present it afresh.
            main.dismissModalViewControllerAnimated(false);
            waitIdle();
        } else {
            EXPECT_EQ(entryScreen(), nullptr);
            EXPECT_EQ(takeAlerts(), QStringList(QStringLiteral("サイズが大きすぎます。The file size is too big. (%1M > 1M) ")
                                                    .arg(QLatin1String(c.shownSize))));
        }
    }
    QFile::remove(main.fileName());
}

TEST_F(AwardTest, EntryScreenShowsTheNineCellsInOrderAndStaysUpright)
{
    main.gifAwardClicked(nullptr);
    waitIdle();
    AwardSubmitViewController* screen = entryScreen();
    ASSERT_NE(screen, nullptr);
    auto* table = entryControl<platform::TableView>("mTableView");
    ASSERT_NE(table, nullptr);
    ASSERT_EQ(table->numberOfSections(), 1);
    ASSERT_EQ(table->numberOfRowsInSection(0), 9);
    const char* cells[] = { "mIntroCell", "mTitleCell", "mDescCell", "mNameCell", "mEmailCell",
                            "mAgreePrivacyCell", "mAgreeCopyrightCell", "mSubmitCell", "mSpacerCell" };
    // Each row must start exactly where the rows above it end, with no gap or overlap.
    int top = 0;
    for (int row = 0; row < 9; ++row) {
        SCOPED_TRACE(cells[row]);
        platform::TableViewCell* cell = table->cellForRowAtIndexPath({ 0, row });
        ASSERT_NE(cell, nullptr);
        EXPECT_EQ(cell->objectName(), cells[row]);
        EXPECT_EQ(table->rectForRowAtIndexPath({ 0, row }).top(), top);
        EXPECT_GT(cell->height(), 0);
        top += cell->height();
    }
    EXPECT_NE(table->cellForRowAtIndexPath({ 0, 1 })->findChild<QLineEdit*>("mTitleText"), nullptr);
    EXPECT_NE(table->cellForRowAtIndexPath({ 0, 7 })->findChild<platform::Button*>("mSubmitButton"), nullptr);

    // The regulations are in the web view, loaded from the text itself with no base address.
    auto* regulations = entryControl<platform::WebView>("mWebView");
    ASSERT_NE(regulations, nullptr);
    EXPECT_FALSE(regulations->isLoading());
    EXPECT_EQ(regulations->url().scheme(), "data");
    // The page text is percent-encoded inside the data address, so it is decoded before searching.
    const QString page = QUrl::fromPercentEncoding(regulations->url().toEncoded());
    for (const char* text : { "募集要項", "2012/2/15しめきりです。", "Regulations", "The deadline is be Feb, 15, 2012. 15:00 GMT" })
        EXPECT_TRUE(page.contains(QString::fromUtf8(text))) << text;

    // Only upright portrait rotates; the other three orientations are refused.
    EXPECT_TRUE(screen->shouldAutorotateToInterfaceOrientation(platform::InterfaceOrientation::Portrait));
    for (auto other : { platform::InterfaceOrientation::PortraitUpsideDown, platform::InterfaceOrientation::LandscapeLeft,
                        platform::InterfaceOrientation::LandscapeRight })
        EXPECT_FALSE(screen->shouldAutorotateToInterfaceOrientation(other));

    // Done closes the screen; the main screen stays as it was.
    entryControl<platform::Button>("mDoneButton")->click();
    waitIdle();
    EXPECT_EQ(main.modalViewController(), nullptr);
    // Closing does not move the main screen off step 0.
    EXPECT_EQ(main.step(), 0);
}

TEST_F(AwardTest, InformationButtonOpensTheAwardPageAndChangesNothing)
{
    // Records the address the app asks the system to open, and wait returns it.
    const testsupport::OpenedAddress opened;
    home.setSettings(R"({"awardInfoURL": "https://award.tavik-app.example/about"})");
    main.gifAwardInfoClicked(nullptr);
    EXPECT_EQ(opened.wait(), "https://award.tavik-app.example/about");
    waitIdle();
    // The information link opens externally and presents no screen.
    EXPECT_EQ(main.modalViewController(), nullptr);
    EXPECT_TRUE(takeAlerts().isEmpty());
}

// The entry screen over a local HTTPS award service whose certificate the settings trust.
class AwardSubmissionTest : public AwardTest {
protected:
    void SetUp() override
    {
        // The base SetUp runs first so the window and main screen exist before any settings are
        // written.
        AwardTest::SetUp();
        ASSERT_TRUE(certificate.isValid());
        ASSERT_TRUE(service.isRunning());
        // The form address is https, so the request succeeds only if the app trusts the CA file
        // named in the settings.
        useFormAddress(service.url("/award/open/", "https"));
        // The local file name differs from the uploaded one, showing that the upload name is set
        // by the screen and not taken from the file.
        gif = home.documents() + "/other-name.gif";
        testsupport::writeFile(gif, testsupport::sampleGifBytes());
    }
    void useFormAddress(const QUrl& url)
    {
        // The test certificate's path becomes caFile, so the app's HTTP client accepts the
        // loopback server's certificate.
        home.setSettings(QStringLiteral(R"({"caFile": "%1", "awardFormURL": "%2"})")
                             .arg(certificate.certificate, url.toString())
                             .toUtf8());
    }
    AwardSubmitViewController& openScreen()
    {
        // Presenting the screen directly skips the main screen's size gate and fixes the file to
        // the sample GIF.
        auto screen = std::make_unique<AwardSubmitViewController>();
        screen->setFileName(gif);
        main.presentModalViewController(std::move(screen), false);
        waitIdle();
        return *entryScreen();
    }
    void fillIn(const QString& title, const QString& description, const QString& name, const QString& email,
                bool privacy, bool copyright)
    {
        entryControl<QLineEdit>("mTitleText")->setText(title);
        entryControl<QLineEdit>("mDescText")->setText(description);
        entryControl<QLineEdit>("mNameText")->setText(name);
        entryControl<QLineEdit>("mEmailText")->setText(email);
        entryControl<platform::Switch>("mAgreePrivacySwitch")->setOn(privacy, false);
        entryControl<platform::Switch>("mAgreeCopyrightSwitch")->setOn(copyright, false);
    }
    // Taps submit and answers the one message that the submission shows.
    QString submit()
    {
        entryControl<platform::Button>("mSubmitButton")->click();
        waitIdle();
        const QStringList messages = takeAlerts();
        // Any outcome, success or error, must show exactly one message.
        EXPECT_EQ(messages.size(), 1) << messages.join(" | ").toStdString();
        return messages.value(0);
    }
    // Every submission, whatever its result, empties the fields, turns both switches off and
    // removes the progress overlay.
    void expectFormCleared()
    {
        for (const char* field : { "mTitleText", "mDescText", "mNameText", "mEmailText" })
            EXPECT_EQ(entryControl<QLineEdit>(field)->text(), QString()) << field;
        EXPECT_FALSE(entryControl<platform::Switch>("mAgreePrivacySwitch")->isOn());
        EXPECT_FALSE(entryControl<platform::Switch>("mAgreeCopyrightSwitch")->isOn());
        EXPECT_EQ(entryScreen()->view()->findChild<platform::ProgressOverlay*>(), nullptr);
    }
    // What the service has received so far.
    QJsonArray received()
    {
        // The log is read from the same server by a separate synchronous request to its own path.
        auto log = platform::HttpRequest::requestWithURL(service.url("/award-log", "https"));
        log->startSynchronous();
        return QJsonDocument::fromJson(log->responseData()).array();
    }

    // Members initialise in declaration order: the certificate needs the base's home, and the
    // server needs the certificate.
    testsupport::TestCertificate certificate = testsupport::makeTestCertificate(home.root());
    testsupport::LoopbackServer service { { "--tls", certificate.certificate, certificate.key } };
    QString gif;
};

QByteArray bodyOf(const QJsonValue& request)
{
    // The service log carries each body as base64.
    return QByteArray::fromBase64(request["body"].toString().toLatin1());
}

TEST_F(AwardSubmissionTest, EntryGoesOutInFourRequestsAndIsThanked)
{
    openScreen();
    // Blanks count as filled in; a "." before the "@" will do.
    fillIn("My GIF", "  ", QStringLiteral("名前"), "first.last@example", true, true);
    EXPECT_EQ(submit(), "Thank you.");
    expectFormCleared();

    const QJsonArray requests = received();
    ASSERT_EQ(requests.size(), 4);
    const char* methods[] = { "GET", "POST", "POST", "POST" };
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(requests[i]["method"].toString(), methods[i]) << i;
        EXPECT_EQ(requests[i]["path"].toString(), "/award/open/") << i;
    }
    // The session cookie of the first answer goes back with the three later requests.
    const QString session = requests[0]["session"].toString();
    ASSERT_FALSE(session.isEmpty());
    for (int i = 1; i < 4; ++i)
        EXPECT_EQ(requests[i]["headers"]["cookie"].toString(), session) << i;

    // The second request is a POST with an empty body.
    EXPECT_EQ(requests[1]["headers"]["content-length"].toString(), "0");
    EXPECT_EQ(bodyOf(requests[1]), QByteArray());

    const QString entryType = requests[2]["headers"]["content-type"].toString();
    EXPECT_TRUE(entryType.startsWith("multipart/form-data")) << entryType.toStdString();
    const QList<FormPart> parts = testsupport::multipartParts(bodyOf(requests[2]), entryType);
    const QList<QPair<QString, QString>> fields = {
        { "__pid", "2" }, { "__pageId", "_start" }, { "c_q20", "My GIF" }, { "c_q21", "  " },
        { "c_q19", QStringLiteral("名前") }, { "c_q10", "first.last@example" }, { "c_q18", "0" }, { "c_q22", "0" },
        { "_start", QStringLiteral("確認") },
    };
    // The parts come in the exact order listed, with one extra part at the end for the file.
    ASSERT_EQ(parts.size(), fields.size() + 1);
    for (int i = 0; i < fields.size(); ++i) {
        EXPECT_EQ(parts[i].name, fields[i].first);
        EXPECT_EQ(QString::fromUtf8(parts[i].content), fields[i].second) << fields[i].first.toStdString();
        EXPECT_EQ(parts[i].fileName, QString());
    }
    const FormPart& file = parts.last();
    EXPECT_EQ(file.name, "c_q23");
    EXPECT_EQ(file.fileName, "Tavik.gif");
    EXPECT_EQ(file.contentType, "image/gif");
    EXPECT_EQ(file.content, testsupport::sampleGifBytes());

    EXPECT_TRUE(requests[3]["headers"]["content-type"].toString().startsWith("application/x-www-form-urlencoded"));
    // The fourth request is a URL-encoded confirmation that carries the same page id and a confirm
    // field.
    EXPECT_EQ(bodyOf(requests[3]), "__pid=2&__pageId=_confirm&confirm=%E7%99%BB%E9%8C%B2");
}

TEST_F(AwardSubmissionTest, OnlyTheLastAnswerDecides)
{
    // Listening and then closing yields a local port on which nothing answers.
    QTcpServer closed;
    ASSERT_TRUE(closed.listen(QHostAddress::LocalHost));
    const QUrl nobody(QStringLiteral("https://127.0.0.1:%1/award/open/").arg(closed.serverPort()));
    closed.close();
    const struct {
        const char* name;
        QUrl form;
        bool removeGif;
        int requests;
        const char* message;
    } cases[] = {
        { "an answer without the marker", service.url("/award/closed/", "https"), false, 4, "ERROR" },
        { "no service", nobody, false, 0, "ERROR" },
        // The entry cannot be sent without its file; the confirmation still goes and is thanked.
        { "no GIF file", service.url("/award/open/", "https"), true, 3, "Thank you." },
    };
    openScreen();
    // The service log keeps growing across cases, so each case counts only the requests added
    // since the previous one.
    int before = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        useFormAddress(c.form);
        // Without its file the multipart entry is not sent, leaving three requests, and the last
        // is still the confirmation.
        if (c.removeGif)
            QFile::remove(gif);
        fillIn("t", "d", "n", "a@b.c", true, true);
        // An answer lacking what the service must return still yields ERROR even after all four
        // requests went out.
        EXPECT_EQ(submit(), c.message);
        expectFormCleared();
        const QJsonArray requests = received();
        EXPECT_EQ(requests.size() - before, c.requests);
        if (c.removeGif) {
            EXPECT_EQ(requests.last()["method"].toString(), "POST");
            EXPECT_EQ(bodyOf(requests.last()), "__pid=2&__pageId=_confirm&confirm=%E7%99%BB%E9%8C%B2");
        }
        before = int(requests.size());
    }
}

TEST_F(AwardSubmissionTest, ValidationStopsAtTheFirstFailedTestBeforeAnyRequest)
{
    const struct {
        QString title, description, name, email;
        bool privacy, copyright;
        QString message;
    } cases[] = {
        { "", "", "", "", false, false, QStringLiteral("ERROR: タイトル/Title") },
        { "t", "", "n", "a@b.c", true, true, QStringLiteral("ERROR: 説明/Description") },
        { "t", "d", "", "a@b.c", true, true, QStringLiteral("ERROR: 名前/Name") },
        { "t", "d", "n", "", true, true, "ERROR: Email" },
        { "t", "d", "n", "a@example", true, true, "ERROR: Invalid Email" },
        { "t", "d", "n", "a.example", true, true, "ERROR: Invalid Email" },
        { "t", "d", "n", "a@b.c", false, false, QStringLiteral("ERROR: プライバシー保護/Privacy") },
        { "t", "d", "n", "a@b.c", true, false, QStringLiteral("ERROR: 使用権/Copyright") },
    };
    openScreen();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message.toStdString());
        fillIn(c.title, c.description, c.name, c.email, c.privacy, c.copyright);
        EXPECT_EQ(submit(), c.message);
        expectFormCleared();
    }
    // No failed validation sends anything to the service.
    EXPECT_EQ(received().size(), 0);
}

TEST_F(AwardSubmissionTest, SelectingARowOrOpeningThePrivacyPageLeavesTheFormAsItWas)
{
    const testsupport::OpenedAddress opened;
    home.setSettings(R"({"awardPrivacyURL": "https://award.tavik-app.example/privacy"})");

    AwardSubmitViewController& screen = openScreen();
    fillIn("t", "d", "n", "a@b.c", true, false);
    // A tap on the title row beside its field.
    platform::ui::clickAtCentre(entryControl<QLabel>("mTitleCaption"));
    entryControl<platform::Button>("mPrivacyButton")->click();
    waitIdle();

    EXPECT_EQ(opened.wait(), "https://award.tavik-app.example/privacy");
    EXPECT_EQ(entryControl<QLineEdit>("mTitleText")->text(), "t");
    EXPECT_TRUE(entryControl<platform::Switch>("mAgreePrivacySwitch")->isOn());
    EXPECT_FALSE(entryControl<platform::Switch>("mAgreeCopyrightSwitch")->isOn());
    // The privacy page opens externally while the entry screen stays presented.
    EXPECT_EQ(main.modalViewController(), &screen);
}

}
