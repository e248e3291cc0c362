#pragma once

#include "controls/form/Control.h"

#include <QLineEdit>
#include <QResizeEvent>

// A control whose focus lands on an inner edit box, as a text box's does.
class EditControl : public Control
{
public:
    explicit EditControl(QWidget *parent = nullptr)
        : Control(parent), edit(new QLineEdit(this))
    {
        setFocusProxy(edit);
        setFocusPolicy(edit->focusPolicy());
    }
    QLineEdit *edit;

protected:
    void resizeEvent(QResizeEvent *) override { edit->setGeometry(rect()); }
};
