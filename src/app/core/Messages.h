#pragma once

#include "platform/text/ErrorInfo.h"

#include <QString>

// The program's message boxes, titled with quvClass->Caption().

// Sets or clears the busy pointer; true when it was busy before.
bool setHourglass(bool on);
// An information box (style 64); always true, so a validate handler can cancel in one step.
bool msgInfo(const QString &text);
// A box with the Windows style number; gives the focus back to the control that
// had it. Returns the button pressed, 0 when no box could be shown.
int showMessage(const QString &prompt, int style);
// Opens a document with its application; when none opens it, a warning names the
// document's full path (the file stays where it is).
void mostraDocumento(const QString &path);
// Beeps and shows the error's description and source (style 16) under the context
// and the error number in hexadecimal. Always false.
bool showError(const QString &context, const ErrorInfo &error);
// The title showError gives: "context (1A)" or "Errore codice: 1A".
QString errorTitle(const QString &context, qint64 number);
