#include "sharing/FacebookSharer.h"
#include "tests/support/TempHome.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

namespace {

TEST(FacebookSharer, StreamPostCarriesOneActionLinkToTheApplicationsAddress)
{
    testsupport::TempHome home;
    home.setSettings(R"({"appName": "Tavik & Co", "appWebAddress": "https://www.tavik-app.example/app?x=1&y=2"})");

    platform::ShareItem link;
    link.setShareType(platform::ShareType::Link);
    link.setTitle("My GIF");
    link.setUrl(QUrl("https://gifs.example/1"));
    platform::ShareItem text;
    text.setShareType(platform::ShareType::Text);
    text.setText("Look at this");

    for (const platform::ShareItem& item : { link, text }) {
        const platform::FacebookStreamPost post = FacebookSharer::streamPost(item);
        EXPECT_EQ(post.actionLinks,
            R"([{"text":"Get Tavik%20%26%20Co","href":"https://www.tavik-app.example/app?x=1%26y=2"}])");
        EXPECT_EQ(QJsonDocument::fromJson(post.actionLinks.toUtf8()).array().size(), 1);
    }
    const QJsonObject attachment = QJsonDocument::fromJson(FacebookSharer::streamPost(link).attachment.toUtf8()).object();
    EXPECT_EQ(attachment["name"].toString(), "My GIF");
    EXPECT_EQ(attachment["href"].toString(), "https://gifs.example/1");
    EXPECT_EQ(FacebookSharer::streamPost(text).defaultStatus, "Look at this");
}

}
