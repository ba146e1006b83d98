#pragma once

#include "analytics/CustomEvent.h"
#include "analytics/CustomVisit.h"

#include <QObject>
#include <QString>
#include <QVector>

#include <memory>
#include <variant>

// The visits and events whose delivery failed, kept in "UnsentAnalytics.xml" until a
// retry gets them through. Holds at most a bounded number; the oldest make room.
class AnalyticsStorageService : public QObject
{
    Q_OBJECT

public:
    using Entry = std::variant<std::shared_ptr<CustomVisit>, std::shared_ptr<CustomEvent>>;

    static constexpr int DefaultMaximumEntries = 500;

    // file empty means "UnsentAnalytics.xml" in the application folder. Restores at once.
    explicit AnalyticsStorageService(QObject *parent = nullptr, const QString &file = QString());

    bool restoreStateFromXml();
    bool writeCurrentStateToXmlFile() const;

    void appendVisit(std::shared_ptr<CustomVisit> visit);
    void appendEvent(std::shared_ptr<CustomEvent> event);
    void removeVisit(const CustomVisit *visit);
    void removeEvent(const CustomEvent *event);
    QVector<Entry> getAllEntries() const;

    const QVector<std::shared_ptr<CustomVisit>> &visits() const { return m_visits; }
    const QVector<std::shared_ptr<CustomEvent>> &events() const { return m_events; }
    QString fileName() const { return m_file; }

    void setMaximumEntries(int maximum);

private:
    void dropOldest();

    QVector<std::shared_ptr<CustomVisit>> m_visits;
    QVector<std::shared_ptr<CustomEvent>> m_events;
    QString m_file;
    int m_maximumEntries = DefaultMaximumEntries;
};
