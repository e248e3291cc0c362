#pragma once

#include <QObject>
#include <QString>
#include <memory>

class QLocalServer;
class QLockFile;

// One running program per program folder. The first instance holds a lock and
// listens; a later one asks it to come to the front and ends.
class SingleInstance : public QObject
{
    Q_OBJECT
public:
    explicit SingleInstance(const QString &programFolder, QObject *parent = nullptr);
    ~SingleInstance() override;

    // The key of a program folder, short enough for a local socket name.
    static QString keyFor(const QString &programFolder);

    // True when this is the only instance (it then listens for later ones), or when
    // the check cannot be made.
    bool claim();
    // Asks the running instance to raise its window; true when it answered.
    bool activateRunning();

signals:
    void activationRequested();

private:
    QString m_key;
    std::unique_ptr<QLockFile> m_lock;
    QLocalServer *m_server = nullptr;
};
