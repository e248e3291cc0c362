#pragma once

#include "platform/ui/MessageBox.h"

#include <QStringList>

// Message boxes answered from a script and beeps counted, for one test; a box the
// script has no answer for, or an answer left over, fails the test.
struct RecordedUi
{
    RecordedUi();
    ~RecordedUi();
    RecordedUi(const RecordedUi &) = delete;
    RecordedUi &operator=(const RecordedUi &) = delete;

    ui::ScriptedMessageBox script;
    QStringList unexpected;
    int beeps = 0;

    // Fails the test when a box was unexpected or an answer is left over.
    void expectAllAnswered() const;
};
