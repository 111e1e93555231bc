// What the text and picture preview windows share: a modeless window that each preview makes
// anew, that reopens with the position and size it was last closed with, and that the close box,
// Escape and Enter close.
#pragma once

#include <QDialog>
#include <QRect>

class PreviewWindow : public QDialog {
    Q_OBJECT
public:
    static constexpr int SW_SHOWNORMAL = 1;

    // Makes the window anew (template size, or the rectangle it was closed with) with `parent`
    // as its owner; DestroyWindow closes it and keeps its rectangle.
    void Create(QWidget* parent);
    void DestroyWindow();
    void ShowWindow(int command);

    bool IsCreated() const { return created_; }
    QRect savedRect() const { return {savedLeft_, savedTop_, savedWidth_, savedHeight_}; }

protected:
    // The file name a window keeps for its caption, in characters.
    static constexpr qsizetype kMaxNameLength = 258;

    explicit PreviewWindow(QWidget* parent);

    // Lays the window out at its template size; called by Create.
    virtual void OnInitDialog() = 0;
    // Lets go of what the window shows; called by DestroyWindow before the rectangle is kept.
    virtual void OnDestroy() {}
    // Moves and resizes the window to the rectangle it was last closed with; false, and nothing
    // changed, while there is none.
    bool RestoreSavedRect();

    void done(int result) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    int savedLeft_ = 0, savedTop_ = 0, savedWidth_ = 0, savedHeight_ = 0;
    bool created_ = false;
};
