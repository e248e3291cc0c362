#pragma once

// Advance widths, in thousandths of the font size, of the character codes 32 to 255
// (element code - 32); 0 where the code selects no glyph. Styles in the order
// regular, bold, italic, bold italic. Text fonts by WinAnsiEncoding, the symbol font
// by its own encoding.
namespace fontwidths {

constexpr int FirstCode = 32;
constexpr int CodeCount = 224;

extern const short Times[4][CodeCount];
extern const short Helvetica[4][CodeCount];
extern const short Courier[4][CodeCount];
extern const short Symbol[CodeCount];

} // namespace fontwidths
