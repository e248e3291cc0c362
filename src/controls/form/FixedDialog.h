#pragma once

#include <QDialog>

// A fixed modal dialog, centred when shown on the main window (or on the screen), whose
// Enter key does nothing and whose Escape key closes it only when escapeCloses() says
// so (never, by default): then only its buttons close it.
class FixedDialog : public QDialog
{
public:
    enum class Centre { Owner, Screen };

    explicit FixedDialog(QWidget *parent, Qt::WindowFlags flags, Centre centre = Centre::Owner);

protected:
    virtual bool escapeCloses() const { return false; }

    void keyPressEvent(QKeyEvent *e) override;
    void showEvent(QShowEvent *e) override;

private:
    Centre m_centre;
};
