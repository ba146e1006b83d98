#pragma once

#include <QObject>
#include <QString>

#include <memory>

// One page visit to report: the page name as path, an action name, the time in seconds
// since the epoch (0 means now) and a visitor id (empty means the tracker's own).
class CustomVisit : public QObject
{
    Q_OBJECT

public:
    CustomVisit(const QString &path, const QString &action, const QString &uid, qint64 cdt);

    QString path() const { return m_path; }
    QString action() const { return m_action; }
    qint64 cdt() const { return m_cdt; }
    QString uid() const { return m_uid; }
    void setCdt(qint64 cdt) { m_cdt = cdt; }
    void setUid(const QString &uid) { m_uid = uid; }

    std::shared_ptr<CustomVisit> clone() const;

private:
    QString m_path;
    QString m_action;
    qint64 m_cdt;
    QString m_uid;
};
