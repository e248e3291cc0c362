#pragma once

#include <QString>

struct ErrorInfo;

// How the parts of the program without widgets tell the user something: they hand
// it up, and the widget part of the core (Messages.h) shows it in its message boxes.
// A program without that part, a benchmark say, installs its own handlers or gets a
// line on standard error.
namespace notice {

struct Handlers
{
    // As showError: the error under its context; always false.
    bool (*error)(const QString &context, const ErrorInfo &error) = nullptr;
    // As showMessage: a box with the Windows style number; the button pressed.
    int (*message)(const QString &prompt, int style) = nullptr;
    // As ui::messageBox: a box with its own title; the button pressed.
    int (*box)(const QString &text, int style, const QString &title) = nullptr;
    // As mostraDocumento: the document opened with its application.
    void (*document)(const QString &path) = nullptr;
};

// Replaces every handler; one left null writes to standard error instead.
void install(const Handlers &handlers);
const Handlers &installed();

bool error(const QString &context, const ErrorInfo &error);
int message(const QString &prompt, int style);
// As msgInfo: an information box (style 64); always true.
bool info(const QString &text);
int box(const QString &text, int style, const QString &title);
void document(const QString &path);

} // namespace notice
