#pragma once

#include "controls/form/FormHost.h"

#include "controls/form/FixedDialog.h"

#include <optional>

class ProgressBar;
class EventPump;
class zebButton;
class zebText;
namespace db {
class Transaction;
}

// "Importazione anagrafiche anno precedente": copies into Ditte every firm of the
// previous year's registry file that is not there yet, with its municipality codes
// brought up to date. Ready ("Annulla") -> running ("Interrompi") -> finished
// ("Chiudi"); one run per opening. Only the second button closes the dialog, and
// only when no run is going on.
class importAnag : public FixedDialog
{
    Q_OBJECT
public:
    explicit importAnag(QWidget *parent = nullptr);
    ~importAnag() override;

    zebText *zbt(int i) const;
    zebButton *zbb(int i) const;
    ProgressBar *pb() const;

    void done(int result) override;

    // How often a run shows its counts and takes in the user's clicks, in ms (50);
    // 0: after every firm. Returns the interval it replaces.
    static int setPauseEveryMs(int ms);
    // How long, at least, the firms copied wait for their commit, at a pause, in ms
    // (1000); 0: at every pause. Returns the interval it replaces.
    static int setCommitEveryMs(int ms);

protected:
    void closeEvent(QCloseEvent *e) override;

private:
    struct Conteggi;

    // A run: the dialog to running, the copy, the dialog to finished, the refused firms.
    void importaDitte();
    void avvia();
    // Copies the firms not there yet, counting them, until the end or a confirmed stop.
    void copiaDitte(Conteggi &conteggi);
    // Shows the counts, takes in the user's clicks and commits when it is time; true
    // when the user confirmed a stop, or a commit or a new transaction failed. After
    // a commit the copy goes on in a new transaction.
    bool pausa(EventPump &pump, Conteggi &conteggi, std::optional<db::Transaction> &transaction);
    // Opens the run's next transaction; on failure shows the error, false.
    bool apri(std::optional<db::Transaction> &transaction, Conteggi &conteggi);
    // Commits `transaction` when it is open and shows the counts of what the database
    // then holds; on failure shows the error too, false.
    bool salva(db::Transaction &transaction, Conteggi &conteggi);
    void avvisaRifiutate(const QStringList &rifiutate);
    void zbb1Click();
    // Asks whether to stop; true when the user confirms.
    bool confermaInterruzione();
    void mostraConteggi(int letti, int copiati);

    FormHost m_host{this};
    bool m_cancel = false;
};
