#pragma once

#include <QString>
#include <QVariant>
#include <functional>

namespace db {
class Recordset;
}

// The dialog broker: opens the shared modal dialogs, passing their inputs and
// results in its public fields; holds the current firm and the current waste and
// registers a typed firm in the firm registry.
class ModalClass
{
public:
    // Dialog inputs and results.
    bool Status = false;
    QVariant Key;
    QVariant Codice;
    db::Recordset *Cursore = nullptr;
    double cursorBookMark = 0;

    // Current firm.
    QVariant CodiceFiscale;
    QVariant ragioneSociale;
    QVariant istatProvincia;
    QVariant istatComune;
    QVariant via;
    QVariant civico;
    QVariant cap;
    QVariant prefisso;
    QVariant telefono;

    // Current waste.
    QString codiceRifiuto;
    QString descRifiuto;
    bool Pericoloso = false;

    // Verification hand-over.
    int checkMode = 0;
    int checkCode = 0;
    bool checkExp = false;
    int checkOk = 0;
    int checkKo = 0;
    // True when a database error ended the run before every declaration was checked.
    bool checkErrore = false;
    // Why a mark for the export could not be written; empty when every mark was.
    QString checkMarcatura;

    // Loads the firm with this tax code as the current firm. A database error is
    // shown (showError) and gives false, as a firm not found does.
    bool getDitta(const QVariant &codFisc);
    // Loads the waste with this code as the current waste; errors as getDitta.
    bool getRifiuto(const QVariant &codRif);
    bool showDitte(const QVariant &codFisc);
    void showConnect();
    bool showDichiarazioni(int sa1ID, const QString &cFisc);
    bool showModuli(const QString &intestazione, db::Recordset &rs);
    bool showRegCE(const QString &regCod);
    bool showAttEco(const QString &codAttEco);
    void showRegistra();
    void showExport();
    void showVerifica(int modo, int pCodice, bool flagExp);
    // Adds the current firm to the firm registry when its tax code is not there:
    // 0 tax code and name, 1 with the address, 2 with the telephone too. True when
    // the firm is in the registry; a database error is shown (through notice, so a
    // caller's notice::Hold keeps it) and gives false.
    bool salvaDitta(int completa);

    // Set by the shell: re-enables the menus, shows the user on the home screen,
    // and the current declarant and local unit in the status bar.
    std::function<void()> abilitaMenu;
    std::function<void(const QString &)> showUser;
    std::function<void(const QString &)> setDeclarantText;

private:
    bool caricaDitta(const QString &codFisc);
};

// The one dialog broker, from start-up to shutdown; the pointer is defined with the
// program state (Globals.cpp), so the engines reach its hand-over fields.
extern ModalClass *modalClass;
