// The About box: product name and version, the rights line, and links to the web site and the
// support e-mail address.
#pragma once

#include <QDialog>

class CXHyperLink;
class QLabel;
class QPushButton;

// The maker's addresses shown in the About box.
inline constexpr const char* kWebSiteAddress = "https://qorvane-recovery.example.org/";
inline constexpr const char* kSupportAddress = "support@qorvane-recovery.example.org";

// Opens a link target through the desktop; the support address opens as a new mail message.
// An empty target opens nothing and counts as success.
bool OpenLinkTarget(const QString& target);

class CAboutDlg : public QDialog {
    Q_OBJECT
public:
    explicit CAboutDlg(QWidget* parent = nullptr);

    static void SetLinkStyle(CXHyperLink* link);

    CXHyperLink* webSiteLink = nullptr;
    CXHyperLink* supportLink = nullptr;
    QLabel* webSiteLabel = nullptr; // "Web Site", left of its link
    QLabel* supportLabel = nullptr; // "Support", left of its link
    QLabel* icon = nullptr;
    QLabel* product = nullptr;
    QLabel* rights = nullptr;
    QPushButton* okButton = nullptr;

private:
    void OnInitDialog();
    void LayOut();
};

// The help page that the Help command opens: QorvaneRecovery.html in the current folder, else the
// one installed beside the program.
QString HelpFilePath();
