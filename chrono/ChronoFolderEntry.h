#pragma once

#include <QObject>
#include <QString>

// One chronicle file of the folder list, with the name of its generator folder.
class ChronoFolderEntry : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString fileName READ fileName CONSTANT)
    Q_PROPERTY(QString fileSuffix READ fileSuffix CONSTANT)
    Q_PROPERTY(QString parentFolderName READ parentFolderName CONSTANT)
    Q_PROPERTY(QString absoluteFilePath READ absoluteFilePath CONSTANT)

public:
    ChronoFolderEntry(const QString &absoluteFilePath, QObject *parent);

    // The name up to its first ".".
    QString fileName() const { return m_fileName; }
    // The name after its first ".".
    QString fileSuffix() const { return m_fileSuffix; }
    // The second-to-last part of the path; "root" for a path of fewer than two parts.
    QString parentFolderName() const { return m_parentFolderName; }
    QString absoluteFilePath() const { return m_absoluteFilePath; }

private:
    QString m_fileName;
    QString m_fileSuffix;
    QString m_parentFolderName;
    QString m_absoluteFilePath;
};
