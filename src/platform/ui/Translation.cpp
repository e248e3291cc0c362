/*
 * Sets up Italian for the program: useItalianLocale changes the locale environment and Qt's
 * default locale before the application starts. installItalianTranslation loads Qt's qtbase_it
 * catalogue once, through a translator that falls back to the file dialog's texts.
 */
#include "platform/ui/Translation.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QPointer>
#include <QTranslator>

namespace ui {

void useItalianLocale()
{
    const QByteArray all = qgetenv("LC_ALL");
    if (!all.isEmpty()) {
        qputenv("LANG", all);
        qunsetenv("LC_ALL");
    }
    qputenv("LC_TIME", "it_IT.UTF-8");
    QLocale::setDefault(QLocale(QLocale::Italian, QLocale::Italy));
}

namespace {

// Qt's catalogue with the texts of the file dialog's types ("Folder", "Drive") under
// the dialog's context, where the Italian catalogue still keeps them.
class QtTranslator : public QTranslator
{
public:
    using QTranslator::QTranslator;
    QString translate(const char *context, const char *source, const char *disambiguation, int n) const override
    {
        QString text = QTranslator::translate(context, source, disambiguation, n);
        if (text.isEmpty() && qstrcmp(context, "QAbstractFileIconProvider") == 0)
            text = QTranslator::translate("QFileDialog", source, disambiguation, n);
        return text;
    }
};

} // namespace

bool installItalianTranslation()
{
    // A QPointer, so that once the application deletes the translator it reads null and a later
    // call installs a new one.
    static QPointer<QTranslator> installed;
    if (installed)
        return true;
    auto *translator = new QtTranslator(QCoreApplication::instance());
    if (!translator->load(QStringLiteral("qtbase_it"), QLibraryInfo::path(QLibraryInfo::TranslationsPath))
        || !QCoreApplication::installTranslator(translator)) {
        // A failed load or install leaves no translator behind, so a later call tries again.
        delete translator;
        return false;
    }
    installed = translator;
    return true;
}

} // namespace ui
