#pragma once

#include "exchange/LineSource.h"

#include <QByteArray>

#include <array>
#include <functional>

class QIODevice;

// The rules every line of a submission file keeps, applied one line at a time by
// the check before an import and again by the import itself:
//   line 1   the header: 440 bytes, "XX;4.00/12;01;", the total and 21 counters
//   type     one of the 21 record types, with that type's length
//   counters no type more often than its counter, no more lines than the total
//   "AA"     the declaration year of the program
//   key      the type's key span (from column 4) equal to the line before's
//   order    "AB" right after "AA" and only there; card lines after "AB" or a line
//            of the declaration; module lines after their card or its modules
//   end      exactly the total, every counter used up, no "AA" left without "AB"
// Lines are numbered from 1, the header included.
class LineRules
{
public:
    explicit LineRules(int anno);

    bool header(const QByteArray &line);
    // The next line after the header; false when it is at fault.
    bool line(const QByteArray &line);
    // A line too long to be read, or one shorter than a type.
    void tooLong();
    void tooShort();
    // The end of the file; false when the file is incomplete.
    bool end();

    // The number of the first line at fault; 0 while none is.
    int faultLine() const { return m_fault; }
    // Lines read after the header, "AA" lines among them, and the header's total.
    int lineCount() const { return m_count; }
    int declarations() const { return m_declarations; }
    int total() const { return m_total; }
    // The counter index of the last line that kept the rules.
    int lastIndex() const { return m_prevIndex; }

    // Whether a line of counter index `index` may follow one of `previous` (-1: the
    // header).
    static bool mayFollow(int previous, int index);

private:
    bool fault();

    int m_anno;
    int m_total = 0;
    std::array<int, 21> m_counters{};
    int m_count = 0;
    int m_declarations = 0;
    int m_fault = 0;
    int m_prevIndex = -1;
    QByteArray m_prev;
};

// A submission file read line by line under LineRules.
class CheckedLines
{
public:
    CheckedLines(QIODevice *device, int anno);

    enum class Step { Line, End, Fault, Error };
    // Line 1.
    Step header();
    // The next line that keeps the rules; End once the file is complete.
    Step next(QByteArray &line);

    const LineRules &rules() const { return m_rules; }

private:
    LineSource m_source;
    LineRules m_rules;
};

// The outcome of the check of a whole file.
struct CheckResult
{
    bool read = false;     // the file could be read to its end or its first fault
    int faultLine = 0;     // 0: the file passes
    int declarations = 0;  // "AA" lines met
    int total = 0;         // the header's total
};

// Checks a whole file; `progress` is called after every line with the lines read
// and the declarations met.
CheckResult verificaFile(QIODevice *device, int anno,
                         const std::function<void(int lines, int declarations)> &progress = {});
