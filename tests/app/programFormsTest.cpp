// The program's forms, each built by its own loader before anything else starts.
#include "app/core/FormSwitch.h"
#include "app/core/Messages.h"
#include "app/shell/Main.h"
#include "controls/form/FormHost.h"
#include "exchange/ExportForms.h"
#include "exchange/Importa.h"
#include "print/PrintForms.h"
#include "raee/RaeeForms.h"
#include "registry/RegistryForms.h"
#include "rif/RifForms.h"
#include "verify/Verifica.h"
#include "vfu/VfuForms.h"
#include "support/RecordedUi.h"
#include "support/TempDir.h"
#include "support/TestDatabase.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QResource>
#include <QWidget>

namespace {

const QString Refused = QStringLiteral(
    "La definizione di form \"%1\" è stata rifiutata (%2).\nIl programma non può proseguire e viene chiuso.");

void registerEveryForm()
{
    registerShellForms();
    registerRegistryForms();
    registerRifForms();
    registerVfuForms();
    registerRaeeForms();
    registerVerifyForms();
    registerImportForms();
    registerPrintForms();
    registerExportForms();
}

// Every form of the program registered, forgotten when the test ends.
struct ProgramForms : ::testing::Test
{
    void SetUp() override { registerEveryForm(); }
    void TearDown() override { unregisterForms(); }
};

QStringList sorted(QStringList names)
{
    names.sort();
    return names;
}

// `count` frames, each inside the one before or side by side.
QByteArray frames(int count, bool nested)
{
    QByteArray xml = "<form name=\"Prova\">\n";
    for (int i = 0; i < count; ++i)
        xml += "<control kind=\"zebLabel\" name=\"zbl\" index=\"" + QByteArray::number(i) + (nested ? "\">\n" : "\"/>\n");
    for (int i = 0; nested && i < count; ++i)
        xml += "</control>\n";
    return xml + "</form>\n";
}

// Every definition of the source tree is a resource of the program, built by the
// forms' own loader; the start-up's check passes them all without a word.
TEST_F(ProgramForms, EveryShippedDefinitionIsBuiltByTheProgramsLoader)
{
    QStringList shipped;
    QDirIterator it(testdb::sourcePath(QStringLiteral("src")), {QStringLiteral("*.form")}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        shipped << QFileInfo(it.next()).fileName();
    const QDir forms(QStringLiteral(":/forms"));
    const QStringList resources = forms.entryList({QStringLiteral("*.form")}, QDir::Files);
    ASSERT_FALSE(shipped.isEmpty());
    EXPECT_EQ(sorted(resources), sorted(shipped));
    for (const QString &name : resources) {
        QWidget form;
        FormHost host(&form);
        EXPECT_TRUE(host.load(forms.filePath(name))) << name.toStdString() << ": " << host.error().toStdString();
        EXPECT_FALSE(host.controls().isEmpty()) << name.toStdString();
    }
    RecordedUi recorded;
    EXPECT_TRUE(checkForms(forms.path()));
    recorded.expectAllAnswered();
}

// The first definition the loader refuses is named, with the loader's reason.
TEST_F(ProgramForms, ARefusedDefinitionIsNamedWithTheLoadersReason)
{
    struct Case
    {
        const char *file;
        QByteArray xml;
        const char *reason;
    };
    const Case cases[] = {
        {"Molti.form", frames(1001, false), "riga 1002: la definizione ha più di 1.000 controlli"},
        {"Profonda.form", frames(21, true), "riga 22: controlli annidati per più di 20 livelli"},
        {"Doppia.form", "<form><control kind=\"zebLabel\" name=\"zbl\"><control kind=\"zebText\" name=\"ZBL\"/>"
                        "</control></form>", "il controllo \"ZBL\" (-1) compare due volte"},
        {"Ignota.form", "<form><control kind=\"zebLabel\" name=\"a\"/><control kind=\"nessuno\" name=\"b\"/></form>",
         "tipo di controllo sconosciuto \"nessuno\""},
    };
    for (const Case &c : cases) {
        const QString reason = QString::fromUtf8(c.reason);
        TempDir dir;
        dir.write("Buona.form", frames(20, true));
        dir.write(c.file, c.xml);
        QWidget form;
        FormHost host(&form);
        EXPECT_FALSE(host.load(dir.file(c.file))) << c.file;
        EXPECT_EQ(host.error(), reason) << c.file;

        RecordedUi recorded;
        recorded.script.expect(ui::IdOk);
        EXPECT_FALSE(checkForms(dir.path())) << c.file;
        ASSERT_EQ(recorded.script.shown().size(), 1) << c.file;
        EXPECT_EQ(recorded.script.shown()[0].text, Refused.arg(c.file, reason));
        EXPECT_EQ(recorded.script.shown()[0].style, ui::MbOk | ui::MbIconError);
    }
}

// A refused form among the program's own: the start-up says so and ends before it
// has made anything, where a form without its controls would have crashed it.
TEST_F(ProgramForms, TheProgramEndsAtARefusedFormBeforeItStarts)
{
    ASSERT_TRUE(QResource::registerResource(QStringLiteral(QUV_REFUSED_FORMS)));
    struct Unregister
    {
        ~Unregister() { QResource::unregisterResource(QStringLiteral(QUV_REFUSED_FORMS)); }
    } unregister;
    TempDir dir;
    RecordedUi recorded;
    recorded.script.expect(ui::IdOk);
    EXPECT_EQ(Main({}, dir.path(), dir.path()), 1);
    ASSERT_EQ(recorded.script.shown().size(), 1);
    EXPECT_EQ(recorded.script.shown()[0].text, Refused.arg("Molti.form", "riga 1002: la definizione ha più di 1.000 controlli"));
    EXPECT_TRUE(QDir(dir.path()).isEmpty());
    EXPECT_TRUE(QApplication::topLevelWidgets().isEmpty());
    EXPECT_FALSE(setHourglass(false));
}

} // namespace
