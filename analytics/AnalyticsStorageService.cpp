/*
 * Holds the failed visits and events in two lists, filled from the XML file when constructed and
 * written back whole only when a caller asks. Every append and every change of the limit trims the
 * lists to the maximum, dropping from whichever list's first entry is older. Removal matches the
 * exact stored object, so callers pass pointers taken from the entries they got.
 */
#include "analytics/AnalyticsStorageService.h"

#include "core/FileSystem.h"
#include "core/Logger.h"
#include "core/SafeFile.h"

#include <QDomDocument>
#include <QFile>
#include <QFileInfo>

namespace {

QString defaultFile()
{
    // A slash is added only when the folder lacks one, so the name never doubles it.
    QString folder = FileSystem::getAppFolderPath();
    if (!folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    return folder + QStringLiteral("UnsentAnalytics.xml");
}

QString text(const QDomElement &element, const char *name)
{
    // A missing attribute gives an empty string, so a missing Cdt or Value reads as 0.
    return element.attribute(QLatin1String(name));
}

} // namespace

AnalyticsStorageService::AnalyticsStorageService(QObject *parent, const QString &file)
    : QObject(parent)
    , m_file(file.isEmpty() ? defaultFile() : file)
{
    restoreStateFromXml();
}

bool AnalyticsStorageService::restoreStateFromXml()
{
    QFile file;
    QString reason;
    if (!SafeFile::openRegular(m_file, file, &reason)) {
        // Only something standing at the path is worth a warning; a first run with no file returns
        // false silently.
        if (QFileInfo(m_file).exists() || QFileInfo(m_file).isSymLink()) {
            Logger::warn(QStringLiteral("AnalyticsStorageService::restoreStateFromXml")
                         + QStringLiteral(" : Unable to open the xml-file ") + reason);
        }
        return false;
    }
    QDomDocument document;
    // Unparsable text returns false with no warning and leaves the lists as they were.
    if (!document.setContent(&file))
        return false;
    const QDomElement root = document.firstChildElement(QStringLiteral("UnsentEntries"));
    // A missing root or group gives a null element, whose child lookups are null too, so that loop
    // runs zero times.
    const QDomElement visits = root.firstChildElement(QStringLiteral("Visits"));
    for (QDomElement e = visits.firstChildElement(QStringLiteral("Visit")); !e.isNull();
         e = e.nextSiblingElement(QStringLiteral("Visit"))) {
        // Restored entries go after any already held, and each append trims to the current limit,
        // the default during construction.
        appendVisit(std::make_shared<CustomVisit>(text(e, "Path"), text(e, "Action"),
                                                  text(e, "Uid"), text(e, "Cdt").toLongLong()));
    }
    const QDomElement events = root.firstChildElement(QStringLiteral("Events"));
    for (QDomElement e = events.firstChildElement(QStringLiteral("Event")); !e.isNull();
         e = e.nextSiblingElement(QStringLiteral("Event"))) {
        appendEvent(std::make_shared<CustomEvent>(
            text(e, "Path"), text(e, "Category"), text(e, "Action"), text(e, "Name"),
            text(e, "Value").toInt(), text(e, "Uid"), text(e, "Cdt").toLongLong()));
    }
    return true;
}

bool AnalyticsStorageService::writeCurrentStateToXmlFile() const
{
    QDomDocument document;
    document.appendChild(document.createProcessingInstruction(
        QStringLiteral("xml"), QStringLiteral("version=\"1.0\" encoding=\"utf-8\"")));
    QDomElement root = document.createElement(QStringLiteral("UnsentEntries"));
    document.appendChild(root);
    // An empty group is left out, so an empty store writes just the root element.
    if (!m_visits.isEmpty()) {
        QDomElement visits = document.createElement(QStringLiteral("Visits"));
        for (const auto &visit : m_visits) {
            QDomElement e = document.createElement(QStringLiteral("Visit"));
            e.setAttribute(QStringLiteral("Path"), visit->path());
            e.setAttribute(QStringLiteral("Action"), visit->action());
            e.setAttribute(QStringLiteral("Cdt"), QString::number(visit->cdt()));
            e.setAttribute(QStringLiteral("Uid"), visit->uid());
            visits.appendChild(e);
        }
        root.appendChild(visits);
    }
    if (!m_events.isEmpty()) {
        QDomElement events = document.createElement(QStringLiteral("Events"));
        for (const auto &event : m_events) {
            QDomElement e = document.createElement(QStringLiteral("Event"));
            e.setAttribute(QStringLiteral("Path"), event->path());
            e.setAttribute(QStringLiteral("Action"), event->action());
            e.setAttribute(QStringLiteral("Category"), event->category());
            e.setAttribute(QStringLiteral("Name"), event->name());
            e.setAttribute(QStringLiteral("Value"), QString::number(event->value()));
            e.setAttribute(QStringLiteral("Cdt"), QString::number(event->cdt()));
            e.setAttribute(QStringLiteral("Uid"), event->uid());
            events.appendChild(e);
        }
        root.appendChild(events);
    }
    // Replaced whole and owner-only; a failed write leaves the last complete store.
    if (!FileSystem::saveByteArrayToFile(m_file, document.toByteArray(1))) {
        Logger::warn(QStringLiteral("AnalyticsStorageService::writeCurrentStateToXmlFile")
                     + QStringLiteral(" : Unable to write the xml-file ") + m_file);
        return false;
    }
    return true;
}

void AnalyticsStorageService::appendVisit(std::shared_ptr<CustomVisit> visit)
{
    m_visits.append(std::move(visit));
    dropOldest();
}

void AnalyticsStorageService::appendEvent(std::shared_ptr<CustomEvent> event)
{
    m_events.append(std::move(event));
    dropOldest();
}

void AnalyticsStorageService::removeVisit(const CustomVisit *visit)
{
    for (int i = 0; i < m_visits.size(); ++i) {
        // Only the first entry holding this very object goes; an unknown pointer changes nothing,
        // and nothing is written to the file.
        if (m_visits.at(i).get() == visit) {
            m_visits.remove(i);
            return;
        }
    }
}

void AnalyticsStorageService::removeEvent(const CustomEvent *event)
{
    for (int i = 0; i < m_events.size(); ++i) {
        if (m_events.at(i).get() == event) {
            m_events.remove(i);
            return;
        }
    }
}

QVector<AnalyticsStorageService::Entry> AnalyticsStorageService::getAllEntries() const
{
    QVector<Entry> entries;
    // Visits come first, then events; each entry shares the stored object, not a copy.
    entries.reserve(m_visits.size() + m_events.size());
    for (const auto &visit : m_visits)
        entries.append(visit);
    for (const auto &event : m_events)
        entries.append(event);
    return entries;
}

void AnalyticsStorageService::setMaximumEntries(int maximum)
{
    // A limit of 0 or less becomes 1, and the lists are trimmed at once.
    m_maximumEntries = qMax(1, maximum);
    dropOldest();
}

// A service that stays unreachable must not let the file grow without end: the oldest
// entry (by its failure time) goes first.
void AnalyticsStorageService::dropOldest()
{
    // Entering the loop means at least one list is non-empty, so each pass removes an entry.
    while (m_visits.size() + m_events.size() > m_maximumEntries) {
        // Only the first of each list is compared, the oldest when each list was appended in time
        // order; a tie drops the visit. E.g. a visit front at 100 and an event front at 90 drop
        // the event; with no events a visit goes.
        const bool dropVisit = m_events.isEmpty()
            || (!m_visits.isEmpty() && m_visits.first()->cdt() <= m_events.first()->cdt());
        if (dropVisit)
            m_visits.removeFirst();
        else
            m_events.removeFirst();
    }
}
