#pragma once

#include <QString>
#include <QStringList>

// Instrument names may carry the registered sign after their protected brand part. These
// are the shared rules for it, used by the name service, the list models and the user-set
// files alike.
class RegisteredSign
{
public:
    RegisteredSign() = delete;

    static constexpr QChar Sign = QChar(0x00AE);

    static bool containedIn(const QString &name);
    // The first part, followed by the second when there is one and it is not empty.
    static QString removeFrom(const QString &name);
    // Split at every sign, empty parts kept.
    static QStringList split(const QString &name);
};
