// Every caption of every shipped form shows whole: the text, measured in the font the
// control draws it in, stays inside its room and under no control stacked over it.
#include "controls/CheckBox/ToggleControl.h"
#include "controls/Label/Label.h"
#include "controls/form/FormHost.h"
#include "controls/tbButton/tbButton.h"
#include "controls/zebButton/zebButton.h"
#include "controls/zebLabel/zebLabel.h"
#include "support/TestDatabase.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QDirIterator>
#include <QFileInfo>
#include <QFontMetrics>
#include <QLabel>
#include <QStyle>

#include <optional>
#include <string>
#include <utility>

namespace {

// Every .form file under the source tree's src folder, subfolders included, sorted so the forms
// are loaded and reported in the same order on each run.
QStringList shippedForms()
{
    QStringList out;
    QDirIterator it(testdb::sourcePath(QStringLiteral("src")), {QStringLiteral("*.form")}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        out << it.next();
    out.sort();
    return out;
}

// The first visible control stacked over `c` (a later sibling, or a child of `c`)
// that `textRect` (in `c`'s coordinates) runs under; null when none.
const Control *coveringControl(const Control *c, const QRect &textRect)
{
    // Later children of a parent are painted over earlier ones, so the candidates are the siblings
    // that come after `c` in its parent's child list, plus `c`'s own children.
    QList<const QObject *> over;
    const QObjectList &siblings = c->parentWidget()->children();
    for (qsizetype i = siblings.indexOf(const_cast<Control *>(c)) + 1; i < siblings.size(); ++i)
        over << siblings[i];
    for (const QObject *child : c->children())
        over << child;
    for (const QObject *o : over) {
        const auto *other = qobject_cast<const Control *>(o);
        // Children that are not Controls, such as a control's inner widgets, are not candidates;
        // hidden controls are skipped too.
        if (!other || other->isHidden())
            continue;
        // A child of `c` already has its geometry in `c`'s coordinates; a sibling's is in the
        // parent's, so it is shifted by minus `c`'s position. Example: `c` at (100, 50) and a
        // sibling at (120, 60) gives (20, 10).
        const QRect at = other->parentWidget() == c ? other->geometry() : other->geometry().translated(-c->pos());
        if (at.intersects(textRect))
            return other;
    }
    return nullptr;
}

// The rows a single line of `text` at the top of `line` inks, in `font`.
QRect inked(const QFont &font, const QRect &line, const QString &text)
{
    const QFontMetrics fm(font);
    // The '&' characters are dropped before measuring. tightBoundingRect is relative to the
    // baseline, so its top is negative for ink above it.
    const QRect ink = fm.tightBoundingRect(QString(text).remove(QLatin1Char('&')));
    // Only the vertical extent is narrowed to the ink; the width stays the line's. Example: ascent
    // 12 and ink top -9 put the first inked row 3 pixels below line.top().
    return QRect(line.left(), line.top() + fm.ascent() + ink.top(), line.width(), ink.height());
}

// Why the caption of `c` does not show whole; empty when it does. `font`: the caption
// measured in that font rather than the one it is drawn in.
QString clipped(const Control *c, const QFont *font = nullptr)
{
    // An invalid text rectangle never counts as running out; otherwise the text must lie wholly
    // inside the room.
    auto outside = [](const QRect &text, const QRect &room) {
        return text.isValid() && !room.contains(text) ? QStringLiteral("runs out of its box") : QString();
    };
    QRect text, room;
    if (auto *label = qobject_cast<const Label *>(c)) {
        const QLabel *l = label->label();
        const QFont &drawn = font ? *font : l->font();
        const int flags = (label->WordWrap() ? Qt::TextWordWrap : 0) | int(l->alignment());
        const QRect inner = l->contentsRect();
        // The bottom is pushed 2^20 pixels down so every wrapped line is laid out without being
        // cut at the label's height; the rectangle returned is the text's full extent, which may
        // pass the label's bottom.
        text = QFontMetrics(drawn).boundingRect(inner.adjusted(0, 0, 0, 1 << 20), flags, l->text());
        // A single unwrapped line is judged by its inked rows only, so the empty leading above and
        // below the glyphs does not count as running out.
        if (!label->WordWrap() && !l->text().contains(QLatin1Char('\n')))
            text = inked(drawn, text, l->text());
        // The text was measured in the inner QLabel's coordinates; shifting by its position puts
        // it in the control's, where `room` is.
        text.translate(l->pos());
        room = c->rect();
    } else if (auto *frame = qobject_cast<const zebLabel *>(c)) {
        const QFont &drawn = font ? *font : frame->captionFont();
        const QFontMetrics fm(drawn);
        const QRect box = frame->captionRect();
        if (frame->MultiLine()) {
            text = fm.boundingRect(box.adjusted(0, 0, 0, 1 << 20), Qt::TextWordWrap | Qt::TextShowMnemonic,
                                   frame->Caption());
            room = box;
        } else {
            // Single line: the caption starts at the caption rectangle's top-left and is as wide
            // as the caption measured with mnemonic handling; only its inked rows are kept.
            text = inked(drawn,
                         QRect(box.topLeft(), QSize(fm.size(Qt::TextShowMnemonic, frame->Caption()).width(), box.height())),
                         frame->Caption());
            // Room between MarginX on the left and MarginX on the right, over the control's full
            // height.
            room = QRect(QPoint(frame->MarginX(), 0), QPoint(c->width() - frame->MarginX() - 1, c->height()));
        }
    } else if (auto *button = qobject_cast<const PictureButton *>(c)) {
        QRect at;
        QRect picture;
        if (auto *z = qobject_cast<const zebButton *>(c)) {
            at = z->captionAt();
            picture = QRect(z->pictureAt(), button->picture().pixmap.deviceIndependentSize().toSize());
        } else if (auto *t = qobject_cast<const tbButton *>(c)) {
            at = t->captionAt();
            picture = QRect(t->pictureAt(), button->picture().pixmap.deviceIndependentSize().toSize());
        }
        const QSize size = QFontMetrics(font ? *font : button->captionFont()).size(Qt::TextShowMnemonic, button->Caption());
        // The caption is centred on the centre of the place the button draws it at.
        text = QRect(at.center() - QPoint(size.width() / 2, size.height() / 2), size);
        // One pixel is kept free at the left and right edges.
        room = c->rect().adjusted(1, 0, -1, 0);
        // The picture overlap is checked only when the button has a picture, and is reported
        // before the room check.
        if (!button->picture().isNull() && picture.intersects(text))
            return QStringLiteral("runs over its picture");
    } else if (auto *toggle = qobject_cast<const ToggleControl *>(c)) {
        // Toggles take no font comparison; narrowed() never gives fonts for them.
        if (font)
            return {};
        // The inner button must be at least as wide as its size hint needs.
        if (toggle->button()->sizeHint().width() > toggle->button()->width())
            return QStringLiteral("is wider than its box");
        return {};
    } else {
        return {};
    }
    // Running out of the room is reported before being covered by another control.
    if (const QString why = outside(text, room); !why.isEmpty())
        return why;
    if (const Control *over = coveringControl(c, text))
        return QStringLiteral("runs under %1(%2)").arg(over->name()).arg(over->index());
    return {};
}

// The font a caption is drawn in, when narrowed, and the control's own font.
std::optional<std::pair<QFont, QFont>> narrowed(const Control *c)
{
    QFont drawn, own;
    if (auto *l = qobject_cast<const Label *>(c)) {
        drawn = l->label()->font();
        own = l->Font().toQFont();
    } else if (auto *z = qobject_cast<const zebLabel *>(c)) {
        drawn = z->captionFont();
        own = z->font();
    } else if (auto *b = qobject_cast<const PictureButton *>(c)) {
        drawn = b->captionFont();
        own = b->font();
    } else {
        return std::nullopt;
    }
    // A caption counts as narrowed when its drawn font's stretch differs from the control's own
    // font's; equal stretch, or a control kind other than these three, gives nullopt.
    if (drawn.stretch() == own.stretch())
        return std::nullopt;
    return std::pair{drawn, own};
}

// Empty for control kinds without a caption, which the test then skips.
QString captionOf(const Control *c)
{
    if (auto *l = qobject_cast<const Label *>(c))
        return l->Caption();
    if (auto *z = qobject_cast<const zebLabel *>(c))
        return z->Caption();
    if (auto *b = qobject_cast<const PictureButton *>(c))
        return b->Caption();
    if (auto *t = qobject_cast<const ToggleControl *>(c))
        return t->Caption();
    return {};
}

TEST(CaptionFit, EveryCaptionOfEveryShippedFormShowsWhole)
{
    const QStringList forms = shippedForms();
    // Requires more than 30 forms, so a wrong source path cannot make the test pass with nothing
    // checked.
    ASSERT_GT(forms.size(), 30);
    int captions = 0;
    for (const QString &file : forms) {
        QWidget window;
        FormHost host(&window);
        ASSERT_TRUE(host.load(file)) << file.toStdString() << ": " << host.error().toStdString();
        // The form's stored size, with 9000 by 6000 when missing, divided by 15 into the window's
        // pixel size: 9000 by 6000 gives 600 by 400.
        window.resize(host.formProperties().read("Width", 9000) / 15, host.formProperties().read("Height", 6000) / 15);
        static_cast<void>(window.grab()); // draws every control once
        for (const Control *c : host.controls()) {
            const QString caption = captionOf(c);
            // Empty captions and controls hidden within the window are neither checked nor
            // counted.
            if (caption.isEmpty() || !c->isVisibleTo(&window))
                continue;
            ++captions;
            const QString why = clipped(c);
            // Prefix of each failure: file name, control name and index, and the caption in
            // quotes.
            const std::string where = QFileInfo(file).fileName().toStdString() + " " + c->name().toStdString() + "("
                                      + std::to_string(c->index()) + ") \"" + caption.toStdString() + "\" ";
            EXPECT_TRUE(why.isEmpty()) << where << why.toStdString();
            // Narrowed only where the control's own font would not show it whole.
            if (const auto fonts = narrowed(c)) {
                // Measured in the control's own font the caption must fail to show whole; if it
                // would fit, the narrower font is not needed.
                EXPECT_FALSE(clipped(c, &fonts->second).isEmpty()) << where << "is narrowed needlessly";
            }
        }
    }
    // At least one caption must have been checked over all forms.
    EXPECT_GT(captions, 0);
}

} // namespace
