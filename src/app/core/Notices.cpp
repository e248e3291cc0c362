#include "app/core/Notices.h"

#include "platform/text/ErrorInfo.h"
#include "platform/ui/MessageStyle.h"

#include <cstdio>

namespace notice {

namespace {

constinit Handlers g_handlers;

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
    if (g_handlers.error)
        return g_handlers.error(context, error);
    toStandardError(context.isEmpty() ? QStringLiteral("errore %1").arg(error.number) : context,
                    error.description + QLatin1Char(' ') + error.source);
    return false;
}

int message(const QString &prompt, int style)
{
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

} // namespace notice
