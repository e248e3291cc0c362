#pragma once

#include "platform/ui/MessageStyle.h"

#include <QString>
#include <QStringList>
#include <QList>
#include <functional>

class QWidget;

// Message boxes with the Windows style numbers and results (MessageStyle.h).
namespace ui {

struct MessageRequest
{
    QString title;
    QString text;
    int style = 0;
};

// Stands in for the real box (tests): gets each request, returns the button pressed.
class MessageAnswerer
{
public:
    virtual ~MessageAnswerer() = default;
    virtual int answer(const MessageRequest &request) = 0;
};

// Shows a modal box over the active window (or the answerer, when one is installed)
// and returns the button pressed.
int messageBox(const QString &text, int style, const QString &title);

// Installs `answerer` for every later box; nullptr restores the real box.
void setMessageAnswerer(MessageAnswerer *answerer);

// Scripted answerer for tests: answers from a queue, records every box, takes the
// focus and blocks the other windows while "open" as a real modal box would, and
// reports a box it has no answer for.
class ScriptedMessageBox : public MessageAnswerer
{
public:
    ScriptedMessageBox();
    ~ScriptedMessageBox() override;

    // Queues the answer for the next box.
    void expect(int result) { m_answers << result; }
    // The next box is not shown: messageBox returns 0.
    void refuseNext() { m_answers << -1; }
    // Called with a description when a box arrives that has no queued answer.
    std::function<void(const QString &)> onUnexpected;
    // Runs while each answered box is open, as the user would act meanwhile: input
    // sent to another window then is blocked, as it is by a real modal box.
    std::function<void()> whileOpen;

    const QList<MessageRequest> &shown() const { return m_shown; }
    int pending() const { return int(m_answers.size()); }
    void clear() { m_shown.clear(); m_answers.clear(); }

    int answer(const MessageRequest &request) override;

private:
    QList<MessageRequest> m_shown;
    QList<int> m_answers;
};

} // namespace ui
