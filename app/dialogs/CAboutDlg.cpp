// The About box laid out from its dialog template, and the link and help targets.
#include "app/dialogs/CAboutDlg.h"

#include "app/dialogs/CXHyperLink.h"
#include "app/mainwindow/DialogUnits.h"
#include "app/language/Translate.h"
#include "app/mainwindow/UiServices.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QFontMetrics>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QUrl>

#include <algorithm>


bool OpenLinkTarget(const QString& target)
{
    if (target.isEmpty())
        return true;
    const QString address = target == QLatin1String(kSupportAddress) ? QStringLiteral("mailto:") + target : target;
    return uiServices().openUrl(QUrl(address));
}

CAboutDlg::CAboutDlg(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Qorvane Recovery"));
    setFont(dialogTemplateFont());

    icon = new QLabel(this);
    icon->setPixmap(QApplication::windowIcon().pixmap(32, 32));
    icon->setGeometry(dialogRect(*this, 0, 0, 20, 20));
    product = new QLabel(QStringLiteral("Qorvane Recovery 2011.11"), this);
    rights = new QLabel(QStringLiteral("Copyright (C) The Qorvane Recovery developers"), this);
    okButton = new QPushButton(QStringLiteral("OK"), this);
    okButton->setDefault(true);
    connect(okButton, &QPushButton::clicked, this, &QDialog::accept);

    webSiteLink = new CXHyperLink(QString::fromLatin1(kWebSiteAddress), this);
    webSiteLink->setProperty("controlId", 1008);
    supportLink = new CXHyperLink(QString::fromLatin1(kSupportAddress), this);
    supportLink->setProperty("controlId", 1010);
    webSiteLabel = new QLabel(QStringLiteral("Web Site:"), this);
    supportLabel = new QLabel(QStringLiteral("Support:"), this);
    OnInitDialog();
    LayOut();
}

// The template's places (dialog units) where the texts fit them. A text wider than its place
// widens it, and what stands to its right moves along: a long label pushes the links, a long
// link pushes the OK button, and the box grows to hold them all.
void CAboutDlg::LayOut()
{
    const DialogBaseUnits base = dialogBaseUnits(font());
    const auto px = [base](int du) { return dialogUnitsToPixelsX(du, base); };
    const auto py = [base](int du) { return dialogUnitsToPixelsY(du, base); };
    const auto place = [&](QWidget* w, int x, int y, int templateWidth, int height) {
        w->setGeometry(x, py(y), std::max(px(templateWidth), w->sizeHint().width()), py(height));
        return w->geometry().right() + 1;
    };

    const int textRight = std::max(place(product, px(10), 61, 118, 8), place(rights, px(10), 71, 194, 8));
    const int labelsRight = std::max(place(webSiteLabel, px(10), 81, 49, 8), place(supportLabel, px(10), 91, 45, 8));
    // The links keep the template's four-unit gap after the wider label.
    const int linkX = std::max(px(63), std::max(labelsRight, px(59)) + px(4));
    const int linksRight = std::max(place(webSiteLink, linkX, 81, 0, 8), place(supportLink, linkX, 90, 0, 8));
    const int okX = std::max(px(182), linksRight + px(3));
    place(okButton, okX, 88, 44, 13);
    const int right = std::max({px(233), okButton->geometry().right() + 1 + px(7), textRight + px(7)});
    setFixedSize(right, py(108));
}

void CAboutDlg::SetLinkStyle(CXHyperLink* link)
{
    if (link == nullptr)
        return;
    link->SetVisited(false);
    link->setAutoFillBackground(false);
    link->adjustSize();
    link->SetColours(QColor(0, 0, 255), QColor(0, 0, 255), QColor(100, 100, 255));
}

void CAboutDlg::OnInitDialog()
{
    SetLinkStyle(webSiteLink);
    SetLinkStyle(supportLink);
    webSiteLabel->setText(Translate(QStringLiteral("Web Site")));
    supportLabel->setText(Translate(QStringLiteral("Support")));
}

QString HelpFilePath()
{
    const QString name = QStringLiteral("QorvaneRecovery.html");
    const QString inCurrent = QDir::current().absoluteFilePath(name);
    if (QFileInfo::exists(inCurrent))
        return inCurrent;
    return QDir(QCoreApplication::applicationDirPath()).absoluteFilePath(name);
}
