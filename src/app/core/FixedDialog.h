#pragma once

#include <QDialog>

// A fixed modal dialog: centred on the main window when shown, and with no
// key of its own (Escape and Enter leave it open; only its buttons close it).
class FixedDialog : public QDialog
{
public:
    explicit FixedDialog(QWidget *parent, Qt::WindowFlags flags);

protected:
    void keyPressEvent(QKeyEvent *e) override;
    void showEvent(QShowEvent *e) override;
};
