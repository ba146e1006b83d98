#include "chrono/ChronoFileService.h"

#include "chrono/ChronoAPCStaEvent.h"
#include "chrono/ChronoErrMsgEvent.h"
#include "chrono/ChronoEventListModel.h"
#include "chrono/ChronoEventTypes.h"
#include "chrono/ChronoFixData.h"
#include "chrono/ChronoFixTypes.h"
#include "chrono/ChronoHFStaEvent.h"
#include "chrono/ChronoHFStoEvent.h"
#include "chrono/ChronoKADDOStaEvent.h"
#include "chrono/ChronoLResetEvent.h"
#include "chrono/ChronoNMTele1Event.h"
#include "chrono/ChronoNMTele2Event.h"
#include "chrono/ChronoNewSocEvent.h"
#include "chrono/ChronoNoteMsgEvent.h"
#include "chrono/ChronoPOffEvent.h"
#include "chrono/ChronoPOnEvent.h"
#include "chrono/ChronoReverseLineReader.h"
#include "chrono/ChronoUiAPCFlowEvent.h"
#include "chrono/ChronoUiAktiEvent.h"
#include "chrono/ChronoUiCoagEffektEvent.h"
#include "chrono/ChronoUiCoagModeEvent.h"
#include "chrono/ChronoUiCutEffektEvent.h"
#include "chrono/ChronoUiCutModeEvent.h"
#include "chrono/ChronoUiEndoDauerEvent.h"
#include "chrono/ChronoUiEndoIntervalEvent.h"
#include "chrono/ChronoUiExceptionEvent.h"
#include "chrono/ChronoUiInfoEvent.h"
#include "chrono/ChronoUiKADDOFlowEvent.h"
#include "chrono/ChronoUiNoteEvent.h"
#include "chrono/ChronoUiPedalEvent.h"
#include "chrono/ChronoUiWlanEvent.h"
#include "chrono/ChronoUndefinedEvent.h"
#include "chrono/ChronoUniversalEvent.h"
#include "chrono/ChronoUpgradeEvent.h"
#include "chrono/QuiloModes.h"
#include "core/Logger.h"
#include "core/SafeFile.h"

#include <QBuffer>
#include <QFile>
#include <QHash>
#include <QMap>
#include <QRegularExpression>
#include <QTextStream>
#include <QThread>
#include <QVector>
#include <QtConcurrent>

#include <algorithm>
#include <new>

namespace {

// Restores the thread's priority however the parse ends: pool threads are shared.
class ThreadPriorityRaise
{
public:
    ThreadPriorityRaise()
        : m_thread(QThread::currentThread())
        , m_previous(m_thread->priority())
    {
        m_thread->setPriority(QThread::TimeCriticalPriority);
    }
    ~ThreadPriorityRaise()
    {
        // A thread whose priority was never set reports InheritPriority, which cannot be set.
        m_thread->setPriority(m_previous == QThread::InheritPriority ? QThread::NormalPriority
                                                                     : m_previous);
    }
    ThreadPriorityRaise(const ThreadPriorityRaise &) = delete;
    ThreadPriorityRaise &operator=(const ThreadPriorityRaise &) = delete;

private:
    QThread *m_thread;
    QThread::Priority m_previous;
};

// Splits one line at ";" into UTF-8 fields.
void splitFields(const char *begin, const char *end, QStringList &fields)
{
    fields.clear();
    const char *start = begin;
    for (const char *p = begin; p != end; ++p) {
        if (*p == ';') {
            fields.append(QString::fromUtf8(start, int(p - start)));
            start = p + 1;
        }
    }
    fields.append(QString::fromUtf8(start, int(end - start)));
}

// Whether simplified() would change the field; most fields need nothing done.
bool needsSimplifying(const QString &field)
{
    const QChar *begin = field.constData();
    const int size = field.size();
    bool previousBlank = true; // a blank at the start counts
    for (int i = 0; i < size; ++i) {
        const QChar c = begin[i];
        if (c.unicode() < 128 && c.unicode() > ' ') {
            previousBlank = false;
            continue;
        }
        if (!c.isSpace()) {
            previousBlank = false;
            continue;
        }
        if (previousBlank || c != QLatin1Char(' ') || i == size - 1)
            return true;
        previousBlank = true;
    }
    return false;
}

// The bytes of text a listed event holds: what a list of long lines is made of.
qint64 listedTextBytes(const ChronoEventBase &event)
{
    return qint64(event.detailString().size() + event.date().size() + event.time().size())
        * qint64(sizeof(QChar));
}

bool hasLowerCase(const QString &key)
{
    for (const QChar c : key) {
        if (c.unicode() < 128 ? (c >= QLatin1Char('a') && c <= QLatin1Char('z')) : c.isLower())
            return true;
    }
    return false;
}

} // namespace

