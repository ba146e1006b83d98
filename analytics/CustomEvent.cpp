/*
 * Keeps each value as given; clone makes a shared heap copy with the same values, QObject being
 * uncopyable.
 */
#include "analytics/CustomEvent.h"

CustomEvent::CustomEvent(const QString &path, const QString &category, const QString &action,
                         const QString &name, int value, const QString &uid, qint64 cdt)
    : m_path(path)
    , m_category(category)
    , m_action(action)
    , m_name(name)
    , m_value(value)
    , m_cdt(cdt)
    , m_uid(uid)
{ }

std::shared_ptr<CustomEvent> CustomEvent::clone() const
{
    // uid precedes cdt here, as in the constructor's parameter list.
    return std::make_shared<CustomEvent>(m_path, m_category, m_action, m_name, m_value, m_uid,
                                         m_cdt);
}
