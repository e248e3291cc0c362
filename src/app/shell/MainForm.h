#pragma once

#include <QMainWindow>

class QMdiArea;

// The program's frame: every working form is a child inside its client area.
class MainForm : public QMainWindow
{
    Q_OBJECT
public:
    explicit MainForm(QWidget *parent = nullptr);

    QMdiArea *clientArea() const { return m_area; }

private:
    QMdiArea *m_area;
};
