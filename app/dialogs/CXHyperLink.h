// A text that works as a link: underlined, in the link colour, opening its target on a click.
#pragma once

#include <QColor>
#include <QLabel>

class CXHyperLink : public QLabel {
    Q_OBJECT
public:
    explicit CXHyperLink(const QString& target, QWidget* parent = nullptr);

    void SetVisited(bool visited);
    void SetColours(const QColor& link, const QColor& visited, const QColor& hover);
    bool IsVisited() const { return visited_; }
    QString target() const { return target_; }

signals:
    void clicked(int controlId);

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    void applyColour(const QColor& colour);

    QString target_;
    bool visited_ = false;
    QColor link_{0, 0, 255};
    QColor visitedColour_{0, 0, 255};
    QColor hover_{100, 100, 255};
};
