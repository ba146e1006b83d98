#pragma once

#include <QObject>
#include <QString>

// Splits an instrument name at the registered sign into the protected brand part (before
// the sign, not editable) and the unprotected part (after it), and joins them again.
class ProtectedNameService : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString name READ getName WRITE setName NOTIFY nameChanged)
    Q_PROPERTY(
        QString unprotectedPart READ getUnprotectedPart WRITE setUnprotectedPart NOTIFY nameChanged)
    Q_PROPERTY(bool isProtected READ isProtected CONSTANT)
    Q_PROPERTY(QString displayName READ displayName CONSTANT)
    Q_PROPERTY(QString protectedPart READ getProtectedPart CONSTANT)

public:
    static const QChar RegisteredSign;

    explicit ProtectedNameService(QObject *parent = nullptr);
    explicit ProtectedNameService(const QString &name, QObject *parent = nullptr);

    QString getName() const;
    void setName(const QString &name);
    QString getUnprotectedPart() const { return m_unprotectedPart; }
    void setUnprotectedPart(const QString &text);
    QString getProtectedPart() const { return m_protectedPart; }
    bool isProtected() const { return !m_protectedPart.isEmpty(); }
    QString displayName() const;

    static bool containsRegisteredSign(const QString &name);
    static QString removeRegisteredSign(const QString &name);

signals:
    void nameChanged(const QString &newName);

private:
    QString m_protectedPart;
    QString m_unprotectedPart;
};
