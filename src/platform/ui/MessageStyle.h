#pragma once

// The Windows style numbers and results of a message box, without the box: the
// parts without widgets name them too.
namespace ui {

// Style = button set + icon + default button.
enum MsgStyle : int {
    MbOk = 0, MbOkCancel = 1, MbAbortRetryIgnore = 2, MbYesNoCancel = 3, MbYesNo = 4, MbRetryCancel = 5,
    MbIconError = 16, MbIconQuestion = 32, MbIconWarning = 48, MbIconInformation = 64,
    MbDefButton1 = 0, MbDefButton2 = 256, MbDefButton3 = 512,
};

// The button pressed; 0 when no box could be shown.
enum MsgResult : int {
    IdNone = 0, IdOk = 1, IdCancel = 2, IdAbort = 3, IdRetry = 4, IdIgnore = 5, IdYes = 6, IdNo = 7,
};

} // namespace ui
