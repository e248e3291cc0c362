#include "controls/form/FormHost.h"
#include "design/DesignWindow.h"
#include "platform/ui/Translation.h"

#include <QApplication>
#include <QFile>
#include <QSaveFile>
#include <QWidget>

#include <cstdio>

namespace {

// Loads a definition as the design tool does and writes it back in canonical form.
bool rewrite(const QString &path)
{
    QFile in(path);
    QWidget form;
    FormHost host(&form, false);
    if (!in.open(QIODevice::ReadOnly) || !host.loadXml(in.readAll())) {
        std::fprintf(stderr, "%s: %s\n", qPrintable(path),
                     qPrintable(in.isOpen() ? host.error() : in.errorString()));
        return false;
    }
    QSaveFile out(path);
    if (!out.open(QIODevice::WriteOnly) || out.write(host.saveXml()) < 0 || !out.commit()) {
        std::fprintf(stderr, "%s: %s\n", qPrintable(path), qPrintable(out.errorString()));
        return false;
    }
    return true;
}

} // namespace

// quv-design [FILE.form]
// quv-design --riscrivi FILE.form...   rewrites each file in canonical form, no window
int main(int argc, char *argv[])
{
    const bool batch = argc > 1 && qstrcmp(argv[1], "--riscrivi") == 0;
    if (batch)
        qputenv("QT_QPA_PLATFORM", "offscreen");
    ui::useItalianLocale();
    QApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    if (batch) {
        bool ok = true;
        for (const QString &path : args.mid(1))
            ok = rewrite(path) && ok;
        return ok ? 0 : 1;
    }
    ui::installItalianTranslation();
    DesignWindow window;
    window.show();
    if (!args.isEmpty())
        window.open(args.first());
    return app.exec();
}
