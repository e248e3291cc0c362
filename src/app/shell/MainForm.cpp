#include "app/shell/MainForm.h"

#include "app/core/QuvClass.h"

#include <QMdiArea>
#include <QStatusBar>

MainForm::MainForm(QWidget *parent)
    : QMainWindow(parent)
    , m_area(new QMdiArea(this))
{
    const int anno = quvClass ? quvClass->AnnoElaborazione() : 2013;
    setWindowTitle(QStringLiteral("Quv %1").arg(anno));
    m_area->setBackground(QColor(158, 197, 220));
    setCentralWidget(m_area);
    statusBar();
}
