/*
 * Sets up the main screen by binding each outlet and action by name. On view load it fixes the GIF
 * path, starts at the first step, reloads saved frames, hides the award buttons until the award
 * switch answers, and sets each text in the chosen language. The outlets must be bound before
 * viewDidLoad(), which dereferences them without checks. Most lifecycle overrides here only
 * forward to the base class, and the screen refuses every rotation.
 */
#include "BKViewController.h"

#include "FrameStore.h"
#include "LanguageChoice.h"
#include "MainScreenTexts.h"
#include "platform/core/Log.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/InterfaceLoader.h"
#include "platform/ui/Slider.h"

#include <QLabel>

// Runs on every construction of this controller.
BKViewController::BKViewController()
    : platform::ViewController(QStringLiteral("BKViewController"))
{
    platform::registerAdInterfaceClasses();
}

// Each string names the field it fills, so renaming a field means renaming its element in the
// interface as well.
void BKViewController::bindInterface(platform::InterfaceBinding& b)
{
    b.outlet(QStringLiteral("mSourceTakeButton"), mSourceTakeButton);
    b.outlet(QStringLiteral("mSourceAlbumButton"), mSourceAlbumButton);
    b.outlet(QStringLiteral("mImageView"), mImageView);
    b.outlet(QStringLiteral("mSlider"), mSlider);
    b.outlet(QStringLiteral("mSecLabel"), mSecLabel);
    b.outlet(QStringLiteral("mSourceRecLabel"), mSourceRecLabel);
    b.outlet(QStringLiteral("mSourceExistLabel"), mSourceExistLabel);
    b.outlet(QStringLiteral("mVideoOptionLabel"), mVideoOptionLabel);
    b.outlet(QStringLiteral("mTakeMovieButton"), mTakeMovieButton);
    b.outlet(QStringLiteral("mEffectsButton"), mEffectsButton);
    b.outlet(QStringLiteral("mShareButton"), mShareButton);
    b.outlet(QStringLiteral("mVideoView"), mVideoView);
    b.outlet(QStringLiteral("mEffectView"), mEffectView);
    b.outlet(QStringLiteral("mShareView"), mShareView);
    b.outlet(QStringLiteral("mSmoothButton"), mSmoothButton);
    b.outlet(QStringLiteral("mNormalButton"), mNormalButton);
    b.outlet(QStringLiteral("mRoughButton"), mRoughButton);
    b.outlet(QStringLiteral("mTakeMovieImageView"), mTakeMovieImageView);
    b.outlet(QStringLiteral("mEffectsImageView"), mEffectsImageView);
    b.outlet(QStringLiteral("mShareImageView"), mShareImageView);
    b.outlet(QStringLiteral("mSaveAlbumButton"), mSaveAlbumButton);
    b.outlet(QStringLiteral("mEmailButton"), mEmailButton);
    b.outlet(QStringLiteral("mTwitterButton"), mTwitterButton);
    b.outlet(QStringLiteral("mShareLabel"), mShareLabel);
    b.outlet(QStringLiteral("mSubmitLabel"), mSubmitLabel);
    b.outlet(QStringLiteral("mSubmitPopularButton"), mSubmitPopularButton);
    b.outlet(QStringLiteral("mGIFAwardSubmitButton"), mGIFAwardSubmitButton);
    b.outlet(QStringLiteral("mGIFAwardInfoButton"), mGIFAwardInfoButton);
    b.outlet(QStringLiteral("mIAD"), mIAD);

    // Each action only forwards the sender to the member of the same name.
    b.action(QStringLiteral("movieClick"), [this](QObject* s) { movieClick(s); });
    b.action(QStringLiteral("effectClicked"), [this](QObject* s) { effectClicked(s); });
    b.action(QStringLiteral("shareClicked"), [this](QObject* s) { shareClicked(s); });
    b.action(QStringLiteral("smoothClicked"), [this](QObject* s) { smoothClicked(s); });
    b.action(QStringLiteral("normalClicked"), [this](QObject* s) { normalClicked(s); });
    b.action(QStringLiteral("roughClicked"), [this](QObject* s) { roughClicked(s); });
    b.action(QStringLiteral("sliderChanged"), [this](QObject* s) { sliderChanged(s); });
    b.action(QStringLiteral("takeVideo"), [this](QObject* s) { takeVideo(s); });
    b.action(QStringLiteral("chooseFromLibrary"), [this](QObject* s) { chooseFromLibrary(s); });
    b.action(QStringLiteral("saveClicked"), [this](QObject* s) { saveClicked(s); });
    b.action(QStringLiteral("emailClicked"), [this](QObject* s) { emailClicked(s); });
    b.action(QStringLiteral("emailUsClicked"), [this](QObject* s) { emailUsClicked(s); });
    b.action(QStringLiteral("twitterClicked"), [this](QObject* s) { twitterClicked(s); });
    b.action(QStringLiteral("gifAwardClicked"), [this](QObject* s) { gifAwardClicked(s); });
    b.action(QStringLiteral("gifAwardInfoClicked"), [this](QObject* s) { gifAwardInfoClicked(s); });
    b.action(QStringLiteral("infoClicked"), [this](QObject* s) { infoClicked(s); });
    b.action(QStringLiteral("googleClicked"), [this](QObject* s) { googleClicked(s); });
    b.action(QStringLiteral("facebookClicked"), [this](QObject* s) { facebookClicked(s); });
}

