/*
 * Static helpers that detect the sign, split names at it and strip it, so every caller follows one
 * rule.
 */
#include "core/RegisteredSign.h"

bool RegisteredSign::containedIn(const QString &name)
{
    return name.contains(Sign);
}

QString RegisteredSign::removeFrom(const QString &name)
{
    if (!containedIn(name))
        return name;
    const QStringList parts = split(name);
    // value(0) yields an empty string rather than failing on an empty list; any parts after the
    // second are dropped.
    QString result = parts.value(0);
    if (parts.size() > 1)
        result += parts.at(1);
    return result;
}

QStringList RegisteredSign::split(const QString &name)
{
    return name.split(Sign, Qt::KeepEmptyParts);
}
