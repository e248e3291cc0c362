/*
 * Checks a submission file from its bytes alone, without using the writer's layout code. The file
 * is first split into lines that must each end in CR LF, and the 440-byte header must be present
 * or checking stops. A first pass over the detail lines checks each line's type, length and key
 * against the line before, and tallies lines per type; these tallies are then compared with the
 * header's counters and total. A second pass recounts, for each AB line, the cards that follow it,
 * and for each card, its distinct module numbers, and compares both with the numbers written on
 * the AB or card line. Each problem is reported as text, in the order found.
 */
#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QSet>
#include <QStringList>

// An independent reading of a submission file: every rule a receiving system checks
// plus the counts of the reserved lines. Returns the problems found, none for a
// sound file. Record lengths and keys are typed here from the file format.
inline QStringList checkSubmissionFile(const QByteArray &bytes)
{
    struct Type { int index, length, key; };
    static const QHash<QByteArray, Type> types = {
        {"AA", {0, 338, 0}},   {"AB", {1, 131, 37}},  {"BA", {2, 189, 37}},  {"BB", {3, 278, 49}},
        {"BC", {4, 83, 49}},   {"BD", {5, 237, 49}},  {"BE", {6, 261, 49}},  {"DA", {7, 79, 37}},
        {"DB", {8, 221, 49}},  {"RA", {9, 104, 37}},  {"RB", {10, 72, 44}},  {"RC", {11, 238, 44}},
        {"RD", {12, 469, 44}}, {"RE", {13, 245, 44}}, {"RF", {14, 269, 44}}, {"VC", {15, 253, 37}},
        {"VD", {16, 69, 41}},  {"VE", {17, 235, 41}}, {"VF", {18, 466, 41}}, {"VG", {19, 242, 41}},
        {"VH", {20, 266, 41}}};
    QStringList problems;
    auto problem = [&problems](int line, const QString &what) {
        problems << QStringLiteral("line %1: %2").arg(line).arg(what);
    };
    // Checked on the raw bytes, since the split below discards whatever follows the last LF.
    if (!bytes.endsWith("\r\n"))
        problems << "the last line has no CR LF";
    QList<QByteArray> lines = bytes.split('\n');
    // The element after the last LF is empty for a sound file and is dropped. An empty input
    // leaves no lines at all and is reported as having no header.
    lines.removeLast();
    for (int i = 0; i < lines.size(); ++i) {
        // The last byte is chopped whether or not it is a CR, so a line without its CR also loses
        // one data byte.
        if (!lines[i].endsWith('\r') || lines[i].chopped(1).contains('\r'))
            problem(i + 1, "not ended by CR LF alone");
        lines[i].chop(1);
    }
    // Without a valid header there are no counters to compare against, so only this problem and
    // any CR LF problems are returned.
    if (lines.isEmpty() || lines[0].size() != 440 || !lines[0].startsWith("XX;4.00/12;01;")) {
        problems << "no header line";
        return problems;
    }
    int counts[21] = {};
    // Blanks stand in for a line before, so a keyed type that comes straight after the header is
    // compared against blanks.
    QByteArray before(50, ' ');
    for (int i = 1; i < lines.size(); ++i) {
        const QByteArray &l = lines[i];
        const auto t = types.constFind(l.left(2));
        if (t == types.cend()) {
            problem(i + 1, "unknown type");
            // An unknown line is neither counted nor kept as the line before, so the next line's
            // key is compared with the last known line.
            continue;
        }
        ++counts[t->index];
        if (l.size() != t->length)
            problem(i + 1, QStringLiteral("length %1, not %2").arg(l.size()).arg(t->length));
        // The key is the `key` bytes from offset 3 on; for example, a BA line must repeat bytes 3
        // to 39 of the line before it. A key of 0 (AA) starts a new run and is not compared.
        if (t->key > 0 && l.mid(3, t->key) != before.mid(3, t->key))
            problem(i + 1, "key differs from the line before");
        // An AA line on the last line of the file is also reported.
        if (l.startsWith("AA") && (i + 1 >= lines.size() || !lines[i + 1].startsWith("AB")))
            problem(i + 1, "AA without AB");
        before = l;
    }
    int total = 0;
    for (int k = 0; k < 21; ++k) {
        total += counts[k];
        // Counter k is five bytes at offset 39 + 6k: offset 39 for k = 0 and offset 159 for k =
        // 20. A counter that is not a number reads as 0 and so matches a count of zero.
        if (lines[0].mid(39 + 6 * k, 5).toInt() != counts[k])
            problems << QStringLiteral("header counter %1 is %2, the file has %3")
                            .arg(k).arg(QString::fromLatin1(lines[0].mid(39 + 6 * k, 5))).arg(counts[k]);
    }
    // The total is eight bytes at offset 30. It must equal the sum of the counters and also the
    // number of detail lines, so any unknown-type line makes it fail.
    if (lines[0].mid(30, 8).toInt() != total || total != lines.size() - 1)
        problems << "header total";

    // Reserved lines: each card and AB line against the lines after it.
    auto number = [](const QByteArray &l, int col, int n) { return l.mid(col - 1, n).toInt(); };
    for (int i = 1; i < lines.size(); ++i) {
        const QByteArray type = lines[i].left(2);
        if (type == "AB") {
            int cards[7] = {};
            // Cards are counted up to the next AA line. The three-byte tag at offset 41 splits VC
            // lines into three slots (AUT, ROT, any other) and RA lines into two (TRA, any other).
            for (int j = i + 1; j < lines.size() && !lines[j].startsWith("AA"); ++j) {
                const QByteArray c = lines[j].left(2);
                const QByteArray tag = lines[j].mid(41, 3);
                if (c == "BA") ++cards[0];
                if (c == "DA") ++cards[1];
                if (c == "VC") ++cards[tag == "AUT" ? 2 : tag == "ROT" ? 3 : 4];
                if (c == "RA") ++cards[tag == "TRA" ? 5 : 6];
            }
            // The seven counts on the AB line, read by 1-based column and width; for example, a VC
            // tagged ROT must be matched by the one-digit number at column 58.
            const int got[7] = {number(lines[i], 42, 6), number(lines[i], 49, 6), number(lines[i], 56, 1),
                                number(lines[i], 58, 1), number(lines[i], 60, 1), number(lines[i], 62, 2),
                                number(lines[i], 65, 2)};
            for (int k = 0; k < 7; ++k)
                if (got[k] != cards[k])
                    problem(i + 1, QStringLiteral("AB count %1 is %2, not %3").arg(k).arg(got[k]).arg(cards[k]));
            // An AB line is not a card, so it gets no module check.
            continue;
        }
        // Module lines of a card: those after it that repeat its key and are not cards.
        QList<QByteArray> mods;
        const bool card = type == "BA" || type == "DA" || type == "RA" || type == "VC";
        if (!card)
            continue;
        // The part of the line a module must repeat, from offset 41: 6 bytes for RA, 4 for VC, 11
        // for BA and DA.
        const QByteArray cardPart = type == "RA" ? lines[i].mid(41, 6) : type == "VC" ? lines[i].mid(41, 4)
                                                                             : lines[i].mid(41, 11);
        for (int j = i + 1; j < lines.size(); ++j) {
            const QByteArray c = lines[j].left(2);
            // Module lines end at the next card, AA or AB line, or at the first line that no
            // longer repeats the card's part.
            if (c == "AA" || c == "AB" || c == "BA" || c == "DA" || c == "RA" || c == "VC" ||
                lines[j].mid(41, cardPart.size()) != cardPart)
                break;
            mods << lines[j];
        }
        // Distinct module numbers (at `col`) of the lines of a type, or of one kind
        // ("RT", "TE", ...) at `kindCol`; MG parts of one module share their number.
        auto distinct = [&mods](const QList<QByteArray> &types, int col, const char *kind = nullptr,
                                int kindCol = 0) {
            // A set, so the several lines of one multi-part module add only one to the count.
            QSet<QByteArray> seen;
            for (const QByteArray &m : mods)
                if (types.contains(m.left(2)) && (!kind || m.mid(kindCol - 1, 2) == kind))
                    seen.insert(m.mid(col - 1, 5));
            return int(seen.size());
        };
        QList<std::pair<int, int>> want; // {count the card line must hold, its column}
        // For example, on a BA line the five digits at column 82 must equal the number of distinct
        // module numbers at column 57 among the BB lines with "RT" at column 54.
        if (type == "BA")
            want = {{distinct({"BB"}, 57, "RT", 54), 82}, {distinct({"BC"}, 54), 102},
                    {distinct({"BB"}, 57, "TE", 54), 122}, {distinct({"BB"}, 57, "DR", 54), 142}};
        else if (type == "DA")
            want = {{distinct({"DB"}, 57, "UO", 54), 68}, {distinct({"DB"}, 57, "UD", 54), 74}};
        else if (type == "RA")
            want = {{distinct({"RC"}, 59, "RT", 56), 51}, {distinct({"RD"}, 56), 71},
                    {distinct({"RC"}, 59, "TE", 56), 77}, {distinct({"RE", "RF"}, 56), 85}};
        else
            want = {{distinct({"VE"}, 56, "RT", 53), 60}, {distinct({"VF"}, 53), 66},
                    {distinct({"VE"}, 56, "TE", 53), 72}, {distinct({"VG", "VH"}, 53), 78}};
        for (const auto &[count, col] : want)
            if (number(lines[i], col, 5) != count)
                problem(i + 1, QStringLiteral("count at column %1 is %2, the lines after say %3")
                                   .arg(col).arg(number(lines[i], col, 5)).arg(count));
    }
    // An empty list means every check passed.
    return problems;
}
