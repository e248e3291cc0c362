#pragma once

#include <QWidget>

class QLabel;

// The home screen, shown in the main window while no working form is open.
class Logo : public QWidget
{
    Q_OBJECT
public:
    explicit Logo(QWidget *parent = nullptr);

    QLabel *labUser() const { return m_labUser; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QLabel *m_labUser;
};

// The home screen now showing, if any.
Logo *currentLogo();

// "QUV 2013" three times, shifted, as a shaded title.
void addShadedTitle(QWidget *form, int x, int y);
// The law reference the declaration rests on.
QString lawReference();
