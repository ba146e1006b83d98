// A chronicle totals file: every line of it becomes at most three display lines; a file over
// the size bound none.
#include "FuzzSupport.h"

#include "chrono/ChronoFileService.h"
#include "chrono/ChronoFixData.h"

#include <QDir>
#include <QFile>

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    Fuzz::initializeApplication();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes = Fuzz::bytesOf(data, size);
    const QString path = QDir::homePath() + QStringLiteral("/input.fix");
    QFile file(path);
    FUZZ_CHECK(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
    file.close();

    ChronoFileService service;
    service.parseFixFile(path);
    const QStringList lines = service.fixData()->fixDataStringList();
    // SPI gives three lines, the others at most two; "\r" alone also ends a line.
    const int inputLines = bytes.count('\n') + bytes.count('\r') + 1;
    FUZZ_CHECK(lines.size() <= 3 * inputLines);
    // A file over the bound is not read.
    if (bytes.size() > ChronoFileService::MaxFixFileBytes)
        FUZZ_CHECK(lines.isEmpty());
    service.parseFixFile(QString());
    FUZZ_CHECK(service.fixData()->fixDataStringList().isEmpty());
    return 0;
}
