#pragma once

#include <QString>

class QWidget;

// The folder render_forms writes its pictures into (its one argument).
QString &renderFolder();
// Saves a picture of `w` as `name` in the folder; fails the render when it cannot.
void render(QWidget *w, const QString &name);
