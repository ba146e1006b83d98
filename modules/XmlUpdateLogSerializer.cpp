/*
 * Keeps the per-user update history as XML. parseUpdateRequests streams a file and turns each
 * Request element into an UpdateRequest appended to the caller's vector. writeUpdateRequests
 * builds a DOM with one Request per entry under an UpdateRequests root that carries the user name.
 * Both sides use the same attribute names, and every written value passes through xmlSafe, so the
 * reader, which stops at its first error, can read back what was written.
 */
#include "modules/XmlUpdateLogSerializer.h"

#include "core/Logger.h"
#include "core/SafeFile.h"
#include "modules/UpdateRequest.h"

#include <QDomDocument>
#include <QFile>
#include <QFileInfo>
#include <QXmlStreamReader>

namespace {

// Names shared by reader and writer; renaming one stops files already written from being read back
// in full.
const QLatin1String kRoot("UpdateRequests");
const QLatin1String kRequest("Request");
const QLatin1String kUserName("Username");
const QLatin1String kTransferStatus("Transferstatus");
const QLatin1String kDate("Datetime");
const QLatin1String kOldVersion("AlteSwVersion");
const QLatin1String kNewVersion("NeueSwVersion");
const QLatin1String kUpdateStatus("Updatestatus");
const QLatin1String kSerialNumber("Seriennummer");
const QLatin1String kType("Typ");

// The Char production of XML 1.0: tab, newline, carriage return and the ranges that leave out the
// other control characters, lone surrogates, U+FFFE and U+FFFF.
bool isXmlChar(uint c)
{
    return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF)
        || (c >= 0xE000 && c <= 0xFFFD) || (c >= 0x10000 && c <= 0x10FFFF);
}

} // namespace

QString XmlUpdateLogSerializer::xmlSafe(const QString &text)
{
    QString safe;
    safe.reserve(text.size());
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        // A well-formed surrogate pair is judged as one code point. Every pair lands in 0x10000 to
        // 0x10FFFF, so it is kept and both units are consumed.
        if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            const uint code = QChar::surrogateToUcs4(c, text.at(i + 1));
            if (isXmlChar(code)) {
                safe.append(c);
                safe.append(text.at(i + 1));
            }
            ++i;
        } else if (!c.isSurrogate() && isXmlChar(c.unicode())) {
            safe.append(c);
        }
    }
    return safe;
}

bool XmlUpdateLogSerializer::parseUpdateRequests(QFile &file, Requests &requests) const
{
    const QString path = QFileInfo(file.fileName()).absoluteFilePath();
    if (!file.exists()) {
        Logger::error(QStringLiteral("File %1 does not exist").arg(path));
        return false;
    }
    // A FIFO or device under that name is refused rather than waited on.
    if (!SafeFile::openRegular(file.fileName(), file)) {
        Logger::error(QStringLiteral("Cannot open file %1 for reading").arg(path));
        return false;
    }
    // Entries appended before an error stay in requests even when false is returned.
    bool ok = true;
    QXmlStreamReader reader(&file);
    while (!reader.atEnd() && !reader.hasError()) {
        const QXmlStreamReader::TokenType token = reader.readNext();
        if (token == QXmlStreamReader::Invalid) {
            Logger::error(QStringLiteral("parseUpdateRequests")
                          + QStringLiteral(": QXmlStreamReader::Invalid"));
            ok = false;
            break;
        }
        if (token == QXmlStreamReader::DTD) {
            Logger::error(QStringLiteral("parseUpdateRequests") + QStringLiteral(": DTD refused"));
            ok = false;
            break;
        }
        // Request elements count at any depth; the root's Username is not read back.
        if (token != QXmlStreamReader::StartElement || reader.name() != kRequest)
            continue;
        const QXmlStreamAttributes attributes = reader.attributes();
        auto request = std::make_unique<UpdateRequest>();
        // A missing attribute becomes an empty string.
        request->transferStatus = attributes.value(kTransferStatus).toString();
        request->date = attributes.value(kDate).toString();
        request->oldVersion = attributes.value(kOldVersion).toString();
        request->newVersion = attributes.value(kNewVersion).toString();
        request->updateStatus = attributes.value(kUpdateStatus).toString();
        request->serialNumber = attributes.value(kSerialNumber).toString();
        request->type = attributes.value(kType).toString();
        requests.push_back(std::move(request));
    }
    // Reached on every path once the file is open, error or not.
    file.close();
    return ok;
}

void XmlUpdateLogSerializer::writeUpdateRequests(QDomDocument &document, const Requests &requests,
                                                 const QString &userName) const
{
    // Appended rather than inserted, so the declaration leads the output only when document starts
    // empty.
    document.appendChild(document.createProcessingInstruction(
        QStringLiteral("xml"), QStringLiteral("version=\"1.0\" encoding=\"utf-8\"")));
    QDomElement root = document.createElement(kRoot);
    // Sanitised like each request value below.
    root.setAttribute(kUserName, xmlSafe(userName));
    document.appendChild(root);
    for (const auto &request : requests) {
        QDomElement element = document.createElement(kRequest);
        element.setAttribute(kTransferStatus, xmlSafe(request->transferStatus));
        element.setAttribute(kDate, xmlSafe(request->date));
        element.setAttribute(kOldVersion, xmlSafe(request->oldVersion));
        element.setAttribute(kNewVersion, xmlSafe(request->newVersion));
        element.setAttribute(kUpdateStatus, xmlSafe(request->updateStatus));
        element.setAttribute(kSerialNumber, xmlSafe(request->serialNumber));
        element.setAttribute(kType, xmlSafe(request->type));
        root.appendChild(element);
    }
}
