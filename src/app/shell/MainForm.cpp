/*
 * Builds the program's main window: a client area as central widget, a status bar with a
 * stretching second panel, and a menu bar whose actions are stored in lookup tables by lowercase
 * "name" or "name(index)". Menu items either open a form through openFormItem or run a lambda that
 * opens a modalClass dialog once confermaCambioForm agrees. The window gives modalClass two
 * callbacks, menu enabling and declarant text, and withdraws them in its destructor. It publishes
 * its client area in mainClient. Outside development mode it sends wheel turns to the focused
 * grid, and closing asks confermaChiusura unless the session is ending.
 */
#include "app/shell/MainForm.h"

#include "app/core/DbClass.h"
#include "app/core/FormSwitch.h"
#include "app/core/FormWindow.h"
#include "app/core/ModalClass.h"
#include "app/core/Globals.h"
#include "app/core/Messages.h"
#include "app/core/QuvClass.h"
#include "app/core/Pictures.h"
#include "platform/ui/MessageBox.h"

#include <QApplication>
#include <QCloseEvent>
#include <QPainter>
#include <QWheelEvent>
#include <QFileInfo>
#include <QLabel>
#include <QMdiArea>
#include <QMenuBar>
#include <QStatusBar>
#include <QUrl>
#include <QWindowStateChangeEvent>

MainForm *mainForm = nullptr;



MainForm::MainForm(QWidget *parent)
    : QMainWindow(parent)
    , m_client(new QMdiArea(this))
    , m_panel2(new QLabel(this))
{
    // Without quvClass the year falls back to 2013, so the title reads "Quv 2013".
    const int anno = quvClass ? quvClass->AnnoElaborazione() : 2013;
    setWindowTitle(QStringLiteral("Quv %1").arg(anno));
    m_client->setObjectName(QStringLiteral("client"));
    m_client->setBackground(QColor(158, 197, 220));
    // A form larger than the area keeps its size: the area scrolls, and follows the focus.
    m_client->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_client->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // m_client is the context object, so the connection ends when the area is destroyed. The new
    // focus widget may be null when focus leaves the application.
    connect(qApp, &QApplication::focusChanged, m_client, [](QWidget *, QWidget *now) { mdiShowWidget(now); });
    setCentralWidget(m_client);
    // The first panel stays empty; it only holds the leftmost slot so the declarant text sits in
    // panel 2.
    auto *panel1 = new QLabel(this);
    statusBar()->addWidget(panel1);
    // Stretch 1 gives panel 2 all the width panel 1 does not take.
    statusBar()->addWidget(m_panel2, 1);
    buildMenus();
    setWindowIcon(QIcon(pictures::emblem(32)));
    // The destructor clears mainClient only while it still points to this area.
    mainClient = m_client;
    // When modalClass is created after this window, whoever creates it must call hookModalClass.
    if (modalClass)
        hookModalClass();
    if (!modoSviluppo)
        hookWheel();
}

void MainForm::hookModalClass()
{
    // Both lambdas capture this, so the destructor resets them before modalClass can call into a
    // destroyed window.
    modalClass->abilitaMenu = [this] { abilitaMenu(); };
    modalClass->setDeclarantText = [this](const QString &text) { setDeclarantText(text); };
}

void MainForm::hookWheel()
{
    // An application-wide filter, so eventFilter sees the events of every object, not only this
    // window's.
    qApp->installEventFilter(this);
}

