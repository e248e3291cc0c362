#include "platform/ui/FileDialog.h"

#include "platform/ui/MessageBox.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>

namespace ui {

namespace {

FileAnswerer *g_answerer = nullptr;

QString show(QWidget *parent, const FileRequest &r)
{
    if (g_answerer)
        return g_answerer->answer(r);
    const QString filter = r.filters.join(QStringLiteral(";;"));
    switch (r.kind) {
    case FileRequest::OpenFile:
        return QFileDialog::getOpenFileName(parent, r.title, r.startPath, filter);
    case FileRequest::SaveFile: {
        QFileDialog dialog(parent, r.title, r.startPath, filter);
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setFileMode(QFileDialog::AnyFile);
        dialog.setDefaultSuffix(r.defaultSuffix);
        return dialog.exec() == QDialog::Accepted ? dialog.selectedFiles().value(0) : QString();
    }
    case FileRequest::Folder:
        return QFileDialog::getExistingDirectory(parent, r.title, r.startPath);
    }
    return QString();
}

// An existing file this process may not write, or one without any write permission
// (root may write it, but it is marked read-only).
bool isReadOnly(const QString &path)
{
    const QFileInfo info(path);
    if (!info.exists() || info.isDir())
        return false;
    const QFile::Permissions write = QFile::WriteOwner | QFile::WriteGroup | QFile::WriteOther;
    return !info.isWritable() || !(info.permissions() & write);
}

} // namespace

QString openFileName(QWidget *parent, const QString &title, const QString &startPath, const QStringList &filters)
{
    return show(parent, {FileRequest::OpenFile, title, startPath, filters, {}});
}

QString saveFileName(QWidget *parent, const QString &title, const QString &startPath, const QStringList &filters,
                     const QString &defaultSuffix, ReadOnlyFile readOnly)
{
    FileRequest request{FileRequest::SaveFile, title, startPath, filters, defaultSuffix};
    request.refuseReadOnly = readOnly == ReadOnlyFile::Refused;
    for (;;) {
        const QString path = show(parent, request);
        if (path.isEmpty() || !request.refuseReadOnly || !isReadOnly(path))
            return path;
        messageBox(QDir::toNativeSeparators(path)
                       + QStringLiteral("\nIl file è di sola lettura.\nScegliere un altro nome di file."),
                   MbOk | MbIconWarning, title);
        request.startPath = path;
    }
}

QString folderName(QWidget *parent, const QString &title, const QString &startFolder)
{
    FileRequest request;
    request.kind = FileRequest::Folder;
    request.title = title;
    request.startPath = startFolder;
    return show(parent, request);
}

void setFileAnswerer(FileAnswerer *answerer)
{
    g_answerer = answerer;
}

ScriptedFileDialog::ScriptedFileDialog()
{
    setFileAnswerer(this);
}

ScriptedFileDialog::~ScriptedFileDialog()
{
    if (g_answerer == this)
        setFileAnswerer(nullptr);
}

QString ScriptedFileDialog::answer(const FileRequest &request)
{
    m_shown << request;
    return m_answers.isEmpty() ? QString() : m_answers.takeFirst();
}

} // namespace ui
