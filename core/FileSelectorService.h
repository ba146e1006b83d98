#pragma once

#include <QDir>
#include <QObject>
#include <QString>

#include <functional>

// Opens the platform's file dialogs for QML and remembers where the user last was.
class FileSelectorService : public QObject
{
    Q_OBJECT

public:
    enum class DialogKind { Folder, OpenFile };
    // Shows a dialog and returns the chosen path, "" when cancelled.
    using Chooser = std::function<QString(DialogKind kind, const QString &caption,
                                          const QString &startFolder, const QString &filter)>;

    explicit FileSelectorService(QObject *parent = nullptr);

    Q_INVOKABLE QString getExistingDirectory(const QString &caption);
    Q_INVOKABLE QString getExistingFile(const QString &caption);
    Q_INVOKABLE QString getEsbFile(const QString &caption);
    Q_INVOKABLE QString getChronoFiles(const QString &caption);
    Q_INVOKABLE QString getDirectory(const QString &caption);

    // Replaces the platform dialogs; for tests.
    void setChooser(Chooser chooser) { m_chooser = std::move(chooser); }

private:
    QString m_lastFolder;
    QString m_lastUpdateFileFolder;
    QDir m_chronoFolder;
    QDir m_directoryFolder;
    Chooser m_chooser;
};
