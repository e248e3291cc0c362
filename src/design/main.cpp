#include "design/DesignWindow.h"

#include <QApplication>

// quv-design [FILE.form]
int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    DesignWindow window;
    window.show();
    const QStringList args = app.arguments().mid(1);
    if (!args.isEmpty())
        window.open(args.first());
    return app.exec();
}
