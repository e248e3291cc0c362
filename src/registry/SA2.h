#pragma once

#include "controls/form/FixedDialog.h"
#include "controls/form/FormHost.h"

#include <QVariantList>

#include <array>

struct ErrorInfo;
class ListView;
class zebButton;

// "Scheda riepilogativa": what the current declaration holds, as saved. Always 41
// rows, each a level, a text and a quantity; only the quantities change.
class SA2 : public FixedDialog
{
    Q_OBJECT
public:
    explicit SA2(QWidget *parent = nullptr);
    ~SA2() override;

    ListView *lv() const;
    zebButton *zbb() const;

private:
    using Counters = std::array<qint64, 6>;

    // A quantity below 0 marks a heading.
    void aggiungiRiga(int level, const QString &text, qint64 quantity);
    // Adds the counts of `query` (kind, count) to the counters of kinds 1 to 5,
    // clearing them first when `reset`; always false, the next call's reset flag.
    bool contaModuli(const QString &query, const QVariant &id, Counters &counters, bool reset);
    // The ids of the first column of `query`.
    QVariantList ids(const QString &query, const QVariantList &params);
    // The 41 rows, section by section.
    void riepilogo();
    // The registry section: SA1 always, SA-AUT when the declaration has an
    // authorization, a registration or a certification.
    void sezioneAnagrafica(const QVariant &S);
    // RIF cards and their modules by kind; INT cards with their UO and UD modules.
    void schedeRif(const QVariant &S);
    void schedeInt(const QVariant &S);
    // Vehicle cards of each type (AUT, ROT, FRA), WEEE cards of each type (TRA, CR),
    // each with its modules by kind.
    void schedeVfu(const QVariant &S);
    void schedeRaee(const QVariant &S);
    // Shows the first failing query's error, once.
    void reportError(const ErrorInfo &error);

    FormHost m_host{this};
    bool m_errorShown = false;
};
