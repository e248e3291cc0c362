/*
 * Checks Italian tax codes in two steps. formOf classifies a code by its length and by which
 * characters sit at which positions. Only a code of valid form reaches checkCharacterOk, which
 * recomputes the check character for that form. controllaCodiceFiscale wraps both for typed input,
 * turning each failure into a message or a yes/no confirmation. rifiutoSelezionabile accepts or
 * refuses a waste code by its trailing zeros, according to the global filtroRifiuto level.
 */
#include "app/core/TaxCode.h"

#include "app/core/Globals.h"
#include "app/core/Messages.h"
#include "app/core/NullValues.h"
#include "platform/ui/Desktop.h"
#include "platform/ui/MessageBox.h"

namespace taxcode {

namespace {

bool isDigit(QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); }
bool isLetter(QChar c) { return c >= QLatin1Char('A') && c <= QLatin1Char('Z'); }
bool isSubstitution(QChar c) { return QStringLiteral("LMNPQRSTUV").contains(c); }

int ordinal(QChar c)
{
    // Digits map to 0–9 and letters to 0–25; callers pass only characters that formOf accepted, so
    // the result stays within OddValue's 26 entries.
    return isDigit(c) ? c.unicode() - '0' : c.unicode() - 'A';
}

// Value of a character at an odd position, by its ordinal.
constexpr int OddValue[26] = {1, 0, 5, 7, 9, 13, 15, 17, 19, 21, 2, 4, 18,
                              20, 11, 3, 6, 8, 12, 14, 16, 10, 22, 25, 24, 23};

} // namespace

Form formOf(const QString &code)
{
    if (code.size() == 11) {
        for (QChar c : code)
            if (!isDigit(c))
                return Form::Invalid;
        return Form::Numeric11;
    }
    if (code.size() == 16) {
        for (int i = 0; i < 16; ++i) {
            // pos is 1-based. Positions 1–6, 9, 12 and 16 must be letters, the rest digits or
            // substitution letters. Lower case fails here, so callers upper-case first.
            const int pos = i + 1;
            const QChar c = code[i];
            const bool letterPos = pos <= 6 || pos == 9 || pos == 12 || pos == 16;
            if (letterPos ? !isLetter(c) : !(isDigit(c) || isSubstitution(c)))
                return Form::Invalid;
        }
        return Form::Personal16;
    }
    return Form::Invalid;
}

QChar personalCheckLetter(const QString &first15)
{
    int sum = 0;
    for (int i = 0; i < 15; ++i) {
        const int o = ordinal(first15[i]);
        // Even positions add the ordinal itself, so '7' adds 7 and 'C' adds 2.
        sum += (i % 2 == 0) ? OddValue[o] : o; // position i+1 odd when i is even
    }
    // The total modulo 26 picks the letter: a sum of 53 gives 53 % 26 = 1, the letter 'B'.
    return QChar('A' + sum % 26);
}

bool checkCharacterOk(const QString &code)
{
    switch (formOf(code)) {
    case Form::Numeric11: {
        int sum = 0;
        for (int i = 0; i < 10; ++i) {
            int d = code[i].unicode() - '0';
            // Every second digit (positions 2, 4 and so on up to 10) is doubled and its digits
            // summed, so 7 becomes 14 and then 5.
            if (i % 2 == 1) {
                d *= 2;
                if (d > 9)
                    d -= 9;
            }
            sum += d;
        }
        // The sum is at most 90, so 100 - sum stays positive; a sum of 37 requires a last digit of
        // 3.
        return (100 - sum) % 10 == code[10].unicode() - '0';
    }
    case Form::Personal16:
        return personalCheckLetter(code.left(15)) == code[15];
    case Form::Invalid:
        break;
    }
    return false;
}

} // namespace taxcode

bool controllaCodiceFiscale(const QVariant &value, bool emptyAllowed, bool lenient)
{
    // Trimmed and upper-cased first, since formOf rejects lower-case letters and surrounding
    // blanks.
    const QString code = nullToStr(value).trimmed().toUpper();
    if (code.isEmpty()) {
        if (emptyAllowed)
            return true;
        showMessage(QStringLiteral("Attenzione, campo codice fiscale richiesto!"), ui::MbOk | ui::MbIconError);
        return false;
    }
    if (taxcode::formOf(code) == taxcode::Form::Invalid) {
        if (!lenient) {
            showMessage(QStringLiteral("Attenzione, campo codice fiscale formalmente errato!"),
                        ui::MbOk | ui::MbIconError);
            return false;
        }
        return showMessage(QStringLiteral("Attenzione, codice fiscale formalmente errato,\nconfermi codice digiato?"),
                           ui::MbYesNo | ui::MbIconQuestion) == ui::IdYes;
    }
    // A lenient call accepts any code of valid form without testing the check character. Otherwise
    // a wrong check character beeps, and the user may still keep the code.
    if (lenient || taxcode::checkCharacterOk(code))
        return true;
    ui::beep();
    return showMessage(QStringLiteral("Attenzione, codice fiscale errato,\nconfermi codice digiato?"),
                       ui::MbYesNo | ui::MbIconQuestion) == ui::IdYes;
}

bool rifiutoSelezionabile(const QString &code, bool silent)
{
    bool ok = true;
    // Level 0 or below refuses codes ending in "00", levels 1 and 2 refuse those ending in "0000",
    // and higher levels refuse none. For example, "150100" is refused at level 0 but allowed at
    // level 2.
    if (filtroRifiuto <= 0)
        ok = code.right(2) != QLatin1String("00");
    else if (filtroRifiuto <= 2)
        ok = code.right(4) != QLatin1String("0000");
    if (!ok && !silent)
        showMessage(QStringLiteral("Attenzione, codice rifiuto non selezionabile: ") + code,
                    ui::MbOk | ui::MbIconInformation);
    return ok;
}