ChronoFileService::ChronoFileService(QObject *parent)
    : QObject(parent)
    , m_flexData(new ChronoEventListModel(this))
    , m_fixData(new ChronoFixData(this))
{
    m_future = QtConcurrent::run([] { return QList<ChronoEventBase *>(); });
    m_future.waitForFinished();
    connect(&m_watcher, &QFutureWatcherBase::finished, this,
            &ChronoFileService::handleBackroundParsingFinished);
}

ChronoFileService::~ChronoFileService()
{
    m_watcher.disconnect(this);
    m_future.waitForFinished();
    // A result never handed to the model is still ours.
    if (!m_resultTaken)
        qDeleteAll(m_future.result());
}

QString ChronoFileService::flexDataEventFilter() const
{
    const std::lock_guard<std::mutex> locker(m_lock);
    return m_filters.event;
}

QString ChronoFileService::flexDataDateFilter() const
{
    const std::lock_guard<std::mutex> locker(m_lock);
    return m_filters.date;
}

QString ChronoFileService::flexDataDescriptionFilter() const
{
    const std::lock_guard<std::mutex> locker(m_lock);
    return m_filters.description;
}

QStringList ChronoFileService::errorList() const
{
    const std::lock_guard<std::mutex> locker(m_lock);
    return m_errorList;
}

int ChronoFileService::progress() const
{
    const std::lock_guard<std::mutex> locker(m_lock);
    return m_progress;
}

void ChronoFileService::setFilter(QString Filters::*filter, const QString &text)
{
    {
        const std::lock_guard<std::mutex> locker(m_lock);
        if (m_filters.*filter == text)
            return;
        m_filters.*filter = text;
    }
    ++m_generation;
    startFlexParsing();
}

void ChronoFileService::setFlexEventFilter(const QString &filter)
{
    setFilter(&Filters::event, filter);
}

void ChronoFileService::setFlexDateFilter(const QString &filter)
{
    setFilter(&Filters::date, filter);
}

void ChronoFileService::setFlexDescriptionFilter(const QString &filter)
{
    setFilter(&Filters::description, filter);
}

void ChronoFileService::setSelectedFlexFile(const QString &path)
{
    if (path == m_selectedFlexFile && !path.isEmpty())
        return;
    m_selectedFlexFile = path;
    ++m_generation;
    emit selectedFlexFileChanged(path);
    if (path.isEmpty())
        showStatus(ParseStatus::Parsed);
    startFlexParsing();
}

void ChronoFileService::reloadFlexFile(const QString &path)
{
    if (path != m_selectedFlexFile || path.isEmpty()) {
        setSelectedFlexFile(path);
        return;
    }
    ++m_generation;
    startFlexParsing();
}

void ChronoFileService::setSelectedFixFile(const QString &path)
{
    if (path == m_selectedFixFile)
        return;
    m_selectedFixFile = path;
    emit selectedFixFileChanged(path);
    parseFixFile(path);
}

void ChronoFileService::clearSelection()
{
    m_flexData->clear();
    setSelectedFlexFile(QString());
    m_fixData->clearFixDataStringList();
    setSelectedFixFile(QString());
}

