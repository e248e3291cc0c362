#pragma once

#include <QString>
#include <QStringList>

class Control;
class QWidget;

// The table of control kinds that form definitions name. Each control registers
// itself in its own source file, outside any function:
//     QUV_REGISTER_CONTROL(zebLabel)
// (src/controls links whole, so no registration is dropped by the linker).
class ControlFactory
{
public:
    using Maker = Control *(*)(QWidget *parent);

    // Adds `kind`; returns true (for use in a static initializer).
    static bool registerKind(const QString &kind, Maker make);
    // A new control of `kind` (matched without regard to case), or nullptr.
    static Control *create(const QString &kind, QWidget *parent);
    // The registered spelling of `kind`, or "" when unknown.
    static QString canonicalKind(const QString &kind);
    static QStringList kinds();
};

#define QUV_REGISTER_CONTROL(Kind)                                                               \
    namespace {                                                                                  \
    [[maybe_unused]] const bool registered_##Kind = ControlFactory::registerKind(                \
        QStringLiteral(#Kind), [](QWidget *parent) -> Control * { return new Kind(parent); });   \
    }
