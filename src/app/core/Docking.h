#pragma once

#include <QString>
#include <QVariant>

#include <functional>

class QWidget;

// Forms docked below a card: the module forms and the card's two docked lists.
//
// Codes (the values of moduloAperto):
//   1-5    RIF modules RT, DR, TE, MG, RE        11, 12  INT modules UO, UD
//   21-24  vehicle modules RT, DR, TE, MG        31-34   WEEE modules RT, DR, TE, MG
//   80, 81 list of the RIF / INT cards            90, 91  waste-code tree (RIF / INT card)
// Each form's library registers a factory for its codes at start-up (registerDocked);
// a code without a factory opens nothing.
//
// A card derives from DockHost besides QWidget and, to open a form below itself:
//     collapse to its header; moduloAperto = code;    (the WEEE cards set it for 90 only)
//     if (QWidget *f = openDocked({code, ...}))      // nullptr: nothing opened, expand again
//         enableForm(this, false);
// When the docked form is gone the helper enables the card again, sets moduloAperto
// to 0 for a module (a list leaves it for the card to read its result) and calls
// the card's resume() queued after the unload, but never while cambiaForm is closing
// every form (chiusuraForm 2). The card expands and reads the list's result there.
//
// A docked form calls dock(this, kind) when it loads (in its constructor, before it
// lays itself out). It joins the loaded forms after its card, gets its sub-window
// (fixed border, not movable) and is placed below the card: left 0, top the card's
// top plus height, the client area's width and the rest of its height (its room). A
// module keeps its design size and its card's width where the room is smaller: the
// client area scrolls then (FormWindow::fillClient). openDocked()
// docks a form whose constructor did not, then shows it. A module reads the card's
// key (quvClass.RifID, IntID, idSchedaPadre) in its constructor.
//
// A list registers a factory that fills it from the request:
//     registerDocked(80, [](QWidget *parent, const DockRequest &r) {
//         auto *l = new listRif(parent);                  // dock(this, DockKind::List)
//         l->Visualizza(r.caption, r.key, r.sql, r.params);
//         return l;
//     });

enum class DockKind { Module, List };

// What a card hands to the form it opens. Modules ignore everything but the code.
struct DockRequest
{
    int code = 0;
    QString caption;    // list of cards: "Lista delle schede RIF inserite", ...
    int key = 0;        // list of cards: key of the card shown
    QString sql;        // list of cards: the card's list query, with "?" for
    QVariantList params; //   the values bound in order (the declaration's key)
    QString codRifiuto; // tree: the code in the card's code box
};

// The card side of the hand-over.
class DockHost
{
public:
    virtual ~DockHost() = default;
    // The card's activation once the form docked below it is gone.
    virtual void resume() = 0;
};

using DockFactory = std::function<QWidget *(QWidget *parent, const DockRequest &request)>;
void registerDocked(int code, DockFactory factory);
// For module forms, which need nothing but their parent.
void registerDocked(int code, std::function<QWidget *(QWidget *parent)> factory);
void unregisterDocked(int code);
void unregisterAllDocked();
bool hasDocked(int code);
// 80, 81, 90 and 91 are lists, every other code a module.
DockKind dockKindOf(int code);

// Makes, docks and shows the form of request.code below the form loaded last (the
// card). Null when no factory exists or it made nothing.
QWidget *openDocked(const DockRequest &request);

// The form loaded just before `form` (FormSwitch's list of loaded forms); for a form
// not loaded yet, the form loaded last. Null when there is none.
QWidget *formLoadedBefore(const QWidget *form);

// Docks `form` below the form loaded just before it; returns that form (the card),
// nullptr when there is none. Docking a form twice changes nothing.
QWidget *dock(QWidget *form, DockKind kind);
// The card a docked form was docked below, nullptr for any other form.
QWidget *dockCaller(const QWidget *form);
// The height in pixels left below the card when `form` was docked (0 for a form not
// docked): what a module lays itself out for, also when it is kept higher.
int dockedRoom(const QWidget *form);
bool isDocked(const QWidget *form);

// Enables or disables a form together with its frame (caption buttons included).
void enableForm(QWidget *form, bool enabled);