void ChronoFileService::startFlexParsing()
{
    if (!m_future.isFinished() || m_selectedFlexFile.isEmpty())
        return;
    // A parse that finished but was not yet handed over is out of date: the new watch
    // drops its notification.
    if (!m_resultTaken)
        qDeleteAll(m_future.result());
    m_parsedGeneration = m_generation;
    m_resultTaken = false;
    // The task's first step takes the service's lock; taking it here too orders all that was
    // done on this thread before the task (members, connections) in a way the thread
    // sanitizer sees, as the pool's own hand-over happens inside Qt.
    setTaskStatus(ParseStatus::Parsed);
    const QString path = m_selectedFlexFile;
    m_future = QtConcurrent::run([this, path] {
        // What the parse itself cannot catch (its first signals) must not reach the GUI
        // thread either: the future would rethrow it there.
        try {
            return parseFlexFile(path);
        } catch (...) {
            setTaskStatus(ParseStatus::Failed);
            try {
                setProgress(100);
            } catch (...) { }
            return QList<ChronoEventBase *>();
        }
    });
    m_watcher.setFuture(m_future);
}

void ChronoFileService::handleBackroundParsingFinished()
{
    const QList<ChronoEventBase *> events = m_future.result();
    m_resultTaken = true;
    if (m_parsedGeneration != m_generation) {
        // The file or a filter changed while the parse ran: its list is out of date.
        qDeleteAll(events);
        if (m_selectedFlexFile.isEmpty())
            m_flexData->clear();
        else
            startFlexParsing();
        return;
    }
    ParseStatus status;
    int limit;
    {
        const std::lock_guard<std::mutex> locker(m_lock);
        status = m_taskStatus;
        limit = m_taskLimit;
    }
    showStatus(status, limit);
    m_flexData->setEvents(events);
}

void ChronoFileService::setTaskStatus(ParseStatus status, int limit)
{
    const std::lock_guard<std::mutex> locker(m_lock);
    m_taskStatus = status;
    m_taskLimit = limit;
}

void ChronoFileService::showStatus(ParseStatus status, int limit)
{
    if (m_shownStatus == status && m_shownLimit == limit)
        return;
    m_shownStatus = status;
    m_shownLimit = limit;
    emit flexParseStatusChanged();
}

void ChronoFileService::setProgress(int progress)
{
    {
        const std::lock_guard<std::mutex> locker(m_lock);
        if (m_progress == progress)
            return;
        m_progress = progress;
    }
    emit progressChanged();
}

ChronoEventBase *ChronoFileService::createEvent(int type, QStringList &fields)
{
    switch (type) {
    case ChronoEventTypes::NOTE_MSG:
        return new ChronoNoteMsgEvent(fields);
    case ChronoEventTypes::HF_STA:
        return new ChronoHFStaEvent(fields);
    case ChronoEventTypes::APC_STA:
        return new ChronoAPCStaEvent(fields);
    case ChronoEventTypes::KADDO_STA:
        return new ChronoKADDOStaEvent(fields);
    case ChronoEventTypes::HF_STO:
        return new ChronoHFStoEvent(fields);
    case ChronoEventTypes::ERR_MSG:
        return new ChronoErrMsgEvent(fields);
    case ChronoEventTypes::NEW_SOC:
        return new ChronoNewSocEvent(fields);
    case ChronoEventTypes::UI_WLAN:
        return new ChronoUiWlanEvent(fields);
    case ChronoEventTypes::UI_APCFLOW:
        return new ChronoUiAPCFlowEvent(fields);
    case ChronoEventTypes::UI_KADDOFLOW:
        return new ChronoUiKADDOFlowEvent(fields);
    case ChronoEventTypes::P_ON:
        return new ChronoPOnEvent(fields);
    case ChronoEventTypes::P_OFF:
        return new ChronoPOffEvent(fields);
    case ChronoEventTypes::L_RESET:
        return new ChronoLResetEvent(fields);
    case ChronoEventTypes::UI_CUTMODE:
        return new ChronoUiCutModeEvent(fields);
    case ChronoEventTypes::UI_CUTEFFEKT:
        return new ChronoUiCutEffektEvent(fields);
    case ChronoEventTypes::UI_COAGMODE:
        return new ChronoUiCoagModeEvent(fields);
    case ChronoEventTypes::UI_COAGEFFEKT:
        return new ChronoUiCoagEffektEvent(fields);
    case ChronoEventTypes::UI_AKTI:
        return new ChronoUiAktiEvent(fields);
    case ChronoEventTypes::UI_INFO:
        return new ChronoUiInfoEvent(fields);
    case ChronoEventTypes::UI_EXCEPTION:
        return new ChronoUiExceptionEvent(fields);
    case ChronoEventTypes::UI_PEDAL:
        return new ChronoUiPedalEvent(fields);
    case ChronoEventTypes::UI_NOTE:
        return new ChronoUiNoteEvent(fields);
    case ChronoEventTypes::UI_ENDODAUER:
        return new ChronoUiEndoDauerEvent(fields);
    case ChronoEventTypes::UI_ENDOINTERVAL:
        return new ChronoUiEndoIntervalEvent(fields);
    case ChronoEventTypes::NM_TELE1:
        return new ChronoNMTele1Event(fields);
    case ChronoEventTypes::NM_TELE2:
        return new ChronoNMTele2Event(fields);
    case ChronoEventTypes::Upgrade:
        return new ChronoUpgradeEvent(fields);
    default: {
        // Unknown keys, UNDEFINED and PODED.
        auto *event = new ChronoUndefinedEvent(fields);
        event->setValid(true);
        return event;
    }
    }
}

