/*
 * One reported action: page path, event category, action, name and integer value, with a time in
 * seconds since the epoch, 0 meaning now, and a visitor id, empty meaning the tracker's own. Only
 * time and id can change, as the failure path stamps them on a stored copy.
 */
#pragma once

#include <QObject>
#include <QString>

#include <memory>

// One user action to report, in the categories of the analytics service.
class CustomEvent : public QObject
{
    Q_OBJECT

public:
    CustomEvent(const QString &path, const QString &category, const QString &action,
                const QString &name, int value, const QString &uid, qint64 cdt);

    QString path() const { return m_path; }
    QString category() const { return m_category; }
    QString action() const { return m_action; }
    QString name() const { return m_name; }
    int value() const { return m_value; }
    qint64 cdt() const { return m_cdt; }
    QString uid() const { return m_uid; }
    void setCdt(qint64 cdt) { m_cdt = cdt; }
    void setUid(const QString &uid) { m_uid = uid; }

    std::shared_ptr<CustomEvent> clone() const;

private:
    QString m_path;
    QString m_category;
    QString m_action;
    QString m_name;
    int m_value;
    qint64 m_cdt;
    QString m_uid;
};
