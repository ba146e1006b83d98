/*
 * Keeps each value as given; clone builds a shared heap copy, since a QObject cannot be copied.
 */
#include "analytics/CustomVisit.h"

CustomVisit::CustomVisit(const QString &path, const QString &action, const QString &uid, qint64 cdt)
    : m_path(path)
    , m_action(action)
    , m_cdt(cdt)
    , m_uid(uid)
{ }

std::shared_ptr<CustomVisit> CustomVisit::clone() const
{
    return std::make_shared<CustomVisit>(m_path, m_action, m_uid, m_cdt);
}
