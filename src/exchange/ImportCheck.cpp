/*
 * Applies the submission file's line rules one line at a time. CheckedLines takes each line from a
 * LineSource and hands it to LineRules. LineRules keeps the header's total, the per-type counters,
 * a copy of the last accepted line with its counter index, and the number of the first faulty
 * line. header() must be called once before next(), and once a fault is kept every later line is
 * refused. verificaFile runs the pair over a whole file, reports progress after each accepted line
 * and sums up the outcome in a CheckResult.
 */
#include "exchange/ImportCheck.h"

#include "exchange/FieldCodec.h"
#include "exchange/RecordLayout.h"

#include <cstring>

namespace {

constexpr int HeaderLength = 440;

// Columns are 1-based, so column 31 starts at byte 30. Callers check the line's length before they
// read, so the slice stays inside the line. Blanks or any other non-digits decode to 0.
qint64 number(const QByteArray &line, int col, int size)
{
    return fieldcodec::decodeNumber(QByteArrayView(line).sliced(col - 1, size));
}

} // namespace

LineRules::LineRules(int anno) : m_anno(anno), m_prev(50, ' ') {}

bool LineRules::fault()
{
    if (m_fault == 0)
        m_fault = m_count + 1;
    return false;
}

bool LineRules::header(const QByteArray &line)
{
    if (line.size() != HeaderLength || !line.startsWith("XX;4.00/12;") || line.mid(11, 2) != "01")
        return fault();
    // The total must fit in eight digits, and a negative value is a fault.
    const qint64 total = number(line, 31, layout::TotalDigits);
    if (total < 0 || total > 99999999)
        return fault();
    m_total = int(total);
    // Counter i starts at column 40 + 6 * i: the first at 40, the second at 46, and so on.
    for (int i = 0; i < layout::RecordTypes; ++i)
        m_counters[size_t(i)] = int(number(line, 40 + 6 * i, layout::CounterDigits));
    return true;
}

bool LineRules::mayFollow(int previous, int index)
{
    using namespace layout;
    // This relies on the numeric order of the layout's counter indices. A card type accepts any
    // index from AB upward, and a module accepts only indices within its own card's range. From
    // the header (-1) only AA passes, so the first line after the header must be a declaration.
    auto within = [previous](int first, int last) { return previous >= first && previous <= last; };
    switch (index) {
    case AA: return previous != AA;
    case AB: return previous == AA;
    case BA: case DA: case RA: case VC: return previous >= AB;
    case BB: case BC: case BD: case BE: return within(BA, BE);
    case DB: return within(DA, DB);
    case RB: case RC: case RD: case RE: case RF: return within(RA, RF);
    default: return within(VC, VH);
    }
}

bool LineRules::line(const QByteArray &line)
{
    if (m_fault != 0)
        return false;
    if (line.size() < 4)
        return fault();
    // The count goes up before the check, so a line past the total is reported under its own
    // number.
    if (++m_count > m_total)
        return fault();
    const layout::Record *record = layout::recordOfLine(line);
    if (!record || line.size() != record->length)
        return fault();
    // Each accepted line uses up one of its type's counter. Going below zero means more lines of
    // that type than the header announced.
    if (--m_counters[size_t(record->index)] < 0)
        return fault();
    if (!mayFollow(m_prevIndex, record->index))
        return fault();
    // AA starts a declaration and carries the year at columns 4-7 instead of a key. Every other
    // line must repeat the previous line's bytes from offset 3 for its own type's keyLength.
    if (record->index == layout::AA) {
        if (number(line, 4, 4) != m_anno)
            return fault();
        ++m_declarations;
    } else if (QByteArrayView(line).sliced(3, record->keyLength) !=
               QByteArrayView(m_prev).sliced(3, record->keyLength)) {
        return fault();
    }
    // A copy, not a share: the caller reads the next line into the same buffer.
    m_prev.resize(line.size());
    std::memcpy(m_prev.data(), line.constData(), size_t(line.size()));
    m_prevIndex = record->index;
    return true;
}

void LineRules::tooLong()
{
    // A line too long to be read still counts, so the fault falls on its own number. Once a fault
    // is kept, the count no longer moves.
    if (m_fault == 0)
        ++m_count;
    fault();
}

void LineRules::tooShort()
{
    fault();
}

bool LineRules::end()
{
    if (m_fault != 0)
        return false;
    // An AA as the last accepted line is a declaration left without its AB. A header with total 0
    // and all counters 0, followed by no lines, passes.
    if (m_prevIndex == layout::AA || m_count != m_total)
        return fault();
    for (int c : m_counters)
        if (c != 0)
            return fault();
    return true;
}

CheckedLines::CheckedLines(QIODevice *device, int anno) : m_source(device), m_rules(anno) {}

CheckedLines::Step CheckedLines::header()
{
    QByteArray line;
    switch (m_source.next(line)) {
    case LineSource::Result::Error: return Step::Error;
    case LineSource::Result::Line:
        if (m_rules.header(line))
            return Step::Line;
        return Step::Fault;
    default:
        m_rules.tooShort();
        return Step::Fault;
    }
}

CheckedLines::Step CheckedLines::next(QByteArray &line)
{
    switch (m_source.next(line)) {
    case LineSource::Result::Error: return Step::Error;
    case LineSource::Result::TooLong:
        m_rules.tooLong();
        return Step::Fault;
    case LineSource::Result::End: return m_rules.end() ? Step::End : Step::Fault;
    case LineSource::Result::Line: break;
    }
    // An empty line is accepted only as the very last one. Anything read after it, even another
    // line, faults the file.
    if (line.isEmpty()) {
        // An empty last line (a file ending in two line ends) ends the file.
        QByteArray after;
        const LineSource::Result r = m_source.next(after);
        if (r == LineSource::Result::End)
            return m_rules.end() ? Step::End : Step::Fault;
        if (r == LineSource::Result::Error)
            return Step::Error;
        m_rules.tooShort();
        return Step::Fault;
    }
    return m_rules.line(line) ? Step::Line : Step::Fault;
}

CheckResult verificaFile(QIODevice *device, int anno,
                         const std::function<void(int lines, int declarations)> &progress)
{
    CheckedLines lines(device, anno);
    CheckResult result;
    CheckedLines::Step step = lines.header();
    QByteArray line;
    while (step == CheckedLines::Step::Line) {
        step = lines.next(line);
        if (progress && step == CheckedLines::Step::Line)
            progress(lines.rules().lineCount(), lines.rules().declarations());
    }
    result.read = step != CheckedLines::Step::Error;
    result.faultLine = step == CheckedLines::Step::End ? 0 : lines.rules().faultLine();
    // A readable file that neither reached End nor kept a fault line is still not reported as
    // passing.
    if (result.read && result.faultLine == 0 && step != CheckedLines::Step::End)
        result.faultLine = 1;
    result.declarations = lines.rules().declarations();
    result.total = lines.rules().total();
    return result;
}
