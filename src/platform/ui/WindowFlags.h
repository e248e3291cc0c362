#pragma once

#include <Qt>

namespace ui {

// The frame of a fixed dialog or message box: a caption, neither minimise nor maximise
// box, and a close box (with its window menu) only when `closeBox`.
inline Qt::WindowFlags fixedDialogFlags(bool closeBox, Qt::WindowType type = Qt::Dialog)
{
    Qt::WindowFlags flags = type | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::MSWindowsFixedSizeDialogHint;
    if (closeBox)
        flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
    return flags;
}

} // namespace ui
