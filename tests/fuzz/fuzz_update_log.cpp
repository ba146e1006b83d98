// "UpdateLog.xml", the update history, which may come from a folder taken over from another
// user. What is read writes back and reads again to the same entries.
#include "FuzzSupport.h"

#include "modules/UpdateRequest.h"
#include "modules/XmlUpdateLogSerializer.h"

#include <QDir>
#include <QDomDocument>
#include <QFile>
#include <QTextStream>

namespace {

// Writes the bytes in an inner scope so that the QFile is closed and flushed before a second QFile
// on the same path is handed to the serializer. It returns whatever parseUpdateRequests reports,
// and a file that cannot be opened for writing stops the run through FUZZ_CHECK.
bool parse(const QString &path, const QByteArray &bytes, XmlUpdateLogSerializer::Requests &out)
{
    {
        QFile file(path);
        FUZZ_CHECK(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
    }
    QFile file(path);
    return XmlUpdateLogSerializer().parseUpdateRequests(file, out);
}

// These seven strings are all the round trip compares, so a field left out of this list could
// change between the two reads without failing the check.
QStringList fields(const UpdateRequest &request)
{
    return {request.transferStatus, request.date,         request.oldVersion, request.newVersion,
            request.updateStatus,   request.serialNumber, request.type};
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    Fuzz::initializeApplication();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // Built once and reused for every input, so each run overwrites the same file in the home
    // folder.
    static const QString path = QDir::homePath() + QStringLiteral("/fuzz_UpdateLog.xml");
    XmlUpdateLogSerializer::Requests requests;
    // The result of this first parse is ignored: rejected input is expected, and whatever entries
    // it left in requests are still written back and must survive.
    parse(path, Fuzz::bytesOf(data, size), requests);

    QDomDocument document;
    XmlUpdateLogSerializer().writeUpdateRequests(document, requests, QStringLiteral("fuzz"));
    QByteArray written;
    {
        QTextStream stream(&written);
        stream.setCodec("UTF-8");
        document.save(stream, 4);
    }
    XmlUpdateLogSerializer::Requests again;
    // The written document must read back, with the same number of entries and the same seven
    // fields, in the same order.
    FUZZ_CHECK(parse(path, written, again));
    FUZZ_CHECK(again.size() == requests.size());
    for (size_t i = 0; i < requests.size(); ++i)
        FUZZ_CHECK(fields(*again[i]) == fields(*requests[i]));
    return 0;
}
