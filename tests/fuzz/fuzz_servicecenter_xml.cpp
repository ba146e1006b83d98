// A service-centre list as it comes from the server or lies in the user's folder. Whatever the
// bytes, the reader ends; a list it accepts holds only complete centres, and it never accepts
// a document with a document type declaration.
#include "FuzzSupport.h"

#include "modules/SCTranslation.h"
#include "modules/ServiceCenter.h"
#include "modules/XmlServiceCenterSerializer.h"

#include <QDir>
#include <QFile>
#include <QXmlStreamReader>

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    Fuzz::initializeApplication();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes = Fuzz::bytesOf(data, size);
    const QString path = QDir::homePath() + QStringLiteral("/servicecenters.xml");
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return 0;
    file.write(bytes);
    file.close();

    QList<ServiceCenter *> centres;
    const bool accepted = XmlServiceCenterSerializer::parseServiceCenters(path, centres);
    if (accepted) {
        FUZZ_CHECK(!centres.isEmpty());
        for (const ServiceCenter *centre : centres) {
            FUZZ_CHECK(ServiceCenter::findById(centre->id()) == centre);
            FUZZ_CHECK(!centre->translations().isEmpty());
            for (const SCTranslation *translation : centre->translations())
                FUZZ_CHECK(!translation->reachabilities.isEmpty());
        }
        QXmlStreamReader xml(bytes);
        while (!xml.atEnd())
            FUZZ_CHECK(xml.readNext() != QXmlStreamReader::DTD);
    }
    qDeleteAll(centres);
    return 0;
}