QList<ChronoEventBase *> ChronoFileService::parseFlexFile(const QString &path)
{
    const QLatin1String origin("ChronoFileService::parseFlexFile");
    setProgress(0);
    setTaskStatus(ParseStatus::Parsed);
    const ThreadPriorityRaise priority;
    QList<ChronoEventBase *> result;
    QFile file;
    QString reason;
    if (!SafeFile::openRegular(path, file, &reason)) {
        Logger::error(origin + QStringLiteral(": cannot read %1 (%2)").arg(path, reason));
        setProgress(100);
        return result;
    }
    bool failed = false;
    try {
        result = parseLines(file, path);
    } catch (...) {
        // Nothing may leave a pool task: the GUI thread would rethrow it and end the program.
        failed = true;
    }
    if (failed) {
        setTaskStatus(ParseStatus::Failed);
        try {
            Logger::error(origin
                          + QStringLiteral(": parse failed (out of memory): <%1>").arg(path));
            {
                const std::lock_guard<std::mutex> locker(m_lock);
                m_errorList.clear();
            }
            emit errorListChanged(QStringList());
        } catch (...) { }
    }
    setProgress(100);
    return result;
}

// The scan of the file from its last line up, in blocks, without an index of its lines: the
// memory is a block, one line and the listed events. Frees its events if an allocation fails.
QList<ChronoEventBase *> ChronoFileService::parseLines(QFile &file, const QString &path)
{
    Filters filters;
    {
        const std::lock_guard<std::mutex> locker(m_lock);
        filters = m_filters;
    }
    // The list the model dropped last is freed on a thread of its own; this list is made only
    // once it is gone, so that at most two lists live at a time: the one shown and this one.
    ChronoEventListModel::waitForFreedLists();
    QList<ChronoEventBase *> result;
    struct Owner
    {
        QList<ChronoEventBase *> &events;
        ChronoEventBase *pending = nullptr;
        bool kept = false;
        ~Owner()
        {
            if (!kept) {
                delete pending;
                qDeleteAll(events);
            }
        }
    } owner{result};

    const qint64 size = file.size();
    ChronoReverseLineReader reader(file, size, MaxFlexLineBytes);
    const int maxEvents = m_maxListedEvents.load();
    const qint64 maxTextBytes = m_maxListedTextBytes.load();

    const QRegularExpression eventFilter(filters.event);
    // The filter is a search in the key; a file has few distinct keys.
    QHash<QString, bool> keyPasses;
    QMap<QString, int> errorCounts;
    // Errors of the lines read after the list was full: part of the statistic only when the
    // search reaches the file's start, so that a list said to be whole counts the whole file.
    QMap<QString, int> searchedErrorCounts;
    const QLatin1String upgradeKey("Upgrade");
    QStringList fields;

    // Keys as the file writes them, to their type; a file has few distinct keys.
    QHash<QString, int> keyTypes;
    const bool everyKeyPasses = filters.event.isEmpty();
    int shownProgress = 0;
    qint64 longLines = 0;
    qint64 textBytes = 0;
    // Once the list is full the scan goes on only to find whether an event that would be
    // listed is left, and stops at the first one.
    bool listFull = false;
    bool capped = false;
    QString lastDate;
    while (reader.previousLine()) {
        // The share of the file read, rounded up: one signal per whole percent.
        const qint64 done = size - reader.lineStart();
        const int percent = int((done * 100 + size - 1) / size);
        if (percent != shownProgress) {
            shownProgress = percent;
            setProgress(percent);
        }
        if (reader.wasCut())
            ++longLines;
        splitFields(reader.data(), reader.data() + reader.size(), fields);
        if (fields.size() < 2)
            continue;
        QString key = fields.at(0);
        if (key != upgradeKey && hasLowerCase(key))
            key = key.toUpper();

        ChronoEventBase *&event = owner.pending;
        const QString &stamp = fields.at(1);
        if (stamp.size() > 10 && stamp.at(10) == QLatin1Char('T')) {
            event = new ChronoUniversalEvent(fields);
        } else {
            for (QString &field : fields) {
                if (needsSimplifying(field))
                    field = std::move(field).simplified();
            }
            auto type = keyTypes.constFind(key);
            if (type == keyTypes.constEnd())
                type = keyTypes.insert(key,
                                       BasicEnum::valueOf<ChronoEventTypes::ChronoEventType>(key));
            event = createEvent(type.value(), fields);
        }
        if (!event->valid()) {
            delete event;
            event = nullptr;
            event = new ChronoUndefinedEvent(fields);
        } else if (event->type() == ChronoEventTypes::ERR_MSG) {
            ++(listFull ? searchedErrorCounts : errorCounts)[event->detailString()];
        }
        event->shareDate(lastDate);
        lastDate = event->date();

        if (!everyKeyPasses && event->type() != ChronoEventTypes::UNDEFINED) {
            auto known = keyPasses.constFind(key);
            if (known == keyPasses.constEnd())
                known = keyPasses.insert(
                    key, eventFilter.isValid() && eventFilter.match(key).hasMatch());
            if (!known.value()) {
                delete event;
                event = nullptr;
                continue;
            }
        }
        if (!filters.description.isEmpty()
            && !event->detailString().contains(filters.description, Qt::CaseInsensitive)) {
            delete event;
            event = nullptr;
            continue;
        }
        if (!filters.date.isEmpty() && !event->date().contains(filters.date, Qt::CaseInsensitive)) {
            delete event;
            event = nullptr;
            continue;
        }
        if (listFull) {
            // A passing event is left unlisted.
            delete event;
            event = nullptr;
            capped = true;
            break;
        }
        textBytes += listedTextBytes(*event);
        result.append(event);
        event = nullptr;
        listFull = result.size() >= maxEvents || textBytes >= maxTextBytes;
    }
    file.close();
    if (capped) {
        setTaskStatus(ParseStatus::Capped, result.size());
    } else {
        for (auto it = searchedErrorCounts.constBegin(); it != searchedErrorCounts.constEnd(); ++it)
            errorCounts[it.key()] += it.value();
    }

    if (longLines > 0)
        Logger::warn(QStringLiteral("ChronoFileService::parseFlexFile")
                     + QStringLiteral(": read %1 lines over %2 bytes by their first %2 bytes in "
                                      "<%3>")
                           .arg(longLines)
                           .arg(MaxFlexLineBytes)
                           .arg(path));

    QVector<QPair<int, QString>> pairs;
    pairs.reserve(errorCounts.size());
    for (auto it = errorCounts.constBegin(); it != errorCounts.constEnd(); ++it)
        pairs.append({it.value(), it.key()});
    std::sort(pairs.begin(), pairs.end(), [](const auto &a, const auto &b) {
        return a.first != b.first ? a.first > b.first : a.second > b.second;
    });
    QStringList errors;
    errors.reserve(pairs.size());
    for (const auto &[count, detail] : qAsConst(pairs))
        errors.append(QString::number(count) + QLatin1Char('\t') + detail);
    {
        const std::lock_guard<std::mutex> locker(m_lock);
        m_errorList = errors;
    }
    emit errorListChanged(errors);
    owner.kept = true;
    return result;
}

