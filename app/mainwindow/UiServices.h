// Everything the interface asks of the desktop goes through this one seam: message boxes, the
// folder browser, and opening a folder, file or link. The main dialog owns the real one; tests
// install a recording fake, so no modal box can hang an offscreen test.
#pragma once

#include <QString>
#include <QUrl>

class QWidget;

class UiServices {
public:
    enum Buttons { Ok, OkCancel, YesNo };
    enum Icon { NoIcon, Information, Warning, Critical, Question };
    enum Answer { AnswerOk, AnswerCancel, AnswerYes, AnswerNo };

    virtual ~UiServices() = default;
    // A message box; `defaultCancel` preselects Cancel (or No).
    virtual Answer messageBox(QWidget* owner, const QString& text, const QString& caption,
                              Buttons buttons = Ok, Icon icon = NoIcon, bool defaultCancel = false) = 0;
    // The folder browser; returns an empty string when cancelled.
    virtual QString browseForFolder(QWidget* owner, const QString& title, const QString& startFolder) = 0;
    // Opens a folder in the file manager, a file with its application, or a link.
    virtual bool openUrl(const QUrl& url) = 0;
};

// The services every widget uses; the real desktop ones unless a test installed others.
UiServices& uiServices();
// Installs services for tests (nullptr restores the desktop ones); returns the previous ones.
UiServices* setUiServices(UiServices* services);
