#include "design/DesignWindow.h"
#include "platform/ui/Translation.h"

#include <QApplication>

// quv-design [FILE.form]
int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    ui::installItalianTranslation();
    DesignWindow window;
    window.show();
    const QStringList args = app.arguments().mid(1);
    if (!args.isEmpty())
        window.open(args.first());
    return app.exec();
}
