#pragma once

#include "controls/form/FormHost.h"

#include "controls/form/FixedDialog.h"

class PickFrame;
class QTreeWidgetItem;

// A modal pick list: a fixed-size dialog over the main window, centred on it, built
// from its form definition with the pick-list frame. The list hands its result back
// through modalClass; keys of its own (Escape, Enter) do nothing.
class PickList : public FixedDialog
{
    Q_OBJECT
public:
    ~PickList() override;

    PickFrame &frame() const { return *m_frame; }

    void done(int result) override;

protected:
    // `form` is the definition's resource path; the find text is kept for the program
    // run, one for each form.
    PickList(QWidget *parent, const QString &form, int searchColumn);

    // Sets the selection's outputs in modalClass from the row.
    virtual void select(QTreeWidgetItem *row) = 0;
    // Fills the list (after the frame's opening) and returns the row to preselect.
    virtual QTreeWidgetItem *fill() = 0;
    // Runs the opening: the frame, the rows, the preselection and `fit`.
    void load();

    void showEvent(QShowEvent *e) override;

    FormHost m_host{this};

private:
    PickFrame *m_frame;
};
