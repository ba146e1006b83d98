/*
 * Keeps a name as a protected part and an unprotected part, split at the registered sign. setName
 * splits the name, getName joins the parts with the sign and displayName joins them without it.
 * Both setters emit nameChanged, which also serves as the notifier of the unprotectedPart
 * property.
 */
#include "core/ProtectedNameService.h"

#include <QStringList>

const QChar ProtectedNameService::RegisteredSign(0x00AE);

ProtectedNameService::ProtectedNameService(QObject *parent)
    : QObject(parent)
{ }

ProtectedNameService::ProtectedNameService(const QString &name, QObject *parent)
    : QObject(parent)
{
    setName(name);
}

QString ProtectedNameService::getName() const
{
    // With no protected part the sign is left out, so "abc" round-trips without gaining one.
    if (m_protectedPart.isEmpty())
        return m_unprotectedPart;
    return m_protectedPart + RegisteredSign + m_unprotectedPart;
}

void ProtectedNameService::setName(const QString &name)
{
    if (!containsRegisteredSign(name)) {
        m_protectedPart.clear();
        m_unprotectedPart = name;
    } else {
        const QStringList parts = name.split(RegisteredSign);
        // With exactly one sign, "Brand®Model" gives "Brand" and "Model"; a leading sign gives an
        // empty protected part, which getName then drops.
        if (parts.size() == 2) {
            m_protectedPart = parts.at(0);
            m_unprotectedPart = parts.at(1);
        } else {
            // Two or more signs clear both parts, yet nameChanged still carries the name that was
            // passed in.
            m_protectedPart.clear();
            m_unprotectedPart.clear();
        }
    }
    emit nameChanged(name);
}

void ProtectedNameService::setUnprotectedPart(const QString &text)
{
    // Signs typed into the editable part are stripped, so the joined name keeps at most one.
    m_unprotectedPart = QString(text).remove(RegisteredSign);
    emit nameChanged(getName());
}

QString ProtectedNameService::displayName() const
{
    return m_protectedPart.isEmpty() ? m_unprotectedPart : m_protectedPart + m_unprotectedPart;
}

bool ProtectedNameService::containsRegisteredSign(const QString &name)
{
    return name.contains(RegisteredSign);
}

QString ProtectedNameService::removeRegisteredSign(const QString &name)
{
    if (!containsRegisteredSign(name))
        return name;
    const QStringList parts = name.split(RegisteredSign);
    QString result = parts.at(0);
    // Text after a second sign is dropped: "A®B®C" becomes "AB".
    if (parts.size() > 1)
        result += parts.at(1);
    return result;
}
