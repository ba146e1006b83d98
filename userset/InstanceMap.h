#pragma once

#include "core/Logger.h"

#include <QMap>
#include <QString>

// The process-wide id-to-object map of one tree class, so controllers can find elements by
// id. Clones are never registered. GUI thread only.
template<typename T> class InstanceMap
{
public:
    InstanceMap() = delete;

    static void insert(const QString &id, T *object) { map().insert(id, object); }

    // Only the entry that still points at this object goes, so a stale object can never
    // unregister a live one with the same id.
    static void remove(const QString &id, const T *object)
    {
        const auto it = map().find(id);
        if (it != map().end() && it.value() == object)
            map().erase(it);
    }

    static T *find(const QString &id, const char *className)
    {
        const auto it = map().constFind(id);
        if (it == map().constEnd())
            Logger::warn(QStringLiteral("%1 Id %2 not found in the InstanceMap")
                             .arg(QLatin1String(className), id));
        else if (it.value())
            return it.value();
        Logger::warn(QStringLiteral("Unknown %1 Id %2").arg(QLatin1String(className), id));
        return nullptr;
    }

    static bool contains(const QString &id) { return map().contains(id); }
    static QList<T *> all() { return map().values(); }

private:
    static QMap<QString, T *> &map()
    {
        static QMap<QString, T *> instances;
        return instances;
    }
};
