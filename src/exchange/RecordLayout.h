#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QHash>
#include <QList>
#include <QString>

#include <array>
#include <utility>

// The record layouts of the submission file: one field table per record type,
// read by the export writer and by the import alike.
//
// Every line is "TT;" followed by fixed-width fields, each ending in ";", and CR LF.
// Every record but the header starts with the same 41-character prefix:
//
//   col 1 T2 type | col 4 N4 year | col 9 T16 tax code | col 26 T15 declaration key
//
// A field's `col` is its first column (1-based), its width `size + 1` (the ";").
namespace layout {

enum class Enc : char { T, N, F, D, Q, U };

// The shared groups of fields a record may hold.
enum class Block : char { None, Prefix, Soggetto, Smaltimento, Recupero, Destinazioni };

struct Field
{
    Enc enc;
    int size = 0;       // characters of the value, without the ";"
    QString name;       // unique within the record
    QString dbField;    // the database field it carries; empty when computed
    QString fixed;      // a constant field's text
    Block block = Block::None;
    int slot = 0;       // slots of the MG and destination blocks: 1-based
    int cardTypes = 0;  // vehicle card: the types (bit 1 << vfuTipo) that fill it; 0 all
    int col = 0;        // first column, 1-based

    int width() const { return size + 1; }
};

struct Record
{
    QString type;
    int index = -1;      // position of the type's counter in the header; -1 header
    int length = 0;      // the line without CR LF
    int keyLength = 0;   // columns from 4 that repeat the line before; 0 none
    bool reserved = false;
    QList<Field> fields;
    QHash<QByteArray, int> byName; // field names (Latin-1) to their index
    // Each block's range [first, end), found once the fields are in place.
    std::array<std::pair<int, int>, size_t(Block::Destinazioni) + 1> blocks{};

    // Index of the field with that name, -1 when none.
    int find(const QString &name) const;
    int findLatin1(QByteArrayView name) const;
    // Range [first, end) of the fields of a block.
    int blockFirst(Block block) const;
    int blockEnd(Block block) const;
};

constexpr int RecordTypes = 21;
constexpr int PrefixLength = 41;
constexpr int CounterDigits = 5;
constexpr int TotalDigits = 8;

// The header line "XX".
const Record &header();
// The record type of a counter index (0 "AA" ... 20 "VH").
const Record &record(int index);
// The record of a type, null for an unknown type.
const Record *recordOf(const QString &type);
// The record of a line by its first two bytes, null for an unknown type.
const Record *recordOfLine(QByteArrayView line);

// Counter indexes of the record types.
enum Index {
    AA, AB, BA, BB, BC, BD, BE, DA, DB, RA, RB, RC, RD, RE, RF, VC, VD, VE, VF, VG, VH
};

// Slot codes of the MG blocks: disposal slots 1-12, recovery slots 1-14 (R0-R13).
extern const char *const DisposalSlots[12];
extern const char *const RecoverySlots[14];

} // namespace layout
