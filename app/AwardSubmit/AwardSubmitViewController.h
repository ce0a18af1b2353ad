#pragma once

#include "platform/ui/ProgressOverlay.h"
#include "platform/ui/TableView.h"
#include "platform/ui/ViewController.h"

#include <QString>
#include <optional>

class QLineEdit;

namespace platform {
class Switch;
class TableViewCell;
class WebView;
}

// The award entry screen: the award's regulations, the entry form in a table of static cells,
// and the submission of the GIF at fileName() to the award's form service.
class AwardSubmitViewController : public platform::ViewController,
                                  public platform::TableViewDataSource,
                                  public platform::TableViewDelegate,
                                  public platform::ProgressOverlayDelegate {
    Q_OBJECT

public:
    // What the form holds when the submit control is tapped; the submission works on this alone.
    struct EntryValues {
        QString title;
        QString description;
        QString name;
        QString email;
        bool agreePrivacy { false };
        bool agreeCopyright { false };
        QString fileName;
    };

    AwardSubmitViewController();

    void didReceiveMemoryWarning() override;
    void viewDidLoad() override;
    void viewDidUnload() override;
    bool shouldAutorotateToInterfaceOrientation(platform::InterfaceOrientation orientation) override;
    void doneClicked(QObject* sender);
    void uploadData();
    bool isSuccessResponse(const std::optional<QString>& text) const;
    void clickSubmit(QObject* sender);
    void clickPrivacy(QObject* sender);

    int numberOfSectionsInTableView(platform::TableView& tableView) override;
    int tableViewNumberOfRowsInSection(platform::TableView& tableView, int section) override;
    platform::TableViewCell* tableViewCellForRowAtIndexPath(platform::TableView& tableView,
                                                            const platform::IndexPath& indexPath) override;
    float tableViewHeightForRowAtIndexPath(platform::TableView& tableView, const platform::IndexPath& indexPath) override;
    void tableViewDidSelectRowAtIndexPath(platform::TableView& tableView, const platform::IndexPath& indexPath) override;

    void overlayWasHidden(platform::ProgressOverlay* overlay) override;

    // The path of the GIF to upload (the caller's string, shared rather than copied).
    QString fileName() const { return fileName_; }
    void setFileName(const QString& fileName) { fileName_ = fileName; }

    // The first test of the form that the values fail, as its message; nothing when all pass.
    static std::optional<QString> validationMessage(const EntryValues& values);
    // The fixed HTML of the regulations.
    static QString regulationsHTML();

protected:
    void bindInterface(platform::InterfaceBinding& binding) override;

private:
    // The static cell of a row, in the form's order.
    platform::TableViewCell* cellAt(int row) const;

    platform::ProgressOverlay* HUD { nullptr };
    QString fileName_;
    platform::WebView* mWebView { nullptr };
    QLineEdit* mTitleText { nullptr };
    QLineEdit* mDescText { nullptr };
    QLineEdit* mNameText { nullptr };
    QLineEdit* mEmailText { nullptr };
    platform::Switch* mAgreePrivacySwitch { nullptr };
    platform::Switch* mAgreeCopyrightSwitch { nullptr };
    platform::TableViewCell* mIntroCell { nullptr };
    platform::TableViewCell* mTitleCell { nullptr };
    platform::TableViewCell* mDescCell { nullptr };
    platform::TableViewCell* mNameCell { nullptr };
    platform::TableViewCell* mEmailCell { nullptr };
    platform::TableViewCell* mAgreePrivacyCell { nullptr };
    platform::TableViewCell* mAgreeCopyrightCell { nullptr };
    platform::TableViewCell* mSubmitCell { nullptr };
    platform::TableViewCell* mSpacerCell { nullptr };
    // Taken from the form on the main thread by clickSubmit(), read by uploadData() on the worker.
    EntryValues mEntryValues;
};
