// Drag and drop: drops over the grid, its viewport and its header, and drags from it.

#include "controls/zebGrid/FlexGrid.h"

#include "controls/form/OleDrag.h"

bool FlexGrid::event(QEvent *e)
{
    // Drags over the header and the frame reach the grid itself.
    if (m_oleDropMode == 1 && m_drop->handle(e, this, this))
        return true;
    return QTableWidget::event(e);
}

bool FlexGrid::viewportEvent(QEvent *e)
{
    if (m_oleDropMode == 1 && m_drop->handle(e, viewport(), this))
        return true;
    return QTableWidget::viewportEvent(e);
}

void FlexGrid::setOLEDropMode(int v)
{
    m_oleDropMode = v;
    for (QWidget *w : {static_cast<QWidget *>(this), viewport(), m_frozen->viewport()})
        w->setAcceptDrops(v == 1);
}

void FlexGrid::OLEDrag()
{
    oledrag::SourceEvents events;
    events.startDrag = [this](oledrag::DataObject *d, int &allowed) { emit OLEStartDrag(d, allowed); };
    events.setData = [this](oledrag::DataObject *d, int &format) { emit OLESetData(d, format); };
    events.giveFeedback = [this](int &effect, bool &cursors) { emit OLEGiveFeedback(effect, cursors); };
    events.completeDrag = [this](int &effect) { emit OLECompleteDrag(effect); };
    oledrag::startDrag(this, new oledrag::DataObject, oledrag::EffectCopy | oledrag::EffectMove, events);
}