int ChronoFileService::quiloModeFromKey(const QString &key)
{
    return BasicEnum::valueOf<QuiloModes::QuiloMode>(key);
}

namespace {

// The bytes of a totals file; false when it cannot be opened or is over the bound (an ERROR
// line names the latter). Only a regular file is opened: a FIFO would block the GUI thread. One
// byte past the bound is read, so that a file that grows while it is read is caught too.
bool readTotalsFile(const QString &path, QByteArray &content)
{
    if (path.isEmpty())
        return false;
    QFile file;
    QString reason;
    if (!SafeFile::openRegular(path, file, &reason)) {
        Logger::error(QStringLiteral("ChronoFileService::parseFixFile")
                      + QStringLiteral(": cannot read %1 (%2)").arg(path, reason));
        return false;
    }
    const qint64 bound = ChronoFileService::MaxFixFileBytes;
    const bool tooLarge = file.size() > bound;
    if (!tooLarge)
        content = file.read(bound + 1);
    if (!tooLarge && content.size() <= bound)
        return true;
    content.clear();
    Logger::error(QStringLiteral("ChronoFileService::parseFixFile")
                  + QStringLiteral(": refused <%1>: over %2 bytes").arg(path).arg(bound));
    return false;
}

// The generator's time stamp YYMMDD_hhmmss, the first 13 characters of the text, as the format
// "yyyyMMdd_HHmmss" reads it after a leading "20"; an invalid time for a text of another form.
// Read by hand: the general date reader takes tens of microseconds a call, on the GUI thread,
// and a totals file may repeat the record many times.
QDateTime readStamp(const QString &text)
{
    if (text.size() < 13 || text.at(6) != QLatin1Char('_'))
        return {};
    int values[6] = {};
    for (int part = 0; part < 6; ++part) {
        const int at = 2 * part + (part < 3 ? 0 : 1);
        for (int digit = at; digit < at + 2; ++digit) {
            const char16_t c = text.at(digit).unicode();
            if (c < u'0' || c > u'9')
                return {};
            values[part] = 10 * values[part] + (c - u'0');
        }
    }
    const QDate date(2000 + values[0], values[1], values[2]);
    const QTime time(values[3], values[4], values[5]);
    if (!date.isValid() || !time.isValid())
        return {};
    return QDateTime(date, time);
}

} // namespace

