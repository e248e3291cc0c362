#pragma once

#include <QtGlobal>

class QWidget;

// The card side of the module frame, for the vehicle and the WEEE cards: the card
// collapses to its title strip, hands its key and code list over and opens the
// module form below itself; activated again, it takes back the client height.
class ModuleHandOver
{
public:
    // `altezzaRidotta` in twips.
    ModuleHandOver(QWidget *card, int altezzaRidotta) : m_card(card), m_altezzaRidotta(altezzaRidotta) {}

    // Opens the docked module form `code` for the card of key `idScheda` and code list
    // `tipoScheda`; `modulo` goes into moduloAperto first unless it is 0 (the WEEE
    // cards set none). A request while an opening is under way (a click waiting in the
    // queue when the card pumps events) is dropped, and so is a code without a form:
    // false, the card stays as it was.
    bool apri(int code, qint64 idScheda, int tipoScheda, int modulo);
    // True while the card has its collapsed height.
    bool ridotta() const;
    // The card activated again: the client height, when it was collapsed; true then.
    bool ripristina();

private:
    QWidget *m_card;
    int m_altezzaRidotta;
    bool m_opening = false;
};
