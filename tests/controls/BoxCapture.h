#pragma once

#include "platform/ui/MessageBox.h"

#include <QStringList>

// The texts of the message boxes shown while `run` runs, appended to `messages`
// (when given); returns what `run` returns.
template<class Run>
bool captureBoxes(const ui::ScriptedMessageBox &box, QStringList *messages, Run run)
{
    const qsizetype before = box.shown().size();
    const bool result = run();
    if (messages)
        for (qsizetype i = before; i < box.shown().size(); ++i)
            *messages << box.shown().at(i).text;
    return result;
}
