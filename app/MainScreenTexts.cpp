/*
 * Holds the main screen's label and button texts in both languages, built once and handed out by
 * reference.
 */
#include "MainScreenTexts.h"

const std::vector<MainScreenText>& mainScreenTexts()
{
    // This is a function-local static, built on the first call and kept until the process ends, so
    // the returned reference never dangles. The language guards its initialization against
    // concurrent first calls. The sixteen entries are in the order the screen sets them. Each
    // pairs an outlet name and whether it is a button with its English and Japanese text.
    static const std::vector<MainScreenText> texts {
        { "mSourceRecLabel", false, QStringLiteral("Record New Video"), QStringLiteral("新しい動画を撮影") },
        { "mSourceExistLabel", false, QStringLiteral("Use Existing Video or Photo"), QStringLiteral("既にある動画・写真から") },
        { "mVideoOptionLabel", false, QStringLiteral("Select Video Import Option"), QStringLiteral("動画の変換オプション") },
        { "mSourceTakeButton", true, QStringLiteral("Take Video"), QStringLiteral("ビデオを録画する") },
        { "mSourceAlbumButton", true, QStringLiteral("Choose from Library"), QStringLiteral("アルバムから選択") },
        { "mSmoothButton", true, QStringLiteral("Smooth"), QStringLiteral("なめらか") },
        { "mNormalButton", true, QStringLiteral("Normal"), QStringLiteral("普通") },
        { "mRoughButton", true, QStringLiteral("Rough"), QStringLiteral("粗い") },
        { "mShareLabel", false, QStringLiteral("Share with your friend"), QStringLiteral("友達に送る") },
        { "mSubmitLabel", false, QStringLiteral("Submit Your Masterpiece"), QStringLiteral("作品を投稿する") },
        { "mSaveAlbumButton", true, QStringLiteral("Save to Photo Album"), QStringLiteral("アルバムに保存") },
        { "mEmailButton", true, QStringLiteral("Email"), QStringLiteral("メールで送信") },
        { "mTwitterButton", true, QStringLiteral("Twitter"), QStringLiteral("Twitterアップロード") },
        { "mSubmitPopularButton", true, QStringLiteral("Submit to Tavik Popular"), QStringLiteral("Tavikポピュラーへ投稿") },
        { "mGIFAwardSubmitButton", true, QStringLiteral("Submit to International Animated GIF Award"), QStringLiteral("国際GIFアニメアワード応募") },
        { "mGIFAwardInfoButton", true, QStringLiteral("About International Animated GIF Award"), QStringLiteral("国際GIFアニメアワード詳細") },
    };
    return texts;
}
