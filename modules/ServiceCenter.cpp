/*
 * Keeps a process-wide registry of service centres under generated ids, so that a centre can be
 * found again from its id text. Picks a centre's translation for a language, with English as the
 * fallback.
 */
#include "modules/ServiceCenter.h"

#include "core/Logger.h"

#include <QHash>

namespace {

QHash<QString, ServiceCenter *> &instanceMap()
{
    static QHash<QString, ServiceCenter *> map;
    return map;
}

// Starts at 1, so the first centre built gets the id "1".
int nextId()
{
    static int counter = 0;
    return ++counter;
}

} // namespace

ServiceCenter::ServiceCenter()
    : m_id(QString::number(nextId()))
{
    instanceMap().insert(m_id, this);
}

ServiceCenter::~ServiceCenter()
{
    instanceMap().remove(m_id);
    qDeleteAll(m_translations);
}

ServiceCenter *ServiceCenter::findById(const QString &id)
{
    // An unknown id logs two warnings and yields null.
    ServiceCenter *centre = instanceMap().value(id, nullptr);
    if (!centre) {
        Logger::warn(QStringLiteral("ServiceCenter Id %1 not found in the InstanceMap").arg(id));
        Logger::warn(QStringLiteral("Unknown ServiceCenter Id %1").arg(id));
    }
    return centre;
}

const SCTranslation *ServiceCenter::translation(const QString &languageCode) const
{
    // Example: "de" without a German entry falls through to the "en" entry; "en" itself skips
    // straight to that second loop.
    if (languageCode != QLatin1String("en")) {
        for (const SCTranslation *t : m_translations) {
            if (t->translationLanguage == languageCode)
                return t;
        }
    }
    for (const SCTranslation *t : m_translations) {
        if (t->translationLanguage == QLatin1String("en"))
            return t;
    }
    return nullptr;
}
