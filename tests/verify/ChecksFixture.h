#pragma once

#include "support/DeclarationBuilder.h"
#include "support/TempDir.h"
#include "support/TestDatabase.h"

#include "platform/db/Connection.h"
#include "platform/text/Cp1252.h"
#include "verify/CardModules.h"
#include "verify/CheckContext.h"
#include "verify/RaeeChecks.h"
#include "verify/RegistryChecks.h"
#include "verify/RifChecks.h"
#include "verify/VerificaReport.h"
#include "verify/VfuChecks.h"

#include <gtest/gtest.h>

#include <QDate>
#include <QFile>
#include <QStringList>

// Expected report entries, one string per report line of the declaration's entries:
// "E text" for an error entry, "W text" for a warning entry, continuation and
// compared-values lines without their eleven leading blanks, "" for an empty line.
using Lines = QStringList;

// One row of a check table: a declaration, the entries it must get, its level.
struct CheckCase
{
    const char *name;
    fx::Declaration declaration;
    Lines entries;
    int level;
};

inline Lines operator+(Lines a, const QString &line)
{
    a << line;
    return a;
}

inline Lines operator+(Lines a, const char *line)
{
    a << QString::fromUtf8(line);
    return a;
}

// An error or warning entry: its text, its continuation lines and, when given, its
// compared-values line with the empty line that follows it.
inline Lines E(const QString &text, const Lines &lines, const char *compared = nullptr)
{
    Lines out = Lines() + (QStringLiteral("E ") + text) + lines;
    if (compared)
        out << QString::fromUtf8(compared) << QString();
    return out;
}

inline Lines W(const QString &text, const Lines &lines, const char *compared = nullptr)
{
    Lines out = E(text, lines, compared);
    out[0][0] = u'W';
    return out;
}

// The report lines after the heading block, turned into the notation above;
// "# CodFisc" marks the heading block of each declaration after the first.
inline Lines reportEntries(const QByteArray &file)
{
    const QStringList lines = cp1252::decode(file).split(QStringLiteral("\r\n"));
    Lines out;
    bool inEntries = false;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QString &l = lines.at(i);
        if (l.startsWith(QLatin1String("------------ CONTROLLO"))) {
            if (inEntries && !out.isEmpty() && out.last().isEmpty())
                out.removeLast();  // the heading block's own empty first line
            if (inEntries)
                out << QStringLiteral("# ") + lines.value(i + 2).mid(16);
            i += 9;  // to the empty line closing the heading block
            inEntries = true;
            continue;
        }
        if (!inEntries)
            continue;
        if (l.startsWith(QLatin1String("**ERRORE**")) || l.startsWith(QLatin1String("ATTENZIONE Il dato"))) {
            const QString next = lines.value(++i);
            EXPECT_TRUE(next.startsWith(QLatin1String("---------> "))) << next.toStdString();
            out << QString(l.startsWith(u'*') ? u'E' : u'W') + u' ' + next.mid(11);
        } else if (l.startsWith(QLatin1String("           "))) {
            out << l.mid(11);
        } else {
            out << l;
        }
    }
    if (!out.isEmpty() && out.last().isEmpty() && file.endsWith("\r\n"))
        out.removeLast();  // the split after the final CR LF
    return out;
}

// Operation rows under every module that takes none in the checks (RIF modules other
// than MG; vehicle and WEEE modules other than DR and MG) and has none: recovery,
// stock and disposal rows that would change the card's totals if counted.
inline fx::Declaration withStrayOperations(fx::Declaration d)
{
    const QList<fx::Fields> stray = {fx::operationRow(1, "R0", 1000), fx::operationRow(1, "R1", 1000),
                                     fx::operationRow(2, "D1", 1000)};
    const auto add = [&stray](QList<fx::Module> &modules, bool drTakesRows) {
        for (fx::Module &m : modules)
            if (m.rows.isEmpty() && m.tipoMod != fx::MG && !(drTakesRows && m.tipoMod == fx::DR))
                m.rows = stray;
    };
    for (fx::RifCard &c : d.rif)
        add(c.modules, false);
    for (fx::VfuCard &c : d.vfu)
        add(c.modules, true);
    for (fx::RaeeCard &c : d.raee)
        add(c.modules, true);
    return d;
}

// A current database and a report in the test's own folder; runs the checks of
// declarations as the run does, without the run's selection. The database keeps
// every declaration a test writes, each with withStrayOperations' rows.
class ChecksFixture : public ::testing::Test
{
protected:
    TempDir dir;
    testdb::CurrentDb db{dir.file("Quv2013.mdb")};
    // Kept for all the checks of a test, as a run keeps them.
    CheckStatements statements{db.connection()};

    void SetUp() override { VerificaReport::setFolder(dir.path()); }
    void TearDown() override { VerificaReport::setFolder(QString()); }

