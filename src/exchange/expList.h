#pragma once

#include "controls/form/FormHost.h"

#include <QWidget>

class ListView;
class zebButton;
class zebLabel;

// "Informazioni sulle esportazioni effettuate": the working form that lists the
// rows of expTab, newest first, and deletes them. Deleting a row leaves ExpID of
// its declarations as it is.
//
// Columns in data order: 1 "Ragione sociale", 2 "Data", 3 "Dich.", 4 "Prov.",
// 5 "Via U.L."; "Ragione sociale" is shown fourth. Rows are keyed "K" + expID.
class expList : public QWidget
{
    Q_OBJECT
public:
    explicit expList(QWidget *parent = nullptr);
    ~expList() override;

    ListView *lv() const;
    zebLabel *zbl() const;
    zebButton *zbb(int i) const;

protected:
    void resizeEvent(QResizeEvent *e) override;

private:
    void carica();
    void elimina();
    void dimensiona();

    FormHost m_host{this};
};
