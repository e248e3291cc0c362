/*
 * Runs each print from start to finish around the single module-wide writer prnPdf. creaDocumento
 * replaces the writer, and it is released again when the run ends, whether the run succeeds or
 * fails. A declaration run goes from stampaDichiarazione through iniziaStampa (old documents
 * removed, file opened, fonts and header objects made), then each chosen section's printer, then
 * chiudiStampa. The list run names and opens its own file and calls stampaElencoDichiarazioni
 * instead. The run error is cleared when a run begins, keeps only its first failure and is checked
 * after each section; any failure ends in abbandona.
 */
#include "print/PrintMod.h"

#include "app/core/Notices.h"
#include "app/core/QuvClass.h"
#include "print/PagePrinters.h"
#include "print/PrintDraw.h"
#include "platform/ui/MessageStyle.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace PrintMod {

// Resetting it destroys the writer, and scritturaFallita and chiudiStampa treat an empty pointer
// as "no document in progress".
std::unique_ptr<clsPDFCreator> prnPdf;
QString prnFile;
int prnSaID = 0;
QString prnCodFisc;
int prnAnno = 0;
float prnY = 0;
int prnCCIAA = 0;

namespace {

PrintEnvironment g_environment;
ErrorInfo g_runError;

const QString Contesto = QStringLiteral("Stampa");

int annoElaborazione()
{
    return quvClass ? quvClass->AnnoElaborazione() : 2013;
}

// The writer's environment with the program's defaults and the processing year.
PdfEnvironment pdfEnvironment()
{
    PdfEnvironment env = pdfEnvironmentDefaults(g_environment.pdf);
    env.AnnoElaborazione = annoElaborazione();
    return env;
}

// Removes the regular files quv_<year>_<kind>_*.pdf of the output folder; errors ignored.
void rimuoviDocumenti(const QString &folder, const QString &kind)
{
    // With year 2014 and kind "prn" this is quv_2014_prn_*.pdf; it runs before the new file is
    // opened, so the document about to be written is not yet there to be removed.
    const QString pattern = QStringLiteral("quv_%1_%2_*.pdf").arg(annoElaborazione()).arg(kind);
    const QDir dir(folder);
    const QFileInfoList files = dir.entryInfoList({pattern}, QDir::Files | QDir::NoSymLinks);
    for (const QFileInfo &file : files)
        QFile::remove(file.absoluteFilePath());
}

// A new writer with the settings of every print document.
void creaDocumento(const QString &title)
{
    prnPdf = std::make_unique<clsPDFCreator>(pdfEnvironment());
    prnPdf->setScaleMode(3);
    prnPdf->setTitle(title);
    prnPdf->setPaperSize(0);
    prnPdf->setMargin(0);
    prnPdf->setOrientation(0);
    prnPdf->setEncodeASCII85(false);
}

// Opens the file; on failure the writer is released and the error shown.
bool apriFile(QString &fileName)
{
    // fileName goes in by reference and prnFile is copied after the call, so prnFile holds
    // whatever name InitPDFFile leaves there, even on failure.
    const bool ok = prnPdf->InitPDFFile(fileName);
    prnFile = fileName;
    if (!ok) {
        const ErrorInfo error = prnPdf->lastError();
        prnPdf.reset();
        notice::error(Contesto, error);
    }
    return ok;
}

void caricaFonts()
{
    // Fnt0 to Fnt3 go through LoadFont and Fnt4 through LoadFontStandard; intestazioni draws with
    // Fnt3 and Fnt4, so the fonts must be loaded before it.
    prnPdf->LoadFont(Fnt0, QStringLiteral("Courier New"), 1);
    prnPdf->LoadFont(Fnt1, QStringLiteral("Times New Roman"), 0);
    prnPdf->LoadFont(Fnt2, QStringLiteral("Times New Roman"), 1);
    prnPdf->LoadFont(Fnt3, QStringLiteral("Courier New"), 0);
    prnPdf->LoadFontStandard(Fnt4, QStringLiteral("Courier New"), 1);
}

// The header form objects; made before any page, while the writer's text scaling is
// still 0, so "ANNO" and the year both start at x 18.
void intestazioni()
{
    struct Header { const char *name; float yLabel; bool anno; };
    static constexpr Header headers[] = {
        {"CodFiscAnno", 28, true}, {"CodFisc", 28, false}, {"CodFiscAnno2", 26.5f, true}, {"CodFisc2", 26.5f, false}};
    for (const Header &h : headers) {
        const float yValue = h.yLabel - 0.5f;
        prnPdf->StartObject(QString::fromLatin1(h.name), 0);
        prnPdf->DrawText(1.5f, h.yLabel, QStringLiteral("CODICE FISCALE"), Fnt3, 12, 0, 0);
        if (h.anno)
            prnPdf->DrawText(18, h.yLabel, QStringLiteral("ANNO"), Fnt3, 12, 1, 0);
        prnPdf->DrawText(1.5f, yValue, prnCodFisc, Fnt4, 12, 0, 0);
        if (h.anno)
            prnPdf->DrawText(18, yValue, QString::number(prnAnno), Fnt4, 12, 1, 0);
        prnPdf->EndObject();
    }
}

// Stops a run that failed: the document is given up (its file removed) and the
// failure shown.
void abbandona(const ErrorInfo &error)
{
    prnPdf.reset();
    notice::error(Contesto, error);
}

bool scritturaFallita()
{
    return prnPdf && prnPdf->lastError().isError();
}

} // namespace