    // Writes the declaration; its heading for the report (saID 0 when refused).
    Dichiarazione write(const fx::Declaration &declaration)
    {
        fx::Written w;
        QString error;
        if (!fx::addDeclaration(db.connection(), withStrayOperations(declaration), &w, &error)) {
            ADD_FAILURE() << error.toStdString();
            return {};
        }
        Dichiarazione d;
        d.saID = w.saID;
        d.CodFisc = declaration.fields.value("codFisc", "01234567890").toString();
        d.RagSoc = declaration.fields.value("ragSoc", "DITTA DI PROVA SRL").toString();
        d.vfuAut208 = declaration.fields.value("vfuAut208");
        d.vfuAut216 = declaration.fields.value("vfuAut216");
        d.raeeAut208 = declaration.fields.value("raeeAut208");
        d.raeeAut216 = declaration.fields.value("raeeAut216");
        return d;
    }

    // Checks a declaration written before, returns its entries and sets `level`. The
    // checks run twice, the modules read by each card's queries and taken from `all`,
    // the whole database's read as a long run reads them: both must give one report.
    Lines checkWritten(const Dichiarazione &d, const ModuliLetti &all, int &level)
    {
        const auto run = [&](const ModuliLetti *moduli, int &runLevel) {
            QFile::remove(VerificaReport::fileErrori());
            VerificaReport report;
            report.reset();
            report.beginDeclaration(d);
            const CheckContext ctx{db.connection(), report, moduli, &statements};
            controllaRif(ctx);
            controllaInt(ctx);
            const bool vfu = controllaVfu(ctx);
            const bool raee = controllaRaee(ctx);
            controllaAnagrafica(report, vfu, raee);
            runLevel = report.level();
            report.close();
            return reportEntries(readFileBytes(VerificaReport::fileErrori()));
        };
        const Lines got = run(nullptr, level);
        int allLevel = -1;
        EXPECT_EQ(run(&all, allLevel).join(u'\n').toStdString(), got.join(u'\n').toStdString())
            << "with the modules of the whole database";
        EXPECT_EQ(allLevel, level);
        return got;
    }

    // Writes the declaration beside those already written and checks it.
    Lines check(const fx::Declaration &declaration, int &level)
    {
        const Dichiarazione d = write(declaration);
        if (d.saID == 0)
            return {};
        return checkWritten(d, ModuliLetti(db.connection()), level);
    }

    // Every row of a table, all written into the database first, then each checked.
    void runTable(const QList<CheckCase> &cases)
    {
        QList<Dichiarazione> written;
        for (const CheckCase &c : cases)
            written << write(c.declaration);
        const ModuliLetti all(db.connection());
        for (qsizetype i = 0; i < cases.size(); ++i) {
            const CheckCase &c = cases.at(i);
            SCOPED_TRACE(c.name);
            if (written.at(i).saID == 0)
                continue;
            int level = -1;
            const Lines got = checkWritten(written.at(i), all, level);
            EXPECT_EQ(got.join(u'\n').toStdString(), c.entries.join(u'\n').toStdString());
            EXPECT_EQ(level, c.level);
        }
    }
};

// Declarations with the SA-AUT dates their communications need, so that only the
// checks under test report.
inline fx::Declaration withRif(QList<fx::RifCard> cards)
{
    fx::Declaration d;
    d.rif = std::move(cards);
    return d;
}

inline fx::Declaration withVfu(QList<fx::VfuCard> cards)
{
    fx::Declaration d;
    d.fields.set("vfuAut208", QDate(2010, 1, 1));
    d.vfu = std::move(cards);
    return d;
}

inline fx::Declaration withRaee(QList<fx::RaeeCard> cards)
{
    fx::Declaration d;
    d.fields.set("raeeAut208", QDate(2010, 1, 1));
    d.raee = std::move(cards);
    return d;
}

inline fx::Fields qty(const char *field, double value, int unit = fx::Kg)
{
    return fx::Fields().qty(QString::fromLatin1(field), value, unit);
}

// Cards without findings, for tests to change one thing in.
// ROT: 100 kg of 160106 received and matched by an RT module, 100 kg of own activity.
inline fx::VfuCard cleanRot()
{
    return {fx::ROT, qty("qtaProprio", 100), {fx::wasteRow(1, "160106", 100)},
            {{fx::RT, qty("qtaMod", 100).set("rifCod", "160106")}}};
}

// TRA category 1: 100 kg of 200123 received and matched by an RT module, 100 kg in stock.
inline fx::RaeeCard cleanTra()
{
    return {fx::TRA, 1, qty("qtaGiac", 100), {fx::wasteRow(1, "200123", 100)},
            {{fx::RT, qty("qtaMod", 100).set("rifCod", "200123")}}};
}

// RIF: 100 kg produced and delivered to a DR module of 100 kg.
inline fx::RifCard cleanRif()
{
    return {"010101", qty("qtaProd", 100).qty("qtaCons", 100), {{fx::DR, qty("qtaMod", 100)}}};
}
