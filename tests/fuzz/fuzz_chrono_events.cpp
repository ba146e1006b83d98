// A chronicle event file, parsed as the pool task does, with a filter of every kind.
#include "FuzzSupport.h"

#include "chrono/ChronoEventBase.h"
#include "chrono/ChronoEventTypes.h"
#include "chrono/ChronoFileService.h"
#include "chrono/ChronoUniversalEvent.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

namespace {

QString inputPath()
{
    return QDir::homePath() + QStringLiteral("/input.flex");
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    Fuzz::initializeApplication();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes = Fuzz::bytesOf(data, size);
    QFile file(inputPath());
    FUZZ_CHECK(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
    file.close();

    ChronoFileService service;
    // The first byte picks the filters, so that each path of the filtering is reached.
    const int pick = bytes.isEmpty() ? 0 : uchar(bytes.at(0)) % 4;
    if (pick == 1)
        service.setFlexEventFilter(QStringLiteral("ERR_MSG|NOTE"));
    else if (pick == 2)
        service.setFlexDescriptionFilter(QStringLiteral("function"));
    else if (pick == 3)
        service.setFlexDateFilter(QStringLiteral("03-0"));

    // The second byte sometimes sets a small listed-event limit, so that the scan also stops
    // early.
    const int limit = bytes.size() > 1 && uchar(bytes.at(1)) % 2 ? 1 + uchar(bytes.at(1)) % 5
                                                                 : service.maxListedEvents();
    service.setMaxListedEvents(limit);

    const QList<ChronoEventBase *> events = service.parseFlexFile(inputPath());
    const int lines = bytes.count('\n') + 1;
    FUZZ_CHECK(events.size() <= lines - 1 || events.isEmpty());
    FUZZ_CHECK(events.size() <= limit);
    for (const ChronoEventBase *event : events) {
        FUZZ_CHECK(event->type() >= -1 && event->type() <= 28);
        // PODED is listed only in the universal form (a time stamp in the ISO form); in the
        // short form it is undefined.
        FUZZ_CHECK(event->type() != ChronoEventTypes::PODED
                   || dynamic_cast<const ChronoUniversalEvent *>(event));
        // An event that is listed either has its type's accepted form or is undefined.
        FUZZ_CHECK(event->valid() || event->type() == 0);
        (void)event->detailString().size();
    }
    const QStringList errors = service.errorList();
    for (const QString &line : errors)
        FUZZ_CHECK(line.contains(QRegularExpression(QStringLiteral("^[1-9][0-9]*\t"))));
    FUZZ_CHECK(service.progress() == 100);
    qDeleteAll(events);
    return 0;
}
