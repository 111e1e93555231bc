// A fake of the interface seam for tests: records every message box, browser request and opened
// link, and answers with scripted replies.
#pragma once

#include "app/mainwindow/UiServices.h"

#include <QList>
#include <QStringList>
#include <QUrl>

#include <functional>

class RecordingUiServices : public UiServices {
public:
    struct Box {
        QString text;
        QString caption;
        Buttons buttons;
        Icon icon;
        bool defaultCancel;
    };

    RecordingUiServices() { previous_ = setUiServices(this); }
    ~RecordingUiServices() override { setUiServices(previous_); }

    Answer messageBox(QWidget*, const QString& text, const QString& caption, Buttons buttons, Icon icon,
                      bool defaultCancel) override
    {
        boxes.append({text, caption, buttons, icon, defaultCancel});
        if (onBox)
            onBox(boxes.last());
        return answers.isEmpty() ? AnswerOk : answers.takeFirst();
    }
    QString browseForFolder(QWidget*, const QString& title, const QString& startFolder) override
    {
        browseTitles.append(title);
        browseStarts.append(startFolder);
        return folderAnswer;
    }
    bool openUrl(const QUrl& url) override
    {
        openedUrls.append(url);
        return openSucceeds;
    }

    QList<Box> boxes;
    QList<Answer> answers;      // replies to the next boxes, in order; Ok when empty
    QStringList browseTitles;
    QStringList browseStarts;
    QString folderAnswer;       // what the folder browser returns
    QList<QUrl> openedUrls;
    bool openSucceeds = true;   // false: no program could open what was asked
    std::function<void(const Box&)> onBox; // runs as each box is shown

private:
    UiServices* previous_ = nullptr;
};
