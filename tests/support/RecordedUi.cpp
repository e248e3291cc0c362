/*
 * For this object's lifetime, unexpected message boxes are collected and beeps are counted; the
 * destructor removes the beep recorder, since its lambda captures this.
 */
#include "support/RecordedUi.h"

#include "platform/ui/Desktop.h"

#include <gtest/gtest.h>

RecordedUi::RecordedUi()
{
    script.onUnexpected = [this](const QString &what) { unexpected << what; };
    ui::setBeepRecorder([this] { ++beeps; });
}

RecordedUi::~RecordedUi()
{
    ui::setBeepRecorder(nullptr);
}

void RecordedUi::expectAllAnswered() const
{
    EXPECT_TRUE(unexpected.isEmpty()) << unexpected.join(QStringLiteral("; ")).toStdString();
    EXPECT_EQ(script.pending(), 0);
}
