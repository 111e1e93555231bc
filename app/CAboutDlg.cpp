// The About box laid out from its dialog template, and the link and help targets.
#include "app/CAboutDlg.h"

#include "app/CXHyperLink.h"
#include "app/DialogUnits.h"
#include "app/Translate.h"
#include "app/UiServices.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QFontMetrics>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QUrl>


// Opens a link's text through the shared UI services. The support link's text gets a "mailto:"
// prefix so it goes to a mail handler, and any other text is opened as written. An empty target
// opens nothing and still reports success.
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
    // Every size and position in this dialog passes through dialogRect, which takes template
    // units. The fixed 233 by 108 box and each control placed below therefore use the same
    // conversion and stay in proportion.
    setFixedSize(dialogRect(*this, 0, 0, 233, 108).size());

    // Places one control by its template rectangle.
    auto place = [this](QWidget* w, int x, int y, int cx, int cy) { w->setGeometry(dialogRect(*this, x, y, cx, cy)); };
    auto* icon = new QLabel(this);
    icon->setPixmap(QApplication::windowIcon().pixmap(32, 32));
    place(icon, 0, 0, 20, 20);
    auto* product = new QLabel(QStringLiteral("Qorvane Recovery 2011.11"), this);
    place(product, 10, 61, 118, 8);
    auto* rights = new QLabel(QStringLiteral("Copyright (C) The Qorvane Recovery developers"), this);
    place(rights, 10, 71, 194, 8);
    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setDefault(true);
    place(ok, 182, 88, 44, 13);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);

    // The two links and their labels are kept as members because OnInitDialog restyles and
    // relabels them after they exist.
    webSiteLink = new CXHyperLink(QString::fromLatin1(kWebSiteAddress), this);
    webSiteLink->setProperty("controlId", 1008);
    place(webSiteLink, 63, 81, 118, 8);
    supportLink = new CXHyperLink(QString::fromLatin1(kSupportAddress), this);
    supportLink->setProperty("controlId", 1010);
    place(supportLink, 63, 90, 116, 8);
    webSiteLabel = new QLabel(QStringLiteral("Web Site:"), this);
    place(webSiteLabel, 10, 81, 49, 8);
    supportLabel = new QLabel(QStringLiteral("Support:"), this);
    place(supportLabel, 10, 91, 45, 8);
    // Runs last because it uses the links and labels made above. SetLinkStyle would skip a missing
    // link, but a missing label would be dereferenced.
    OnInitDialog();
}

// A null link is skipped. Otherwise the link is marked unvisited, drawn without a filled
// background, and resized to its own size hint, which replaces the width given by place. Its
// colours are set last.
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
    // The template texts with their colons are replaced by whatever Translate returns for the
    // colon-less keys.
    webSiteLabel->setText(Translate(QStringLiteral("Web Site")));
    supportLabel->setText(Translate(QStringLiteral("Support")));
}

// Looks for the help page in the current working directory first, then beside the executable. The
// second path is returned even when no file exists there, so the caller may get a path to nothing.
QString HelpFilePath()
{
    const QString name = QStringLiteral("QorvaneRecovery.html");
    const QString inCurrent = QDir::current().absoluteFilePath(name);
    if (QFileInfo::exists(inCurrent))
        return inCurrent;
    return QDir(QCoreApplication::applicationDirPath()).absoluteFilePath(name);
}
