/*
 * Tests tax-code validation and the waste-code filter. The taxcode functions classify a code's
 * form and check its final character without any dialog, so they run under a plain TEST.
 * controllaCodiceFiscale accepts, refuses or asks about a code; TaxCodeTest records every box and
 * beep it produces. rifiutoSelezionabile decides by the global filtroRifiuto, which the waste test
 * sets case by case and resets at the end.
 */
#include "app/core/Globals.h"
#include "app/core/QuvClass.h"
#include "app/core/TaxCode.h"
#include "platform/ui/Desktop.h"
#include "platform/ui/MessageBox.h"
#include "support/RecordedUi.h"

#include <gtest/gtest.h>

namespace {

struct TaxCodeTest : ::testing::Test
{
    RecordedUi recorded;
    ui::ScriptedMessageBox &script = recorded.script;
    int &beeps = recorded.beeps;
    void SetUp() override
    {
    }
    void TearDown() override
    {
        recorded.expectAllAnswered();
    }
};

TEST(TaxCodeForm, FormsAndCheckCharacters)
{
    struct Case { const char *code; taxcode::Form form; bool checkOk; };
    // Only an 11-digit form or a 16-character personal form is recognised; a letter among 11
    // characters, 15 characters or an empty string is Invalid.
    const Case cases[] = {
        {"00743110157", taxcode::Form::Numeric11, true},
        {"12345678903", taxcode::Form::Numeric11, true},
        {"12345678901", taxcode::Form::Numeric11, false},
        {"1234567890A", taxcode::Form::Invalid, false},
        {"RSSMRA80A01H501U", taxcode::Form::Personal16, true},
        {"RSSMRA80A01H501V", taxcode::Form::Personal16, false},
        {"BNCGNN75C45F205U", taxcode::Form::Personal16, true},
        // Substitution letters at digit positions are a valid form with their own check letter.
        {"RSSMRA80A01H50MM", taxcode::Form::Personal16, true},
        {"RSSMRAURALMH501L", taxcode::Form::Personal16, true},
        {"RSSMRA8AA01H501U", taxcode::Form::Invalid, false},  // A is no substitution letter
        {"RSSMR180A01H501U", taxcode::Form::Invalid, false},  // digit at a letter position
        {"RSSMRA80A01H501", taxcode::Form::Invalid, false},   // 15 characters
        {"", taxcode::Form::Invalid, false},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(taxcode::formOf(c.code), c.form) << c.code;
        EXPECT_EQ(taxcode::checkCharacterOk(c.code), c.checkOk) << c.code;
    }
}

TEST_F(TaxCodeTest, ValidCodesPassSilently)
{
    EXPECT_TRUE(controllaCodiceFiscale(QStringLiteral("00743110157"), false, false));
    // Surrounding spaces and lower case are accepted without a box.
    EXPECT_TRUE(controllaCodiceFiscale(QStringLiteral("  rssmra80a01h501u "), false, false));
    EXPECT_TRUE(controllaCodiceFiscale(QStringLiteral("RSSMRA80A01H50MM"), false, false));
    // A null code passes when empty is allowed.
    EXPECT_TRUE(controllaCodiceFiscale(QVariant(), true, false));
    // In lenient mode a wrong check letter is accepted without asking.
    EXPECT_TRUE(controllaCodiceFiscale(QStringLiteral("RSSMRA80A01H501V"), false, true)); // lenient: no check letter
    EXPECT_TRUE(script.shown().isEmpty());
    EXPECT_EQ(beeps, 0);
}

TEST_F(TaxCodeTest, RefusalsAndQuestions)
{
    // Only the wrong check character beeps; a missing field or a wrong form shows a box with no
    // beep. Yes or No on the question decides the result.
    struct Case { const char *code; bool emptyAllowed, lenient; int answer; bool result; const char *text; int style; int beeps; };
    const Case cases[] = {
        {"", false, false, ui::IdOk, false, "Attenzione, campo codice fiscale richiesto!", 16, 0},
        {"12345678901", false, false, ui::IdYes, true, "Attenzione, codice fiscale errato,\nconfermi codice digiato?", 36, 1},
        {"12345678901", false, false, ui::IdNo, false, "Attenzione, codice fiscale errato,\nconfermi codice digiato?", 36, 1},
        {"RSSMRA8AA01H501U", false, false, ui::IdOk, false, "Attenzione, campo codice fiscale formalmente errato!", 16, 0},
        {"RSSMRA8AA01H501U", false, true, ui::IdYes, true, "Attenzione, codice fiscale formalmente errato,\nconfermi codice digiato?", 36, 0},
        {"12345", false, true, ui::IdNo, false, "Attenzione, codice fiscale formalmente errato,\nconfermi codice digiato?", 36, 0},
    };
    for (const Case &c : cases) {
        // Cleared on every pass, so shown()[0] is this case's box and beeps counts only this call.
        script.clear();
        beeps = 0;
        script.expect(c.answer);
        EXPECT_EQ(controllaCodiceFiscale(QString::fromUtf8(c.code), c.emptyAllowed, c.lenient), c.result) << c.code;
        ASSERT_EQ(script.shown().size(), 1) << c.code;
        EXPECT_EQ(script.shown()[0].text.toStdString(), c.text);
        EXPECT_EQ(script.shown()[0].style, c.style);
        EXPECT_EQ(beeps, c.beeps) << c.code;
    }
}

TEST_F(TaxCodeTest, WasteCodeFilterLevels)
{
    struct Case { const char *code; int filter; bool ok; };
    // At level 0, "010101" is selectable but "010100" is not; level 2 adds "010100" and level 4
    // adds "010000". Short codes: "0" passes at 0, "00" fails at 0 and "000" passes at 2.
    const Case cases[] = {
        {"010000", 0, false}, {"010000", 2, false}, {"010000", 4, true},
        {"010100", 0, false}, {"010100", 2, true}, {"010100", 4, true},
        {"010101", 0, true}, {"010101", 2, true}, {"010101", 4, true},
        {"0", 0, true}, {"00", 0, false}, {"000", 2, true},
    };
    for (const Case &c : cases) {
        filtroRifiuto = c.filter;
        EXPECT_EQ(rifiutoSelezionabile(c.code, true), c.ok) << c.code << " @" << c.filter;
    }
    EXPECT_TRUE(script.shown().isEmpty());
    // filtroRifiuto is a global, so it is set back to 0 before the last check.
    filtroRifiuto = 0;
    script.expect(ui::IdOk);
    // With false, a refused code shows a box naming it; the calls with true above showed none.
    EXPECT_FALSE(rifiutoSelezionabile("150100", false));
    EXPECT_EQ(script.shown()[0].text, QStringLiteral("Attenzione, codice rifiuto non selezionabile: 150100"));
    EXPECT_EQ(script.shown()[0].style, 64);
}

} // namespace
