#pragma once

#include <QMainWindow>
#include <QPointer>

class FormCanvas;
class PropertyDialog;
class QAction;
class QComboBox;
class QLabel;

// The design tool's window: opens a form definition with user mode off, shows the
// form for selecting controls, opens the property pages of the selection, and
// saves the definition as the controls write it.
class DesignWindow : public QMainWindow
{
    Q_OBJECT
public:
    explicit DesignWindow(QWidget *parent = nullptr);
    ~DesignWindow() override;

    // Loads the definition in `path`; shows why and returns false when it cannot.
    bool open(const QString &path);
    // Writes the definition to the file it came from, or to `path`.
    bool save();
    bool saveAs(const QString &path);

    QString path() const { return m_path; }
    bool isModified() const { return m_modified; }
    FormCanvas *canvas() const { return m_canvas; }
    // Every control of the form by name, in definition order: choosing one selects
    // it, also where other controls cover it.
    QComboBox *controlList() const { return m_controls; }
    // The status line: the selection, and why it has no property pages when it has none.
    QString statusText() const;

    // Opens the pages of the selected controls (all of one kind); nullptr when the
    // selection has none.
    PropertyDialog *showProperties();
    PropertyDialog *propertyDialog() const;

protected:
    void closeEvent(QCloseEvent *e) override;

private:
    void chooseAndOpen();
    void chooseAndSave();
    // Asks for the pages' edits not applied yet, then for the unsaved form; false when
    // the user keeps either (Cancel, or a refused apply or a failed save).
    bool settleChanges();
    void selectionChanged();
    void updateTitle();
    void fillControlList();
    // The kind shared by the selected controls, "" when none or mixed.
    QString selectedKind() const;

    FormCanvas *m_canvas = nullptr;
    QPointer<PropertyDialog> m_dialog;
    QAction *m_saveAction = nullptr;
    QAction *m_pagesAction = nullptr;
    QComboBox *m_controls = nullptr;
    QLabel *m_status = nullptr;
    QString m_path;
    bool m_modified = false;
};
