#pragma once

#include <QString>
#include <QStringList>

// The first of wanted, wanted2, wanted3, ... that none of the taken names is (exact,
// case-sensitive).
inline QString firstFreeName(const QString &wanted, const QStringList &taken)
{
    QString candidate = wanted;
    for (int suffix = 2; taken.contains(candidate); ++suffix)
        candidate = wanted + QString::number(suffix);
    return candidate;
}
