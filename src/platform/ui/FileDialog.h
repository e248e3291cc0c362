#pragma once

#include <QString>
#include <QStringList>
#include <QList>

class QFileDialog;
class QWidget;

// File and folder dialogs; tests install a scripted answerer.
namespace ui {

struct FileRequest
{
    enum Kind { OpenFile, SaveFile, Folder } kind = OpenFile;
    QString title;
    QString startPath; // the folder, or the file, the dialog starts on
    QStringList filters; // "Name (*.a *.b)", the first one selected
    QString defaultSuffix; // save: added to a name typed without extension
    bool refuseReadOnly = false; // save: a read-only file is refused and the dialog shown again
};

class FileAnswerer
{
public:
    virtual ~FileAnswerer() = default;
    // The chosen path; empty when the user cancelled.
    virtual QString answer(const FileRequest &request) = 0;
};

// The chosen file to open (it must exist); empty when cancelled.
QString openFileName(QWidget *parent, const QString &title, const QString &startPath, const QStringList &filters);
enum class ReadOnlyFile { Allowed, Refused };

// The chosen file to write, after asking before an existing file is replaced; empty
// when cancelled. With ReadOnlyFile::Refused an existing file that cannot be written
// (or has no write permission at all) is refused with a message and the dialog shown
// again on it.
QString saveFileName(QWidget *parent, const QString &title, const QString &startPath, const QStringList &filters,
                     const QString &defaultSuffix = QString(), ReadOnlyFile readOnly = ReadOnlyFile::Allowed);
// The chosen folder; empty when cancelled.
QString folderName(QWidget *parent, const QString &title, const QString &startFolder);

// An existing file or folder this process may not write, or one without any write
// permission (root may write it, but it is marked read-only).
bool isMarkedReadOnly(const QString &path);

void setFileAnswerer(FileAnswerer *answerer);

// The dialog the three functions run when no answerer is installed: Qt's own dialog
// (in the program's language), in detail view, whose columns widen to their contents
// and the dialog with them whenever a folder has been read. The caller owns it.
QFileDialog *fileDialog(QWidget *parent, const FileRequest &request);

// Scripted answerer for tests: answers from a queue and records each request.
class ScriptedFileDialog : public FileAnswerer
{
public:
    ScriptedFileDialog();
    ~ScriptedFileDialog() override;
    void expect(const QString &path) { m_answers << path; }
    void expectCancel() { m_answers << QString(); }
    const QList<FileRequest> &shown() const { return m_shown; }
    int pending() const { return int(m_answers.size()); }
    QString answer(const FileRequest &request) override;

private:
    QList<FileRequest> m_shown;
    QStringList m_answers;
};

} // namespace ui
