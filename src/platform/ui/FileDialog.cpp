/*
 * Runs file and folder dialogs: each public function builds a FileRequest and passes it to show,
 * which gives it to the installed answerer if there is one, and otherwise runs the dialog from
 * fileDialog modally. fileDialog uses Qt's non-native dialog in detail view, with a proxy that
 * formats sizes in the program's locale and with columns that widen after each folder load.
 * saveFileName repeats the dialog while refusal is requested and the chosen file is read-only.
 * ScriptedFileDialog is the answerer for its own lifetime, answering from a queue and recording
 * each request.
 */
#include "platform/ui/FileDialog.h"

#include "platform/ui/MessageBox.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QIdentityProxyModel>
#include <QLocale>
#include <QScreen>
#include <QTreeView>

#include <memory>

namespace ui {

namespace {

// While set, no dialog is built; a ScriptedFileDialog clears it on destruction only if it is still
// the one installed.
FileAnswerer *g_answerer = nullptr;

// The file sizes in the program's language ("960,00 KiB"), not in the machine's locale
// that the file system model uses.
class SizeInProgramLocale : public QIdentityProxyModel
{
public:
    using QIdentityProxyModel::QIdentityProxyModel;
    QVariant data(const QModelIndex &index, int role) const override
    {
        // Column 1 is the file system model's size column; folders fall through to the source
        // model's own text.
        if (role == Qt::DisplayRole && index.column() == 1)
            if (auto *files = qobject_cast<QFileSystemModel *>(sourceModel())) {
                // The proxy index is mapped back first because isDir and size take the file system
                // model's own indexes.
                const QModelIndex source = mapToSource(index);
                if (!files->isDir(source))
                    return QLocale().formattedDataSize(files->size(source));
            }
        return QIdentityProxyModel::data(index, role);
    }
};

// Widens the detail view's columns to their contents each time a folder has been read,
// and the dialog with them (up to the screen's width), so that no column is cut.
void fitColumns(QFileDialog *dialog)
{
    // The lookup depends on the object name of the view inside Qt's non-native dialog; if the view
    // or model is not found, the columns are left alone.
    auto *view = dialog->findChild<QTreeView *>(QStringLiteral("treeView"));
    auto *model = dialog->findChild<QFileSystemModel *>();
    if (!view || !model)
        return;
    QObject::connect(model, &QFileSystemModel::directoryLoaded, view, [dialog, view] {
        int total = 0;
        for (int c = 0; c < view->header()->count(); ++c) {
            if (view->isColumnHidden(c))
                continue;
            view->resizeColumnToContents(c);
            total += view->columnWidth(c);
        }
        // Example: columns totalling 820 pixels in a 700 pixel viewport give missing = 120, so a
        // dialog 900 wide becomes 1020, capped at the screen's available width.
        const int missing = total - view->viewport()->width();
        if (missing <= 0)
            return;
        int width = dialog->width() + missing;
        if (QScreen *screen = dialog->screen())
            width = qMin(width, screen->availableGeometry().width());
        dialog->resize(width, dialog->height());
    });
}

QString show(QWidget *parent, const FileRequest &r)
{
    if (g_answerer)
        return g_answerer->answer(r);
    std::unique_ptr<QFileDialog> dialog(fileDialog(parent, r));
    // The unique_ptr deletes the dialog on return; a cancel gives an empty string.
    return dialog->exec() == QDialog::Accepted ? dialog->selectedFiles().value(0) : QString();
}

bool isReadOnly(const QString &path)
{
    // Folders are never refused here, whatever their permissions.
    return !QFileInfo(path).isDir() && isMarkedReadOnly(path);
}

} // namespace

bool isMarkedReadOnly(const QString &path)
{
    const QFileInfo info(path);
    if (!info.exists())
        return false;
    const QFile::Permissions write = QFile::WriteOwner | QFile::WriteGroup | QFile::WriteOther;
    // Either test refuses: not writable by this process, or carrying no write bit even though root
    // could still write it.
    return !info.isWritable() || !(info.permissions() & write);
}

QFileDialog *fileDialog(QWidget *parent, const FileRequest &r)
{
    auto *dialog = new QFileDialog(parent, r.title, r.startPath, r.filters.join(QStringLiteral(";;")));
    // The non-native dialog is needed so that the proxy model and the tree view lookup below take
    // effect.
    dialog->setOption(QFileDialog::DontUseNativeDialog);
    dialog->setViewMode(QFileDialog::Detail);
    switch (r.kind) {
    case FileRequest::OpenFile:
        dialog->setFileMode(QFileDialog::ExistingFile);
        break;
    case FileRequest::SaveFile:
        dialog->setAcceptMode(QFileDialog::AcceptSave);
        dialog->setFileMode(QFileDialog::AnyFile);
        dialog->setDefaultSuffix(r.defaultSuffix);
        break;
    case FileRequest::Folder:
        dialog->setFileMode(QFileDialog::Directory);
        dialog->setOption(QFileDialog::ShowDirsOnly);
        break;
    }
    // Parented to the dialog, the proxy is deleted with it.
    dialog->setProxyModel(new SizeInProgramLocale(dialog));
    fitColumns(dialog);
    return dialog;
}

QString openFileName(QWidget *parent, const QString &title, const QString &startPath, const QStringList &filters)
{
    return show(parent, {FileRequest::OpenFile, title, startPath, filters, {}, false});
}

QString saveFileName(QWidget *parent, const QString &title, const QString &startPath, const QStringList &filters,
                     const QString &defaultSuffix, ReadOnlyFile readOnly)
{
    FileRequest request{FileRequest::SaveFile, title, startPath, filters, defaultSuffix};
    request.refuseReadOnly = readOnly == ReadOnlyFile::Refused;
    for (;;) {
        const QString path = show(parent, request);
        // The loop ends on a cancel, when refusal is off, or when the path is not read-only.
        if (path.isEmpty() || !request.refuseReadOnly || !isReadOnly(path))
            return path;
        messageBox(QDir::toNativeSeparators(path)
                       + QStringLiteral("\nIl file è di sola lettura.\nScegliere un altro nome di file."),
                   MbOk | MbIconWarning, title);
        // The next dialog starts on the refused file.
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
    // An empty queue answers like a cancel, and the request is recorded either way.
    return m_answers.isEmpty() ? QString() : m_answers.takeFirst();
}

} // namespace ui