void setPrintEnvironment(PrintEnvironment environment)
{
    g_environment = std::move(environment);
}

const PrintEnvironment &printEnvironment()
{
    return g_environment;
}

void failRun(const ErrorInfo &error)
{
    // Only the first error is kept; later failures of the same run leave it unchanged until the
    // next run clears it.
    if (!g_runError.isError())
        g_runError = error;
}

bool runFailed()
{
    return g_runError.isError();
}

const ErrorInfo &runError()
{
    return g_runError;
}

bool iniziaStampa(int saID, const QString &codFisc)
{
    prnSaID = saID;
    prnCodFisc = codFisc;
    // Without quvClass the declaration year is one less than the processing year, so 2012 with the
    // fixed fallback.
    prnAnno = quvClass ? quvClass->AnnoDichiarazione() : annoElaborazione() - 1;
    creaDocumento(QStringLiteral("Modello Raccolta Dati Dichiarazione Telematica"));
    rimuoviDocumenti(pdfEnvironment().outputFolder, QStringLiteral("prn"));
    QString fileName;
    if (!apriFile(fileName))
        return false;
    caricaFonts();
    intestazioni();
    return true;
}

void chiudiStampa()
{
    if (!prnPdf)
        return;
    if (prnPdf->Pages() == 0) {
        // A document without pages is refused by PDF readers.
        prnPdf.reset();
        notice::info(QStringLiteral("Nessun dato da stampare per le sezioni selezionate!"));
        return;
    }
    if (!prnPdf->ClosePDFFile()) {
        abbandona(prnPdf->lastError());
        return;
    }
    prnPdf.reset();
    notice::document(prnFile);
}

void stampaDichiarazione(int saID, const QString &codFisc, const QString &flags)
{
    // Only the first SectionCount characters count; a shorter text is accepted and its missing
    // positions are skipped in the loop below.
    const QString sezioni = flags.left(SectionCount);
    // An empty text, or any character that is not an ASCII digit, stops the run before a writer is
    // created; for example "1a1" fails here.
    bool numerico = !sezioni.isEmpty();
    for (QChar c : sezioni)
        numerico = numerico && c.isDigit() && c.unicode() < 128;
    if (!numerico) {
        notice::message(QStringLiteral("Errore nell'inizializzazione della stampa!"), ui::MbOk | ui::MbIconError);
        return;
    }
    if (sezioni.count(QLatin1Char('0')) == sezioni.size()) {
        notice::message(QStringLiteral("Nessuna sezione selezionata!"), ui::MbOk | ui::MbIconError);
        return;
    }

    g_runError = {};
    if (!iniziaStampa(saID, codFisc))
        return;
    for (int p = 1; p <= SectionCount; ++p) {
        // Any digit other than 0 selects its section, so "2" prints like "1"; a position whose
        // printer is null is passed over without a message.
        if (p > sezioni.size() || sezioni.at(p - 1) == QLatin1Char('0'))
            continue;
        if (PagePrinter printer = sectionPrinter(p))
            printer();
        // The run error is checked before the writer's error, so a failed query is the one
        // reported when both happen.
        if (runFailed())
            return abbandona(g_runError);
        if (scritturaFallita())
            return abbandona(prnPdf->lastError());
    }
    chiudiStampa();
}

void stampaElenco(int cciaa)
{
    g_runError = {};
    prnCCIAA = cciaa;
    creaDocumento(QStringLiteral("Elenco delle dichiarazioni"));
    const PdfEnvironment env = pdfEnvironment();
    rimuoviDocumenti(env.outputFolder, QStringLiteral("lst"));
    // Unlike the declaration run, the name is built here from the environment's folder, year,
    // clock and random digit, and no header form objects are made.
    QString fileName =
        pdfDocumentName(env.outputFolder, env.AnnoElaborazione, QStringLiteral("lst"), env.now(), env.randomDigit());
    if (!apriFile(fileName))
        return;
    caricaFonts();
    stampaElencoDichiarazioni();
    if (runFailed())
        return abbandona(g_runError);
    chiudiStampa();
}

} // namespace PrintMod
