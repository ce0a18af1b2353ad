// The award entry screen: its form, its table of static cells and the reset after a submission.
#include "AwardSubmit/AwardSubmitViewController.h"

#include "platform/core/Files.h"
#include "platform/core/Settings.h"
#include "platform/ui/Application.h"
#include "platform/ui/InterfaceLoader.h"
#include "platform/ui/Switch.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/WebView.h"

#include <QLineEdit>
#include <QUrl>

namespace {

// Must equal the number of cells listed in cellAt(). A smaller value fails to compile there, and a
// larger one leaves trailing rows with a null cell and a height of 0.
constexpr int kRowCount = 9;

}

AwardSubmitViewController::AwardSubmitViewController()
    : platform::ViewController(QStringLiteral("AwardSubmitViewController"))
{
}

// Each string must match an element in the loaded interface, because the methods below use these
// fields without null checks. The table is bound to this controller in both roles, so the row
// methods supply the static cells.
void AwardSubmitViewController::bindInterface(platform::InterfaceBinding& b)
{
    b.outlet(QStringLiteral("mWebView"), mWebView);
    b.outlet(QStringLiteral("mTitleText"), mTitleText);
    b.outlet(QStringLiteral("mDescText"), mDescText);
    b.outlet(QStringLiteral("mNameText"), mNameText);
    b.outlet(QStringLiteral("mEmailText"), mEmailText);
    b.outlet(QStringLiteral("mAgreePrivacySwitch"), mAgreePrivacySwitch);
    b.outlet(QStringLiteral("mAgreeCopyrightSwitch"), mAgreeCopyrightSwitch);
    b.outlet(QStringLiteral("mIntroCell"), mIntroCell);
    b.outlet(QStringLiteral("mTitleCell"), mTitleCell);
    b.outlet(QStringLiteral("mDescCell"), mDescCell);
    b.outlet(QStringLiteral("mNameCell"), mNameCell);
    b.outlet(QStringLiteral("mEmailCell"), mEmailCell);
    b.outlet(QStringLiteral("mAgreePrivacyCell"), mAgreePrivacyCell);
    b.outlet(QStringLiteral("mAgreeCopyrightCell"), mAgreeCopyrightCell);
    b.outlet(QStringLiteral("mSubmitCell"), mSubmitCell);
    b.outlet(QStringLiteral("mSpacerCell"), mSpacerCell);
    b.tableView(QStringLiteral("mTableView"), this, this);

    b.action(QStringLiteral("doneClicked"), [this](QObject* s) { doneClicked(s); });
    b.action(QStringLiteral("clickSubmit"), [this](QObject* s) { clickSubmit(s); });
    b.action(QStringLiteral("clickPrivacy"), [this](QObject* s) { clickPrivacy(s); });
}

void AwardSubmitViewController::didReceiveMemoryWarning()
{
    platform::ViewController::didReceiveMemoryWarning();
}

// Loads the fixed regulations page once per view load, with an empty base URL.
void AwardSubmitViewController::viewDidLoad()
{
    platform::ViewController::viewDidLoad();
    mWebView->loadHTMLString(regulationsHTML(), QUrl());
}

void AwardSubmitViewController::viewDidUnload()
{
    platform::ViewController::viewDidUnload();
}

// Only portrait is allowed, and every other orientation gets false.
bool AwardSubmitViewController::shouldAutorotateToInterfaceOrientation(platform::InterfaceOrientation orientation)
{
    return orientation == platform::InterfaceOrientation::Portrait;
}

void AwardSubmitViewController::doneClicked(QObject*)
{
    dismissModalViewControllerAnimated(true);
}

void AwardSubmitViewController::clickPrivacy(QObject*)
{
    // The address comes from the awardPrivacyURL setting and is opened through the shared
    // application object.
    platform::Application::shared()->openURL(QUrl(platform::Settings::string(QStringLiteral("awardPrivacyURL"))));
}

// If the resource is missing or unreadable, the result is an empty byte array, so the page is
// empty and no error is raised.
QString AwardSubmitViewController::regulationsHTML()
{
    return QString::fromUtf8(
        platform::files::readAll(QStringLiteral(":/bundle/AwardRegulations.html")).value_or(QByteArray()));
}

platform::TableViewCell* AwardSubmitViewController::cellAt(int row) const
{
    // Rows follow this array's order, so row 0 is the intro cell and row 8 is the spacer.
    platform::TableViewCell* const cells[kRowCount] = {
        mIntroCell, mTitleCell, mDescCell, mNameCell, mEmailCell,
        mAgreePrivacyCell, mAgreeCopyrightCell, mSubmitCell, mSpacerCell,
    };
    // Out-of-range rows, such as -1 or 9, give null instead of reading past the array.
    return row >= 0 && row < kRowCount ? cells[row] : nullptr;
}

int AwardSubmitViewController::numberOfSectionsInTableView(platform::TableView&)
{
    return 1;
}

int AwardSubmitViewController::tableViewNumberOfRowsInSection(platform::TableView&, int)
{
    return kRowCount;
}

platform::TableViewCell* AwardSubmitViewController::tableViewCellForRowAtIndexPath(platform::TableView&,
                                                                                  const platform::IndexPath& indexPath)
{
    // Only the row is used, since there is one section.
    return cellAt(indexPath.row);
}

float AwardSubmitViewController::tableViewHeightForRowAtIndexPath(platform::TableView&,
                                                                  const platform::IndexPath& indexPath)
{
    const platform::TableViewCell* cell = cellAt(indexPath.row);
    // Each row is as tall as its own cell. A row with no cell, whether out of range or unbound,
    // gets 0.
    return cell ? float(cell->height()) : 0.0f;
}

// Selecting a row does nothing, because submitting goes through the clickSubmit action.
void AwardSubmitViewController::tableViewDidSelectRowAtIndexPath(platform::TableView&, const platform::IndexPath&)
{
}

void AwardSubmitViewController::overlayWasHidden(platform::ProgressOverlay*)
{
    // Dropping the pointer lets the next clickSubmit() start from a fresh overlay instead of a
    // removed one.
    if (HUD) {
        HUD->removeFromSuperview();
        HUD = nullptr;
    }
    // The form is cleared field by field, and both switches are turned off, so the next entry
    // starts empty.
    mTitleText->setText(QString());
    mDescText->setText(QString());
    mEmailText->setText(QString());
    mNameText->setText(QString());
    mAgreePrivacySwitch->setOn(false, false);
    mAgreeCopyrightSwitch->setOn(false, false);
}
