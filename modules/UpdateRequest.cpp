/*
 * Gives every UpdateRequest a unique id from a counter and registers it in a process-wide map
 * until destruction, so find resolves an id to the live object or to null.
 */
#include "modules/UpdateRequest.h"

#include "core/Logger.h"

#include <QHash>

namespace {

// GUI thread only, like every user of the history.
QHash<QString, UpdateRequest *> &instances()
{
    static QHash<QString, UpdateRequest *> map;
    return map;
}

QString nextId()
{
    static quint64 counter = 0;
    // Pre-increment, so the first id is 1; ids are not reused within a process.
    return QString::number(++counter);
}

} // namespace

UpdateRequest::UpdateRequest()
    : m_id(nextId())
{
    instances().insert(m_id, this);
}

UpdateRequest::~UpdateRequest()
{
    instances().remove(m_id);
}

UpdateRequest *UpdateRequest::find(const QString &id)
{
    UpdateRequest *found = instances().value(id, nullptr);
    if (!found) {
        Logger::warn(QStringLiteral("UpdateRequest Id %1 not found in the InstanceMap").arg(id));
        Logger::warn(QStringLiteral("Unknown UpdateRequest Id %1").arg(id));
    }
    return found;
}
