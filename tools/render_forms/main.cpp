// render_forms FOLDER: renders the program's forms offscreen and writes a PNG picture
// of each into FOLDER, for a look. Not a test: ctest never runs it.
#include "Render.h"

#include "platform/ui/Translation.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QWidget>

#include <cstdio>

QString &renderFolder()
{
    static QString folder;
    return folder;
}

void render(QWidget *w, const QString &name)
{
    const QString path = renderFolder() + QLatin1Char('/') + name;
    ASSERT_TRUE(w->grab().save(path)) << path.toStdString();
}

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    ui::useItalianLocale();
    QApplication app(argc, argv);
    ui::installItalianTranslation();
    ::testing::InitGoogleTest(&argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: render_forms FOLDER\n");
        return 2;
    }
    const QString folder = QDir(QString::fromLocal8Bit(argv[1])).absolutePath();
    if (!QDir().mkpath(folder)) {
        std::fprintf(stderr, "render_forms: cannot create %s\n", argv[1]);
        return 1;
    }
    renderFolder() = folder;
    return RUN_ALL_TESTS();
}
