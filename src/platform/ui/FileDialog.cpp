#include "platform/ui/FileDialog.h"

#include <QFileDialog>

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

} // namespace

QString openFileName(QWidget *parent, const QString &title, const QString &startPath, const QStringList &filters)
{
    return show(parent, {FileRequest::OpenFile, title, startPath, filters});
}

QString saveFileName(QWidget *parent, const QString &title, const QString &startPath, const QStringList &filters,
                     const QString &defaultSuffix)
{
    return show(parent, {FileRequest::SaveFile, title, startPath, filters, defaultSuffix});
}

QString folderName(QWidget *parent, const QString &title, const QString &startFolder)
{
    return show(parent, {FileRequest::Folder, title, startFolder, {}});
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
