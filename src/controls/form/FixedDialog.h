#pragma once

#include <QDialog>

// A fixed modal dialog, centred when shown on the main window (or on the screen), whose
// Enter key does nothing and whose Escape key closes it only when escapeCloses() says
// so (never, by default): then only its buttons close it. Its frame has neither
// minimise nor maximise box, and a close box only when `closeBox`.
class FixedDialog : public QDialog
{
public:
    enum class Centre { Owner, Screen };

    FixedDialog(QWidget *parent, bool closeBox, Centre centre = Centre::Owner);

protected:
    virtual bool escapeCloses() const { return false; }

    void keyPressEvent(QKeyEvent *e) override;
    void showEvent(QShowEvent *e) override;

private:
    Centre m_centre;
};