void ChronoFileService::parseFixFile(const QString &path)
{
    m_fixData->clearFixDataStringList();
    QByteArray content;
    QBuffer buffer(&content);
    if (!readTotalsFile(path, content) || !buffer.open(QIODevice::ReadOnly | QIODevice::Text)) {
        emit fixDataChanged();
        return;
    }
    ChronoFixData &data = *m_fixData;
    // Each kind's entries of this file, gathered over all its lines.
    QMap<int, ChronoFixData::ModeTotals> modeTotals;
    ChronoFixData::SocketCounts sockets;
    bool socketsSeen = false;
    const auto number = [](const QString &text) { return text.toInt(nullptr, 10); };

    QTextStream stream(&buffer);
    while (!stream.atEnd()) {
        const QString line = stream.readLine();
        // A line of no known kind is skipped before it is split: a file may hold little else.
        const int kind = BasicEnum::valueOf<ChronoFixTypes::ChronoFixType>(
            line.leftRef(line.indexOf(QLatin1Char(';'))).toString());
        if (kind < 0)
            continue;
        const QStringList fields = line.split(QLatin1Char(';'));
        const QString f1 = fields.value(1);
        const QString f2 = fields.value(2);
        const QString f3 = fields.value(3);
        switch (kind) {
        case ChronoFixTypes::SPI:
            data.setDevTime(readStamp(f1));
            data.setSerialNumber(number(f2));
            data.setDevType(f3);
            data.appendFixDataString(
                QStringLiteral("Datum: ")
                + data.devTime().toString(QStringLiteral("yyyy.MM.dd  HH:mm:ss")));
            data.appendFixDataString(QStringLiteral("System-Typ: ") + data.devType());
            data.appendFixDataString(QStringLiteral("S/N: ")
                                     + QString::number(data.serialNumber()));
            break;
        case ChronoFixTypes::SYS_VER:
            data.setSysVersion(f1);
            data.appendFixDataString(QStringLiteral("Software-Version: ") + f1);
            data.appendFixDataString(QString());
            break;
        case ChronoFixTypes::HFMC_TOT:
        case ChronoFixTypes::HFMT_TOT:
        case ChronoFixTypes::HFME_TOT: {
            const QString mode = QString(f1).replace(QLatin1Char(' '), QLatin1Char('_'));
            modeTotals[kind].insert(QuiloModes::QuiloMode(quiloModeFromKey(mode)), number(f2));
            data.appendFixDataString(BasicEnum::keyOf<ChronoFixTypes::ChronoFixType>(kind)
                                     + QStringLiteral(": ") + mode + QStringLiteral("   ") + f2);
            break;
        }
        case ChronoFixTypes::SON_TOT:
            data.setSonTot(number(f1));
            data.appendFixDataString(QString());
            data.appendFixDataString(QStringLiteral("SON_TOT: ") + QString::number(data.sonTot()));
            break;
        case ChronoFixTypes::HFT_TOT:
            data.setHftTot(number(f1));
            data.appendFixDataString(QStringLiteral("HFT_TOT: ") + QString::number(data.hftTot()));
            break;
        case ChronoFixTypes::HFE_TOT:
            data.setHfeTot(number(f1));
            data.appendFixDataString(QStringLiteral("HFE_TOT: ") + QString::number(data.hfeTot()));
            break;
        case ChronoFixTypes::APCT_TOT:
            data.setApctTot(number(f1));
            data.appendFixDataString(QStringLiteral("APCT_TOT: ")
                                     + QString::number(data.apctTot()));
            break;
        case ChronoFixTypes::KADDOT_TOT:
            data.setKaddotTot(number(f1));
            data.appendFixDataString(QStringLiteral("KADDOT_TOT: ")
                                     + QString::number(data.kaddotTot()));
            data.appendFixDataString(QString());
            break;
        case ChronoFixTypes::SOC_CNT:
            sockets.insert(number(f1), number(f2));
            sockets.insert(number(f1), number(f3));
            socketsSeen = true;
            data.appendFixDataString(QStringLiteral("SOC_CNT:  Buchse: ") + f1
                                     + QStringLiteral("   Monopolar: ") + f2
                                     + QStringLiteral("   Bipolar: ") + f3);
            break;
        default:
            break;
        }
    }
    // Set once: a property that shared the working map would make every later line copy it.
    if (modeTotals.contains(ChronoFixTypes::HFMC_TOT))
        data.setHfmcTot(modeTotals.value(ChronoFixTypes::HFMC_TOT));
    if (modeTotals.contains(ChronoFixTypes::HFMT_TOT))
        data.setHfmtTot(modeTotals.value(ChronoFixTypes::HFMT_TOT));
    if (modeTotals.contains(ChronoFixTypes::HFME_TOT))
        data.setHfmeTot(modeTotals.value(ChronoFixTypes::HFME_TOT));
    if (socketsSeen)
        data.setSocCnt(sockets);
    emit fixDataChanged();
}
