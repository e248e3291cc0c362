#pragma once

#include <QString>

// The descriptor of one data column of zebGrid: header, width and visibility, the
// kind of value its cells hold (FieldType 0 text, 1 date, 2 integer, 3 decimal,
// 4 currency, 5 unit "Kg" / "t") and how they are shown and edited.
//
// Alignment codes (CaptionAlign, FieldAlign, the grid's FixedAlignment):
// 0 left top, 1 left centre, 2 left bottom, 3 centre top, 4 centre centre,
// 5 centre bottom, 6 right top, 7 right centre, 8 right bottom, 9 general (text
// to the left, numbers to the right, vertically centred).
struct gridColumn
{
    QString Caption;
    int CaptionAlign = 4;
    int comboIndex = 0;   // which unit editor edits a unit column
    bool Editable = false;
    int FieldAlign = 1;
    int FieldDec = 0;     // decimal digits of a decimal column
    QString FieldFormat;  // display mask of the cell text
    int FieldLen = 0;     // text: maximum length; numbers: integer digits
    QString FieldName;    // database field of the column; not used by the grid
    int FieldType = 0;
    bool Visible = true;
    int Width = 1440;     // twips, while visible
};
