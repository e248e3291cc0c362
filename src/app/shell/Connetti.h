#pragma once

#include "app/shell/Linker.h"
#include "controls/form/FormHost.h"

#include <QDialog>

class zebButton;
class zebText;

// "Collega archivi": the user picks the current database file and, optionally, the
// folder of the previous year's files.
class Connetti : public QDialog
{
    Q_OBJECT
public:
    explicit Connetti(QWidget *parent = nullptr);
    ~Connetti() override;

    zebText *zbt(int i) const;
    zebButton *zbb(int i) const;
    Linker &linker() { return m_linker; }

    void done(int result) override;

private:
    void zbbClick(int index);
    void sfogliaDatabase();
    void sfogliaCartella();

    FormHost m_host{this};
    Linker m_linker;
    bool m_wasBusy = false;
};
