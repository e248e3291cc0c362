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

    // Does nothing when only the buttons close the dialog.
    void reject() override;

protected:
    virtual bool escapeCloses() const { return false; }

    // From now on only closeByButton() closes the dialog: reject() and the window
    // manager's close request do nothing.
    void setOnlyButtonsClose() { m_onlyButtonsClose = true; }
    // The close of the dialog's own buttons: done(Rejected).
    void closeByButton();

    void keyPressEvent(QKeyEvent *e) override;
    void showEvent(QShowEvent *e) override;
    void closeEvent(QCloseEvent *e) override;

private:
    Centre m_centre;
    bool m_onlyButtonsClose = false;
    bool m_closing = false;
};
