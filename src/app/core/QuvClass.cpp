/*
 * Holds the program's folder, its year-named ini and help files, and reads and writes settings in
 * that ini file. When a database was opened, the destructor stores Sa1ID, RifID and IntID in the
 * Quv section.
 */
#include "app/core/QuvClass.h"

#include "app/core/Notices.h"
#include "platform/ini/IniFile.h"
#include "platform/ui/MessageStyle.h"

QuvClass *quvClass = nullptr;

namespace {

QString withSlash(const QString &folder)
{
    return folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
}

} // namespace

QuvClass::QuvClass(const QString &programFolder)
    : m_dataRilascio(QStringLiteral("08/02/2013"))
    , m_path(withSlash(programFolder))
{
    // m_path is already set by the initialiser list, so the ini file name built from it is ready;
    // the caption falls back to "Quv" followed by the year.
    m_caption = getIniFile(QStringLiteral("Quv"), QStringLiteral("Box"),
                           QStringLiteral("Quv %1").arg(m_annoElaborazione));
    m_helpFile = m_path + QStringLiteral("Quv%1.chm").arg(m_annoElaborazione);
}

QuvClass::~QuvClass()
{
    if (!databaseOpened)
        return;
    // Written only when a database was opened, so a run that never opened one leaves the ids saved
    // before unchanged.
    writeIniFile(QStringLiteral("Quv"), QStringLiteral("Sa1ID"), QString::number(Sa1ID));
    writeIniFile(QStringLiteral("Quv"), QStringLiteral("RifID"), QString::number(RifID));
    writeIniFile(QStringLiteral("Quv"), QStringLiteral("IntID"), QString::number(IntID));
}

QString QuvClass::programFolder(bool modoSviluppo, const QString &executableFolder,
                                const QString &homeFolder)
{
    if (modoSviluppo)
        return withSlash(homeFolder) + QStringLiteral("Quv2013/");
    return withSlash(executableFolder);
}

QString QuvClass::iniFileName() const
{
    return m_path + QStringLiteral("quv%1.ini").arg(m_annoElaborazione);
}

QString QuvClass::getIniFile(const QString &sezione, const QString &chiave, const QString &defValue) const
{
    return ini::readString(iniFileName(), sezione, chiave, defValue);
}

int QuvClass::getIniInt(const QString &sezione, const QString &chiave) const
{
    return ini::readInt(iniFileName(), sezione, chiave, 0);
}

void QuvClass::writeIniFile(const QString &sezione, const QString &chiave, const QString &valore) const
{
    QString error;
    // Only the first failure is shown; later failing writes return quietly because
    // m_iniFailureShown stays set, changed here even in a const method.
    if (ini::writeString(iniFileName(), sezione, chiave, valore, nullptr, &error) || m_iniFailureShown)
        return;
    m_iniFailureShown = true;
    // Sent through notice::message, so under a Hold this OK box is queued like the others.
    notice::message(error + QStringLiteral("\nLe impostazioni del programma, come il database collegato, "
                                           "non saranno ricordate al prossimo avvio."),
                    ui::MbOk | ui::MbIconWarning);
}
