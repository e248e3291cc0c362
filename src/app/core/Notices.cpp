/*
 * Routes notices from code without widgets to the installed handlers, or to a line on standard
 * error when a handler is null. While any Hold is alive, errors and boxes whose only button is OK
 * are queued in g_held instead of shown, while a box asking a question still goes straight
 * through. The outermost Hold's release replays the queue in order through these same functions,
 * so each replayed notice reaches a handler or standard error.
 */
#include "app/core/Notices.h"

#include "platform/text/ErrorInfo.h"
#include "platform/ui/MessageStyle.h"

#include <QList>

#include <cstdio>
#include <utility>

namespace notice {

namespace {

constinit Handlers g_handlers;

// A box kept by a Hold: an error (style 16) or a box with its prompt and style, under
// its own title when it has one.
struct Held
{
    enum class Kind { Error, Message, Box } kind;
    QString text;
    ErrorInfo error;
    int style = 0;
    QString title;
};

int g_holds = 0;
QList<Held> g_held;

bool holding(int style)
{
    // Only the low four bits of the style choose the buttons, so MbOk with any icon is held, while
    // a style with other buttons, such as Yes and No, is shown at once.
    return g_holds > 0 && (style & 0xF) == ui::MbOk;
}

void toStandardError(const QString &title, const QString &text)
{
    std::fprintf(stderr, "%s: %s\n", qPrintable(title), qPrintable(text));
}

} // namespace

void install(const Handlers &handlers)
{
    g_handlers = handlers;
}

const Handlers &installed()
{
    return g_handlers;
}

bool error(const QString &context, const ErrorInfo &error)
{
    if (g_holds > 0) {
        // Errors are held whatever their style and give false at once, as the handler would.
        g_held.append({Held::Kind::Error, context, error, ui::MbOk | ui::MbIconError, QString()});
        return false;
    }
    if (g_handlers.error)
        return g_handlers.error(context, error);
    toStandardError(context.isEmpty() ? QStringLiteral("errore %1").arg(error.number) : context,
                    error.description + QLatin1Char(' ') + error.source);
    return false;
}

int message(const QString &prompt, int style)
{
    if (holding(style)) {
        g_held.append({Held::Kind::Message, prompt, ErrorInfo(), style, QString()});
        // A held box answers IdOk, the answer its only button would give.
        return ui::IdOk;
    }
    if (g_handlers.message)
        return g_handlers.message(prompt, style);
    toStandardError(QStringLiteral("messaggio"), prompt);
    return 0;
}

bool info(const QString &text)
{
    message(text, ui::MbOk | ui::MbIconInformation);
    return true;
}

int box(const QString &text, int style, const QString &title)
{
    if (holding(style)) {
        g_held.append({Held::Kind::Box, text, ErrorInfo(), style, title});
        return ui::IdOk;
    }
    if (g_handlers.box)
        return g_handlers.box(text, style, title);
    toStandardError(title, text);
    return 0;
}

void document(const QString &path)
{
    if (g_handlers.document)
        g_handlers.document(path);
    else
        toStandardError(QStringLiteral("documento"), path);
}

Hold::Hold()
{
    ++g_holds;
}

Hold::~Hold()
{
    release();
}

void Hold::release()
{
    // The exchange makes a second release, or the destructor after release, do nothing; only the
    // release that brings the count to zero replays the queue.
    if (!std::exchange(m_held, false) || --g_holds > 0)
        return;
    // The queue is emptied before the replay, so the replayed calls, with no hold left, show their
    // notices instead of queueing them again.
    for (const Held &h : std::exchange(g_held, {})) {
        switch (h.kind) {
        case Held::Kind::Error: error(h.text, h.error); break;
        case Held::Kind::Message: message(h.text, h.style); break;
        case Held::Kind::Box: box(h.text, h.style, h.title); break;
        }
    }
}

} // namespace notice