// Wheel turns go to the control that has the focus when it is a grid (a widget with
// an invokable mouseWheel(int)), not to the one under the pointer.
bool MainForm::eventFilter(QObject *watched, QEvent *event)
{
    // Walks up from the focus widget, not from the widget under the pointer, looking for the
    // nearest ancestor with an invokable mouseWheel(int).
    if (event->type() == QEvent::Wheel && watched->isWidgetType()) {
        for (QWidget *w = QApplication::focusWidget(); w; w = w->parentWidget()) {
            if (w->metaObject()->indexOfMethod("mouseWheel(int)") >= 0) {
                // A turn over another top-level window, such as a dialog in front of the grid,
                // gets its normal delivery.
                if (static_cast<QWidget *>(watched)->window() != w->window())
                    break;
                // The vertical angle delta goes to the grid unchanged; one mouse notch is usually
                // 120.
                const int delta = static_cast<QWheelEvent *>(event)->angleDelta().y();
                QMetaObject::invokeMethod(w, "mouseWheel", Q_ARG(int, delta));
                // Consuming the event keeps the widget under the pointer from scrolling as well.
                return true;
            }
            // The search stops at the focus widget's window, so a dialog's focus never reaches a
            // grid in the window behind it.
            if (w->isWindow())
                break;
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

MainForm::~MainForm()
{
    // The callbacks are cleared so modalClass cannot call this window after it is gone.
    if (modalClass) {
        modalClass->abilitaMenu = nullptr;
        modalClass->setDeclarantText = nullptr;
    }
    if (mainClient == m_client)
        mainClient = nullptr;
}

QAction *MainForm::add(QMenu *menu, const QString &name, int index, const QString &caption, int formId,
                       bool onlyIfTrue, const QKeySequence &shortcut)
{
    // A "-" caption makes a separator, which still takes its key so later indexes match their
    // place: "sms(2)" is a separator.
    QAction *a = caption == QLatin1String("-") ? menu->addSeparator() : menu->addAction(caption);
    if (!shortcut.isEmpty())
        a->setShortcut(shortcut);
    // Index -1 keeps the bare name; index 3 gives "sms(3)". Keys are lowercased, so item lookups
    // ignore case. A repeated key replaces the earlier action.
    const QString key = index < 0 ? name : QStringLiteral("%1(%2)").arg(name).arg(index);
    m_items.insert(key.toLower(), a);
    // With formId 0 no handler is connected; the caller connects its own to the returned action.
    if (formId)
        connect(a, &QAction::triggered, this, [this, formId, onlyIfTrue] { openFormItem(formId, onlyIfTrue); });
    return a;
}

void MainForm::buildMenus()
{
    QMenuBar *bar = menuBar();
    // Each menu is stored in m_menus and its menuAction in m_items under the same key.
    // item("mmUtil") therefore enables or disables a whole menu, and item("sms", 3) the submenu
    // placed at that slot.
    auto menuNamed = [this](QMenu *m, const QString &name) {
        m_menus.insert(name.toLower(), m);
        m_items.insert(name.toLower(), m->menuAction());
        return m;
    };

    QMenu *schede = menuNamed(bar->addMenu(QStringLiteral("&Schede")), QStringLiteral("mmSchede"));
    add(schede, "sms", 0, QStringLiteral("&SA1 - Sezione anagrafica"), FormId::SA1, true);
    add(schede, "sms", 1, QStringLiteral("SA-&AUT - Autorizzazioni"), FormId::SA_AUT, true);
    // Separators take indexes 2, 4, 6 and 8, leaving 1, 3, 5 and 7 for SA-AUT and the three
    // submenus that abilitaMenu switches together.
    add(schede, "sms", 2, QStringLiteral("-"), 0, false);
    QMenu *rif = menuNamed(schede->addMenu(QStringLiteral("Comunicazione &rifiuti speciali")), QStringLiteral("sms(3)"));
    add(rif, "smRIF", -1, QStringLiteral("Scheda &RIF - Rifiuti speciali"), FormId::RIF, true);
    add(rif, "smINT", -1, QStringLiteral("Scheda &INT - Intermediazione"), FormId::INT, true);
    add(schede, "sms", 4, QStringLiteral("-"), 0, false);
    QMenu *vfu = menuNamed(schede->addMenu(QStringLiteral("Comunicazione &veicoli fuori uso")), QStringLiteral("sms(5)"));
    add(vfu, "smAUT", -1, QStringLiteral("Scheda &AUT - Autodemolitore"), FormId::AUT, true);
    add(vfu, "smROT", -1, QStringLiteral("Scheda &ROT - Rottamatore"), FormId::ROT, true);
    add(vfu, "smFRA", -1, QStringLiteral("Scheda &FRA - Frantumatore"), FormId::FRA, true);
    add(schede, "sms", 6, QStringLiteral("-"), 0, false);
    QMenu *raee = menuNamed(schede->addMenu(QStringLiteral("Comunicazione RA&EE")), QStringLiteral("sms(7)"));
    add(raee, "smTRA", -1, QStringLiteral("Scheda &TRA - Trattamento"), FormId::TRA, true);
    add(raee, "smCR", -1, QStringLiteral("Scheda &CR - Centri di raccolta"), FormId::CR, true);
    add(schede, "sms", 8, QStringLiteral("-"), 0, false);
    // close() goes through closeEvent, so "Chiudi" asks the same questions as the close box.
    connect(add(schede, "sms", 9, QStringLiteral("&Chiudi"), 0, false), &QAction::triggered, this, &QWidget::close);

    QMenu *util = menuNamed(bar->addMenu(QStringLiteral("&Utilità")), QStringLiteral("mmUtil"));
    // The dialog opens only when confermaCambioForm agrees to leave the current form.
    connect(add(util, "smu", 0, QStringLiteral("&Verifica dati inseriti"), 0, false), &QAction::triggered, this,
            [] {
                if (confermaCambioForm(FormId::Verifica))
                    modalClass->showVerifica(-1, 0, false);
            });
    add(util, "smu", 9, QStringLiteral("-"), 0, false);
    QMenu *exp = menuNamed(util->addMenu(QStringLiteral("&Esportazioni")), QStringLiteral("smu(10)"));
    add(exp, "sme", 0, QStringLiteral("&Lista delle esportazioni effettuate"), FormId::ExpList, true);
    add(exp, "sme", 1, QStringLiteral("-"), 0, false);
    connect(add(exp, "sme", 2, QStringLiteral("&Estrazione delle dichiarazioni"), 0, false), &QAction::triggered,
            this, [] {
                if (confermaCambioForm(FormId::Export))
                    modalClass->showExport();
            });
    QMenu *imp = menuNamed(util->addMenu(QStringLiteral("&Importazioni")), QStringLiteral("smu(11)"));
    // onlyIfTrue false: the form is shown even when cambiaForm returns false.
    add(imp, "smI", 0, QStringLiteral("&Dichiarazioni QUV anno corrente"), FormId::Importa, false);
    add(imp, "smI", 9, QStringLiteral("-"), 0, false);
    add(imp, "smI", 10, QStringLiteral("&Anagrafiche anno precedente"), FormId::ImportAnag, false);
    add(util, "smu", 19, QStringLiteral("-"), 0, false);
    connect(add(util, "smu", 20, QStringLiteral("&Registra utente"), 0, false), &QAction::triggered, this,
            [] {
                if (confermaCambioForm(FormId::Registra))
                    modalClass->showRegistra();
            });
    connect(add(util, "smu", 21, QStringLiteral("&Collega archivi"), 0, false), &QAction::triggered, this,
            [] {
                if (confermaCambioForm(FormId::Connetti))
                    modalClass->showConnect();
            });

    QMenu *print = menuNamed(bar->addMenu(QStringLiteral("Stam&pe")), QStringLiteral("mmPrint"));
    add(print, "smp", 0, QStringLiteral("&Dichiarazione"), FormId::PrnDich, false);
    add(print, "smp", 9, QStringLiteral("-"), 0, false);
    add(print, "smp", 10, QStringLiteral("Elenco dichiarazioni"), FormId::PrnList, false);

    QMenu *info = menuNamed(bar->addMenu(QStringLiteral("&?")), QStringLiteral("mmInfo"));
    connect(add(info, "smh", 0, QStringLiteral("&Help"), 0, false), &QAction::triggered, this, &MainForm::openHelp);
    QAction *search = add(info, "smh", 1, QStringLiteral("&Cerca nell'help..."), 0, false);
    // Hidden but still registered, so item("smh", 1) exists and the action can be made visible
    // later.
    search->setVisible(false);
    connect(search, &QAction::triggered, this, &MainForm::openHelp);
    add(info, "smh", 2, QStringLiteral("-"), 0, false);
    connect(add(info, "smh", 3, QStringLiteral("&Informazioni su..."), 0, false), &QAction::triggered, this,
            [] { showForm(FormId::InfoForm); });

    QMenu *dev = menuNamed(bar->addMenu(QStringLiteral("Sviluppo")), QStringLiteral("mmSviluppo"));
    // Items 0 to 7 of the development menu open the schede with F2 to F9 and no modifier.
    const struct { const char *caption; int formId; Qt::Key key; Qt::KeyboardModifiers mods; } devItems[] = {
        {"SezAnag", FormId::SA1, Qt::Key_F2, {}}, {"Scheda RIF", FormId::RIF, Qt::Key_F3, {}},
        {"Scheda INT", FormId::INT, Qt::Key_F4, {}}, {"Scheda AUT", FormId::AUT, Qt::Key_F5, {}},
        {"Scheda ROT", FormId::ROT, Qt::Key_F6, {}}, {"Scheda FRA", FormId::FRA, Qt::Key_F7, {}},
        {"Scheda TRA", FormId::TRA, Qt::Key_F8, {}}, {"Scheda CR", FormId::CR, Qt::Key_F9, {}},
    };
    int i = 0;
    for (const auto &d : devItems) {
        add(dev, "smSviluppo", i++, QString::fromUtf8(d.caption), d.formId, true, QKeySequence(d.key | d.mods));
    }
    QAction *verifica = add(dev, "smSviluppo", 8, QStringLiteral("Verifica"), 0, false, QKeySequence(Qt::Key_F11));
    // These actions forward to the Utilità items and so take the same confirmation path.
    // item("smu", 0) and item("sme", 2) must already exist, so this block has to follow their
    // construction.
    connect(verifica, &QAction::triggered, item("smu", 0), &QAction::trigger);
    QAction *esporta = add(dev, "smSviluppo", 9, QStringLiteral("Esporta"), 0, false, QKeySequence(Qt::Key_F12));
    connect(esporta, &QAction::triggered, item("sme", 2), &QAction::trigger);
    add(dev, "smSviluppo", 10, QStringLiteral("Importa"), FormId::Importa, false, QKeySequence(Qt::CTRL | Qt::Key_F1));
    // The development menu is built in every mode but shown only when modoSviluppo is set.
    dev->menuAction()->setVisible(modoSviluppo);
}

void MainForm::openFormItem(int formId, bool onlyIfTrue)
{
    // When confermaCambioForm refuses, nothing changes.
    if (!confermaCambioForm(formId))
        return;
    const bool go = cambiaForm(formId);
    // onlyIfTrue items open only when cambiaForm succeeds; the others open whatever it returns.
    if (go || !onlyIfTrue)
        showForm(formId);
}

void MainForm::openHelp()
{
    // Without quvClass the name is empty, the check below fails and the warning shows an empty
    // name.
    const QString file = quvClass ? quvClass->HelpFile() : QString();
    if (!QFileInfo::exists(file)) {
        showMessage(QStringLiteral("Attenzione, file di help non trovato: ") + file, ui::MbOk | ui::MbIconWarning);
        return;
    }
    mostraDocumento(file);
}

QAction *MainForm::item(const QString &name, int index) const
{
    const QString key = index < 0 ? name : QStringLiteral("%1(%2)").arg(name).arg(index);
    return m_items.value(key.toLower());
}

QMenu *MainForm::menu(const QString &name) const
{
    return m_menus.value(name.toLower());
}

void MainForm::setDeclarantText(const QString &text)
{
    m_panel2->setText(text);
}

QString MainForm::declarantText() const
{
    return m_panel2->text();
}

void MainForm::abilitaMenu()
{
    bool declaration = false;
    // A registered user is a non-empty quvClass->Utente.
    if (quvClass && !quvClass->Utente.isEmpty()) {
        // The previous-year import needs dbClass and its old-registry link.
        item("smI", 10)->setEnabled(dbClass && dbClass->oldAnagLinked);
        // A declaration is open when Sa1ID is positive.
        declaration = quvClass->Sa1ID > 0;
    } else {
        // Without a user, Utilità, Stampe and SA1 are disabled. This branch never enables them
        // again.
        item("mmUtil")->setEnabled(false);
        item("mmPrint")->setEnabled(false);
        item("sms", 0)->setEnabled(false);
    }
    // SA-AUT and the three submenus follow the declaration, so without a user they are always
    // disabled.
    for (int i : {1, 3, 5, 7})
        item("sms", i)->setEnabled(declaration);
}

void MainForm::bringToFront()
{
    // A minimized window comes back maximized, not at its normal size.
    if (isMinimized())
        showMaximized();
    raise();
    activateWindow();
    emit raisedByAnotherInstance();
}

void MainForm::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::WindowStateChange) {
        const Qt::WindowStates s = windowState();
        // Only a visible window that has just reached the normal state is handled.
        if (!(s & (Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen)) && isVisible()) {
            auto *e = static_cast<QWindowStateChangeEvent *>(event);
            // Leaving the maximized or minimized state for normal queues showMaximized. It runs
            // after the current state change completes, so the window does not stay at normal
            // size.
            if (e->oldState() & (Qt::WindowMaximized | Qt::WindowMinimized))
                QMetaObject::invokeMethod(this, &QWidget::showMaximized, Qt::QueuedConnection);
        }
    }
    QMainWindow::changeEvent(event);
}

void MainForm::closeEvent(QCloseEvent *event)
{
    // The user's close (close box, "Chiudi") asks each changed form's question and
    // may be cancelled; the end of the session closes without a question.
    if (!qApp->isSavingSession() && !confermaChiusura()) {
        // Ignoring the event keeps the window and its forms open.
        event->ignore();
        return;
    }
    // The forms are unloaded before the window accepts its close.
    unloadAllForms(4);
    event->accept();
}
