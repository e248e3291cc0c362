/*
 * Holds one constant entry for each vehicle card and finds it by form id, searching the three
 * entries in order.
 */
#include "vfu/VfuKind.h"

#include "app/core/FormSwitch.h"

namespace {

const VfuKind Kinds[] = {
    {FormId::AUT, 1, 4, ":/forms/vfu_AUT.form", QStringLiteral("Scheda AUT"), 7, true},
    {FormId::ROT, 2, 5, ":/forms/vfu_ROT.form", QStringLiteral("Scheda ROT"), 6, false},
    {FormId::FRA, 3, 6, ":/forms/vfu_FRA.form", QStringLiteral("Scheda FRA"), 9, false},
};

} // namespace

const VfuKind *vfuKind(int formId)
{
    for (const VfuKind &k : Kinds)
        if (k.formId == formId)
            return &k;
    return nullptr;
}
