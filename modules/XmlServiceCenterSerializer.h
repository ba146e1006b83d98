#pragma once

#include <QList>
#include <QString>

class QIODevice;
class QXmlStreamReader;
class SCTranslation;
class ServiceCenter;

// Reads a service-centre list with a streaming reader, one function per element. The program
// only reads these files.
class XmlServiceCenterSerializer
{
public:
    XmlServiceCenterSerializer() = delete;

    // Appends the centres read to centres (the caller owns them, also those read before a
    // failure); true when at least one was read and nothing failed. A document type
    // declaration ends the reading with false.
    static bool parseServiceCenters(const QString &file, QList<ServiceCenter *> &centres);
    // The same over an open device, for bytes that are checked before they become a file.
    static bool parseServiceCenters(QIODevice &input, QList<ServiceCenter *> &centres);

private:
    static bool parseServiceCenter(QXmlStreamReader &xml, ServiceCenter &centre);
    static bool parseTranslatedDetails(QXmlStreamReader &xml, ServiceCenter &centre);
    static bool parseTranslation(QXmlStreamReader &xml, SCTranslation &translation);
    static bool parseReachabilities(QXmlStreamReader &xml, SCTranslation &translation);
};
