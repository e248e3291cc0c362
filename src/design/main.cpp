/*
 * Starts the designer. With --riscrivi as the first argument, it rewrites each following file
 * without a window and returns the result of rewriteAll; otherwise it shows the design window and
 * opens the first argument, if there is one.
 */
#include "design/DefinitionFile.h"
#include "design/DesignWindow.h"
#include "platform/ui/Translation.h"
#include "platform/ui/TypedKeys.h"

#include <QApplication>

#include <QTextStream>

// quv-design [FILE.form]
// quv-design --riscrivi FILE.form...   rewrites each file in canonical form, no window
int main(int argc, char *argv[])
{
    const bool batch = argc > 1 && qstrcmp(argv[1], "--riscrivi") == 0;
    // This is set before QApplication is built, so a batch run needs no display.
    if (batch)
        qputenv("QT_QPA_PLATFORM", "offscreen");
    ui::useItalianLocale();
    QApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    if (batch) {
        QTextStream err(stderr);
        return design::rewriteAll(args.mid(1), err);
    }
    ui::installItalianTranslation();
    ui::keepTypedKeys();
    DesignWindow window;
    window.show();
    if (!args.isEmpty())
        window.open(args.first());
    return app.exec();
}
