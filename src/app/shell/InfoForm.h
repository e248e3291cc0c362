#pragma once

#include <QDialog>

// The about box: closes on the first key or mouse button released.
class InfoForm : public QDialog
{
    Q_OBJECT
public:
    explicit InfoForm(QWidget *parent = nullptr);

    static QString version() { return QStringLiteral("2.0.2"); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
};
