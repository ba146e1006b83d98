// The cost of one activity-log entry after N entries, through the logging service, against a
// bare durable write of the same entry's bytes.
//
// For each N the service logs in, takes N Disconnect entries without writing them (as on the
// login page, or while file logging waits for the first run), writes them once
// (startLoggingToFile) and then takes `runs` more entries, each written as the application
// writes it. Each entry's time (the GUI thread stands still for it) and the bytes the process
// handed to write calls for it (/proc/self/io, the application log's line included) are
// medians over those runs. The baseline, measured between the entries, appends the entry's
// line to a file of its own in the same folder and syncs it: the least a durable entry costs.
// Usage: activitylog [runs] [largest N]

#include "BenchFigures.h"
#include "TestEnvironment.h"

#include "core/FileSystem.h"
#include "core/LoggingService.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>

#include <algorithm>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

namespace {

using BenchFigures::loadAverage;
using BenchFigures::median;

const QString kFolder = QStringLiteral("bench@demo.test");

qint64 bytesWritten()
{
    QFile io(QStringLiteral("/proc/self/io"));
    if (!io.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : io.readAll().split('\n')) {
        if (line.startsWith("wchar:"))
            return line.mid(6).trimmed().toLongLong();
    }
    return -1;
}

double msSince(const QElapsedTimer &clock)
{
    return clock.nsecsElapsed() / 1e6;
}

void disconnect(LoggingService &service)
{
    service.disconnectQuilo3Server(QStringLiteral("127.0.0.1"), QStringLiteral("8080"), false);
}

// Appends line to path and syncs it, as one durable entry at the least.
double timeBaseline(const QByteArray &path, const QByteArray &line)
{
    QElapsedTimer clock;
    clock.start();
    const int fd = ::open(path.constData(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0)
        return -1;
    const bool ok
        = ::write(fd, line.constData(), size_t(line.size())) == line.size() && ::fsync(fd) == 0;
    ::close(fd);
    return ok ? msSince(clock) : -1;
}

} // namespace

int main(int argc, char *argv[])
{
    TestEnvironment environment;
    QCoreApplication app(argc, argv);
    const int runs = std::max(3, QCoreApplication::arguments().value(1, "25").toInt());
    const int largest = std::max(1, QCoreApplication::arguments().value(2, "10000").toInt());

    FileSystem::createUserFolders(kFolder);
    const QString folder
        = FileSystem::getUserFolderPath(kFolder, QStringLiteral("ostrel_logFiles"));
    const QByteArray baselinePath = QFile::encodeName(folder + QStringLiteral("/baseline.xml"));
    const QByteArray entryLine = QByteArrayLiteral(
        "    <Disconnect Datetime=\"2026.12.13 16:37:39\" System=\"QUILO3\" Host=\"127.0.0.1\" "
        "Port=\"8080\" SslEncryption=\"FALSE\" />\r\n");

    std::printf("activity-log entry after N entries, %d entries each, in %s, load %s\n", runs,
                qPrintable(folder), qPrintable(loadAverage()));
    std::printf("  %6s  %10s  %12s  %12s  %10s  %10s\n", "N", "file KiB", "entry ms", "bytes/entry",
                "bare ms", "entry/bare");

    QVector<int> sizes;
    for (const int n : {1, 100, 1000, 3600, 10000}) {
        if (n < largest)
            sizes << n;
    }
    sizes << largest;

    // The clock names each login's file; one second apart, each N gets a file of its own.
    QDateTime stamp(QDate(2026, 12, 13), QTime(16, 0, 0));
    double first = 0;
    double last = 0;
    for (const int n : qAsConst(sizes)) {
        LoggingService service;
        stamp = stamp.addSecs(1);
        service.setClock([&stamp] { return stamp; });
        service.login(kFolder, kFolder, QStringLiteral("ADMIN"), QStringLiteral("English"),
                      QStringLiteral("CopyPage"), QStringLiteral("1.5.0"));
        for (int i = 1; i < n; ++i)
            disconnect(service);
        service.startLoggingToFile();
        const double fileKiB = QFile(service.logFilePath()).size() / 1024.0;

        QVector<double> entries;
        QVector<double> bytes;
        QVector<double> bare;
        for (int run = 0; run < runs; ++run) {
            const qint64 before = bytesWritten();
            QElapsedTimer clock;
            clock.start();
            disconnect(service);
            entries << msSince(clock);
            bytes << double(bytesWritten() - before);
            bare << timeBaseline(baselinePath, entryLine);
        }
        const double entry = median(entries);
        const double baseline = median(bare);
        std::printf("  %6d  %10.1f  %12.3f  %12.0f  %10.3f  %10.1f\n", n, fileKiB, entry,
                    median(bytes), baseline, entry / baseline);
        if (n == sizes.first())
            first = entry;
        last = entry;
        service.logout(kFolder, QStringLiteral("ADMIN"));
    }
    std::printf("  entry at N=%d / entry at N=%d: %.1f\n", sizes.last(), sizes.first(),
                last / first);
    return 0;
}
