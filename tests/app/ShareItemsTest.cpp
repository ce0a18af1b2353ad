/*
 * Tests the share items the main screen builds for the general share and for the popular-page
 * mail: their texts in each language, their attachment data, and the feedback flag they arm. The
 * settings give a 51-character download link and an other-works address. The LANGUAGE variable
 * picks the texts and is unset after each test.
 */
#include "MainScreenFixture.h"

#include <QFile>

namespace {

// 51 characters: the longest download link that keeps the share title within a tweet.
const QString kLink = "https://dl.tavik-app.example/get/tavik-gif-app-2012";
const QString kOtherWorks = "https://www.tavik-app.example/popular/";

class ShareItemsTest : public MainScreenTest {
protected:
    ShareItemsTest()
    {
        // popularMailbox comes back as the toField custom value of the popular-page item.
        home.setSettings(QString(R"({"downloadLinkURL": "%1", "otherWorksURL": "%2", "popularMailbox": "popular@tavik-app.example"})")
                             .arg(kLink, kOtherWorks)
                             .toUtf8());
    }
    // Tests set LANGUAGE, and unsetting it here keeps it from reaching later tests.
    ~ShareItemsTest() override { qunsetenv("LANGUAGE"); }

    void writeGif(const QByteArray& bytes)
    {
        QFile file(home.documents() + "/Tavik.gif");
        // Truncate drops the old bytes, so each rewrite leaves only the new content.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
    }
};

TEST_F(ShareItemsTest, TextsByLanguage)
{
    ASSERT_EQ(kLink.size(), 51);
    const QString english = "Check out my motion #gif Animation by #Tavik (Download: " + kLink + ") #App #iPhone! @Brackenmoor ===>";
    const QString japanese = "#Tavik (ダウンロード " + kLink + ") アプリで作ったパラパラアニメ\u3000#gif #app #iPhone! @Brackenmoor ===>";
    const QString englishAgreement = "I hereby agree that Brackenmoor LLC shall havethe right to use the above-mentioned work. ";
    const QString japaneseAgreement = "Brackenmoor LLCが投稿作品の使用権をもつことをご了承ください。";
    struct Case {
        const char* language;
        QString title;
        QString agreement;
    };
    // Of these four values, only the plain "ja" picks Japanese; "ja-JP" and "fr:ja" both give
    // English.
    const Case cases[] = {
        { "en", english, englishAgreement },
        { "ja", japanese, japaneseAgreement },
        { "ja-JP", english, englishAgreement },
        { "fr:ja", english, englishAgreement },
    };
    // The link appears twice in this text, as the href and as the link text.
    const QString shareText = "<br/>\tDownload Tavik in App Store! - <a href=" + kLink + ">" + kLink
        + "</a> <br/><br/> <a href='" + kOtherWorks + "'>See Other works</a>";

    for (const Case& c : cases) {
        SCOPED_TRACE(c.language);
        qputenv("LANGUAGE", c.language);
        const platform::ShareItem item = load().getShareItem();
        EXPECT_EQ(item.shareType(), platform::ShareType::File);
        EXPECT_EQ(item.fileName(), "Tavik.gif");
        EXPECT_EQ(item.mimeType(), "image/gif");
        EXPECT_EQ(item.title(), c.title);
        EXPECT_EQ(item.text(), shareText);
        EXPECT_TRUE(item.customValues().isEmpty());
        EXPECT_TRUE(item.url().isEmpty());
        EXPECT_TRUE(item.image().isNull());
        // Once in the title plus twice in the text makes 3.
        EXPECT_EQ(item.title().count(kLink) + item.text().count(kLink), 3);

        const platform::ShareItem popular = load().getShareItemForEmailUs();
        EXPECT_EQ(popular.shareType(), platform::ShareType::File);
        EXPECT_EQ(popular.fileName(), "Tavik.gif");
        EXPECT_EQ(popular.mimeType(), "image/gif");
        EXPECT_EQ(popular.title(), "Tavik Popular Page Submit Email");
        EXPECT_EQ(popular.text(), "Check out my cool Tavik Animation! <br/>   " + c.agreement);
        EXPECT_EQ(popular.customValues(), (QMap<QString, QString> { { "toField", "popular@tavik-app.example" } }));
    }
    // With the 51-character link, the English title is exactly 140 characters.
    EXPECT_EQ(english.size(), 140);
    // The one ideographic space stands between "アニメ" and "#gif"; every other blank is ASCII.
    EXPECT_EQ(japanese.count(QChar(0x3000)), 1);
    EXPECT_TRUE(japanese.contains("アニメ\u3000#gif"));
}

TEST_F(ShareItemsTest, EachBuildReadsTheGifAnewAndArmsTheFeedbackPrompt)
{
    BKViewController& screen = load();
    EXPECT_FALSE(screen.justFinished());
    // Building an item with no GIF gives empty data but still arms the flag.
    EXPECT_TRUE(screen.getShareItem().data().isEmpty()) << "no GIF yet";
    EXPECT_TRUE(screen.justFinished());

    // A second controller shows that the popular-page item arms the flag on its own.
    BKViewController other;
    other.view();
    other.getShareItemForEmailUs();
    EXPECT_TRUE(other.justFinished());

    writeGif("GIF89a first");
    // Each build reads the file again, so rewritten bytes show up without reloading the screen.
    EXPECT_EQ(screen.getShareItem().data(), "GIF89a first");
    writeGif("GIF89a second, rewritten");
    EXPECT_EQ(screen.getShareItemForEmailUs().data(), "GIF89a second, rewritten");
}

}
