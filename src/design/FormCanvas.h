#pragma once

#include <QList>
#include <QPointer>
#include <QRect>
#include <QWidget>

class Control;
class FormHost;

// The form being designed: its controls built from a definition with user mode off,
// and the selection. A click on a control selects it alone; a click with Ctrl or
// Shift adds it to the selection or takes it out; a click on the bare form clears
// the selection. The controls get no mouse or key input of their own, and a click
// gives none of them the focus.
class FormCanvas : public QWidget
{
    Q_OBJECT
public:
    explicit FormCanvas(QWidget *parent = nullptr);
    ~FormCanvas() override;

    // Builds the form of `xml` in place of the one shown; on failure the shown form
    // stays and `error` says why.
    bool loadXml(const QByteArray &xml, QString *error = nullptr);

    // The host of the form shown, nullptr before the first load.
    FormHost *host() const { return m_host; }
    QWidget *form() const { return m_form; }

    // The selected controls, first selected first.
    QList<Control *> selection() const;
    void setSelection(const QList<Control *> &controls);
    // What a click on `c` does; `adding` for a click with Ctrl or Shift.
    void clickControl(Control *c, bool adding);
    // A part of the first selected control to mark (in its coordinates), such as
    // the grid column a property page edits; a new selection clears it.
    void setMark(const QRect &r);
    QRect mark() const { return m_mark; }
    // The form's control that owns `w` (the innermost one), or nullptr.
    Control *controlOf(QWidget *w) const;

signals:
    void selectionChanged();
    // A stored setting of a control, or the form's columns, changed.
    void modified();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    class Marks;
    bool onForm(QObject *o) const;
    QWidget *formWidgetAt(QObject *window, const QEvent *event) const;

    QWidget *m_form = nullptr;
    FormHost *m_host = nullptr;
    Marks *m_marks = nullptr;
    QList<QPointer<Control>> m_selection;
    QRect m_mark;
};