void BKViewController::viewDidLoad()
{
    platform::ViewController::viewDidLoad();
    mIAD->setDelegate(this);
    // The GIF always goes to Tavik.gif in the documents folder. This is the path that the award
    // size check and the award upload read.
    mFileName = QStringLiteral("%1/Tavik.gif").arg(FrameStore::documentsPath());
    mNeedToConvert = false;
    bindStep(0);
    bindButtons(1);
    platform::logLine(FrameStore::documentsPath());

    // Saved frames from an earlier run are counted, and they are loaded only when there is at
    // least one.
    mThumNum = FrameStore::countExisting();
    platform::logLine(QString::asprintf("mThumNum = %d", mThumNum));
    if (mThumNum >= 1)
        loadThumbs();

    mJustFinished = false;
    // Both award buttons start hidden. checkAwardSwitch() shows them later, and only if the switch
    // file's text contains OK.
    mGIFAwardSubmitButton->setHidden(true);
    mGIFAwardInfoButton->setHidden(true);
    checkAwardSwitch();
    setMainScreenTexts();
}

// Looks up each control by object name anywhere under the main view. A button gets the text for
// both its normal and highlighted states, so its title stays the same when pressed. A label gets
// it as its text, and a missing control or any other type is skipped.
void BKViewController::setMainScreenTexts()
{
    QWidget* root = view();
    for (const MainScreenText& text : mainScreenTexts()) {
        const QString value = localized(text.english, text.japanese);
        QObject* control = root->findChild<QObject*>(QLatin1String(text.outlet));
        if (auto* button = qobject_cast<platform::Button*>(control)) {
            button->setTitle(value, platform::Button::State::Normal);
            button->setTitle(value, platform::Button::State::Highlighted);
        } else if (auto* label = qobject_cast<QLabel*>(control)) {
            label->setText(value);
        }
    }
}

void BKViewController::didReceiveMemoryWarning()
{
    platform::ViewController::didReceiveMemoryWarning();
}

void BKViewController::viewDidUnload()
{
    platform::ViewController::viewDidUnload();
}

void BKViewController::viewWillAppear(bool animated)
{
    platform::ViewController::viewWillAppear(animated);
}

void BKViewController::viewWillDisappear(bool animated)
{
    platform::ViewController::viewWillDisappear(animated);
}

void BKViewController::viewDidDisappear(bool animated)
{
    platform::ViewController::viewDidDisappear(animated);
}

// The main screen never rotates, since every orientation gets false.
bool BKViewController::shouldAutorotateToInterfaceOrientation(platform::InterfaceOrientation)
{
    return false;
}
