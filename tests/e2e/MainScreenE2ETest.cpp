/*
 * Checks the main screen of the real program. The first test opens it under Japanese, dumps every
 * control, takes a screenshot and taps through the effects tab. The second runs scripts that must
 * fail, and checks that each one exits with 1 and an exact message.
 */
#include "tests/support/TavikProcess.h"

#include <QImage>
#include <QJsonArray>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using testsupport::findDumpedControl;

TEST(MainScreenE2E, OpensTheMainScreenInJapaneseAndDumpsEveryControl)
{
    QTemporaryDir dir;
    const QString dump = dir.filePath("main.json"), shot = dir.filePath("main.png"), after = dir.filePath("after.json");
    QProcessEnvironment env;
    env.insert("LANGUAGE", "ja");
    const auto run = testsupport::runTavik(dir.filePath("home"),
        QString("dump %1\nshot %2\ntap mEffectsButton\ntap 普通\ndump %3\nquit\n").arg(dump, shot, after), env);
    ASSERT_EQ(run.exitCode, 0) << run.standardError.toStdString();

    const QJsonObject json = testsupport::readDump(dump);
    ASSERT_EQ(json["screens"].toArray().size(), 1);
    EXPECT_EQ(json["screens"][0]["name"].toString(), "BKViewController");
    EXPECT_TRUE(json["alerts"].toArray().isEmpty());

    const QJsonObject take = findDumpedControl(json, "mSourceTakeButton");
    EXPECT_EQ(take["kind"].toString(), "button");
    EXPECT_EQ(take["text"].toString(), "ビデオを録画する");
    // The button keeps the same title in its highlighted state.
    EXPECT_EQ(take["highlightedTitle"].toString(), "ビデオを録画する");
    EXPECT_EQ(findDumpedControl(json, "mSourceExistLabel")["text"].toString(), "既にある動画・写真から");
    EXPECT_TRUE(findDumpedControl(json, "mNormalButton")["selected"].toBool());
    EXPECT_FALSE(findDumpedControl(json, "mSmoothButton")["selected"].toBool());
    EXPECT_TRUE(findDumpedControl(json, "mGIFAwardSubmitButton")["hidden"].toBool());
    // Before any source is picked, the effect panel is hidden and mTakeMovieButton is not
    // touchable.
    EXPECT_TRUE(findDumpedControl(json, "mEffectView")["hidden"].toBool());
    EXPECT_FALSE(findDumpedControl(json, "mTakeMovieButton")["touchable"].toBool());
    const QJsonObject slider = findDumpedControl(json, "mSlider");
    EXPECT_EQ(slider["kind"].toString(), "slider");
    EXPECT_LT(slider["minimum"].toDouble(), slider["maximum"].toDouble());
    // Each outlet must appear in the dump, where an empty object means it is missing; the outlet's
    // name is printed with any failure.
    for (const char* outlet : { "mSourceAlbumButton", "mImageView", "mSecLabel", "mSourceRecLabel", "mVideoOptionLabel",
             "mEffectsButton", "mShareButton", "mVideoView", "mShareView", "mRoughButton", "mTakeMovieImageView",
             "mEffectsImageView", "mShareImageView", "mSaveAlbumButton", "mEmailButton", "mTwitterButton", "mShareLabel",
             "mSubmitLabel", "mSubmitPopularButton", "mGIFAwardInfoButton", "mIAD" })
        EXPECT_FALSE(findDumpedControl(json, outlet).isEmpty()) << outlet;

    // Without frames the preview tab keeps the source step.
    const QJsonObject later = testsupport::readDump(after);
    EXPECT_TRUE(findDumpedControl(later, "mEffectView")["hidden"].toBool());
    EXPECT_FALSE(findDumpedControl(later, "mVideoView")["hidden"].toBool());

    const QImage image(shot);
    // The shot step writes an image that QImage loads at 320 by 480.
    EXPECT_EQ(image.size(), QSize(320, 480));
}

TEST(MainScreenE2E, ClearFailures)
{
    QTemporaryDir dir;
    struct Case {
        QString script;
        QString home;
        QProcessEnvironment env;
        const char* expected;
    };
    // All three display variables are set to empty values. The run must fail with a message that
    // names QT_QPA_PLATFORM=offscreen.
    QProcessEnvironment noDisplay;
    noDisplay.insert("QT_QPA_PLATFORM", "");
    noDisplay.insert("DISPLAY", "");
    noDisplay.insert("WAYLAND_DISPLAY", "");
    // Each case gets its own home, so no run sees files another left behind. The last home is
    // under /proc, where a folder cannot be created.
    const Case cases[] = {
        { "tap noSuchControl\n", dir.filePath("h1"), {}, "no control named noSuchControl" },
        { "frobnicate\n", dir.filePath("h2"), {}, "unknown step frobnicate" },
        { "alert OK\n", dir.filePath("h3"), {}, "no alert is open" },
        // A misspelt field might have been a password one: the text stays out of what is written.
        { "type Pasword hunter2\n", dir.filePath("h5"), {}, "line 1: type Pasword: no text field named Pasword" },
        { "quit\n", "/proc/tavik-cannot-be-here", {}, "cannot create" },
    };
    for (const Case& c : cases) {
        const auto run = testsupport::runTavik(c.home, c.script, c.env);
        EXPECT_EQ(run.exitCode, 1) << c.expected;
        EXPECT_TRUE(run.standardError.contains(c.expected)) << run.standardError.toStdString();
        // Checked for every case, not only the misspelt field: hunter2 must never appear in
        // standard error.
        EXPECT_FALSE(run.standardError.contains("hunter2")) << run.standardError.toStdString();
    }
    // QT_QPA_PLATFORM is forced by runTavik; remove it through the environment override.
    auto run = testsupport::runTavik(dir.filePath("h4"), "quit\n", noDisplay);
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(run.standardError.contains("QT_QPA_PLATFORM=offscreen")) << run.standardError.toStdString();
}

}
