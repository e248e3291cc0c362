/*
 * Holds the fixed descriptions of the two WEEE card types. raeeKind returns a pointer into this
 * static table, which stays valid for the whole run, or null for any other form id.
 */
#include "raee/RaeeKind.h"

#include "app/core/FormSwitch.h"

namespace {

const RaeeKind Kinds[] = {
    {FormId::TRA, 1, 21, ":/forms/raee_TRA.form", QStringLiteral("Scheda TRA-RAEE"), 2, 50, false, 3, 31, 6, false},
    {FormId::CR, 2, 22, ":/forms/raee_CR.form", QStringLiteral("Scheda CR-RAEE"), 1, 30, true, 3, 32, 5, true},
};

} // namespace

const RaeeKind *raeeKind(int formId)
{
    for (const RaeeKind &k : Kinds)
        if (k.formId == formId)
            return &k;
    return nullptr;
}
