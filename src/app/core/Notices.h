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

// Keeps the boxes that only tell something (errors, and boxes with an OK button
// alone) from its start until release() or its end, then shows them in order. A
// write that holds the file declares one before its transaction, so that what goes
// wrong inside is shown once the file is free: a box waiting for the user would
// keep every other program from committing meanwhile. Declared before the
// transaction, it ends after the rollback. Holds nest: the outermost shows. A box
// that asks a question is shown at once.
class Hold
{
public:
    Hold();
    ~Hold();
    Hold(const Hold &) = delete;
    Hold &operator=(const Hold &) = delete;

    void release();

private:
    bool m_held = true;
};

} // namespace notice
