#pragma once

#include <QMainWindow>

class QAction;
class QMenu;
class QLabel;
class QMdiArea;

// The program's frame: menus, status bar and the client area where the working
// forms and the home screen live, each in its sub-window (FormWindow).
class MainForm : public QMainWindow
{
    Q_OBJECT
public:
    explicit MainForm(QWidget *parent = nullptr);
    ~MainForm() override;

    QMdiArea *clientArea() const { return m_client; }

    // Enables the menus by the program's state.
    void abilitaMenu();
    // Panel 2 of the status bar: the current declarant and local unit.
    void setDeclarantText(const QString &text);
    QString declarantText() const;
    // Hands modalClass the hooks through which the forms reach this window: done on
    // construction when modalClass exists, else by whoever creates it later.
    void hookModalClass();

    // Menu items by the names the handlers use (sms(0), smI(10), mmUtil...).
    QAction *item(const QString &name, int index = -1) const;
    QMenu *menu(const QString &name) const;

signals:
    // A second start of the program asked this one to come to the front.
    void raisedByAnotherInstance();

public slots:
    void bringToFront();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void changeEvent(QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void buildMenus();
    QAction *add(QMenu *menu, const QString &name, int index, const QString &caption, int formId,
                 bool onlyIfTrue, const QKeySequence &shortcut = QKeySequence());
    void openFormItem(int formId, bool onlyIfTrue);
    void openHelp();
    void hookWheel();

    QMdiArea *m_client;
    QLabel *m_panel2;
    QHash<QString, QAction *> m_items;
    QHash<QString, QMenu *> m_menus;
};

// The one main window, from start-up to shutdown.
extern MainForm *mainForm;
