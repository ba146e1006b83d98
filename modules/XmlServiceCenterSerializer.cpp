/*
 * Reads service centres from XML with one nested parser per level: parseServiceCenters finds each
 * ServiceCenter, parseServiceCenter reads its attributes and passes TranslatedDetails down, and
 * from there each Translation and then its Reachabilities are handled in turn. Every level
 * advances the same QXmlStreamReader, so each helper must be called while the reader sits on its
 * element's start tag, and it returns once it reaches that element's end tag. A reader error, a
 * DTD, or a level lacking the children it requires makes the whole read return false.
 */
#include "modules/XmlServiceCenterSerializer.h"

#include "core/Logger.h"
#include "core/SafeFile.h"
#include "modules/SCTranslation.h"
#include "modules/ServiceCenter.h"

#include <QFile>
#include <QFileInfo>
#include <QXmlStreamReader>

#include <memory>

namespace {

const QString kOrigin = QStringLiteral("XmlServiceCenterSerializer::");

// Logs which helper met a reader error; the caller then returns false.
void logInvalid(const char *helper)
{
    Logger::error(kOrigin + QLatin1String(helper) + QStringLiteral(": QXmlStreamReader::Invalid"));
}

// Reads from the reader's current start tag; a missing attribute yields an empty string.
QString attribute(const QXmlStreamReader &xml, const char *name)
{
    return xml.attributes().value(QLatin1String(name)).toString();
}

// True only on the named closing tag, which is how each loop finds the end of its own element.
bool isEnd(const QXmlStreamReader &xml, const char *name)
{
    return xml.tokenType() == QXmlStreamReader::EndElement && xml.name() == QLatin1String(name);
}

} // namespace

bool XmlServiceCenterSerializer::parseServiceCenters(const QString &file,
                                                     QList<ServiceCenter *> &centres)
{
    // Checked before opening, so the log tells a missing file apart from one that cannot be
    // opened.
    if (!QFileInfo::exists(file)) {
        Logger::error(
            kOrigin + QStringLiteral("parseServiceCenters")
            + QStringLiteral(": File %1 does not exist").arg(QFileInfo(file).absoluteFilePath()));
        return false;
    }
    QFile input;
    if (!SafeFile::openRegular(file, input, QIODevice::ReadOnly | QIODevice::Text)) {
        Logger::error(kOrigin + QStringLiteral("parseServiceCenters")
                      + QStringLiteral(": Cannot open file %1 for reading").arg(file));
        return false;
    }
    return parseServiceCenters(input, centres);
}

bool XmlServiceCenterSerializer::parseServiceCenters(QIODevice &input,
                                                     QList<ServiceCenter *> &centres)
{
    QXmlStreamReader xml(&input);
    int read = 0;
    while (!xml.atEnd()) {
        const QXmlStreamReader::TokenType token = xml.readNext();
        if (token == QXmlStreamReader::Invalid) {
            logInvalid("parseServiceCenters");
            return false;
        }
        if (token == QXmlStreamReader::DTD) {
            // A list from outside never brings its own entities.
            Logger::error(kOrigin + QStringLiteral("parseServiceCenters")
                          + QStringLiteral(": document type declaration refused"));
            return false;
        }
        // ServiceCenter elements are taken at any depth; everything else around them is skipped.
        if (token == QXmlStreamReader::StartElement
            && xml.name() == QLatin1String("ServiceCenter")) {
            // The centre stays owned here until it parses fully, so a failed centre is deleted and
            // never appended, while centres appended earlier stay with the caller.
            auto centre = std::make_unique<ServiceCenter>();
            if (!parseServiceCenter(xml, *centre))
                return false;
            centres.append(centre.release());
            ++read;
        }
    }
    // A well-formed list with no ServiceCenter still fails: an empty root gives read 0 and false.
    return read > 0;
}

bool XmlServiceCenterSerializer::parseServiceCenter(QXmlStreamReader &xml, ServiceCenter &centre)
{
    // Read while the reader still sits on the ServiceCenter start tag, before the loop moves it
    // on.
    centre.serviceCenterId = attribute(xml, "ServiceCenterId");
    centre.countryTag = attribute(xml, "CountryTag");
    centre.organization = attribute(xml, "Organization");
    centre.address1 = attribute(xml, "Address1");
    centre.address2 = attribute(xml, "Address2");
    centre.city = attribute(xml, "City");
    centre.zip = attribute(xml, "Zip");
    centre.phone = attribute(xml, "Phone");
    centre.fax = attribute(xml, "Fax");
    centre.web = attribute(xml, "Web");
    centre.email = attribute(xml, "Email");

    // The one element of a centre's content is its TranslatedDetails: a centre without them
    // would show an empty country and no hours.
    int elements = 0;
    bool details = false;
    while (!xml.atEnd()) {
        const QXmlStreamReader::TokenType token = xml.readNext();
        if (token == QXmlStreamReader::Invalid) {
            logInvalid("parseServiceCenter");
            return false;
        }
        if (isEnd(xml, "ServiceCenter"))
            break;
        if (token == QXmlStreamReader::StartElement) {
            // Counts the start tags that the nested parsers did not consume. TranslatedDetails
            // plus, say, a Note element gives 2, and the centre fails. Two TranslatedDetails also
            // fail, although the first one's translations were already added to the centre.
            ++elements;
            if (xml.name() == QLatin1String("TranslatedDetails")) {
                if (!parseTranslatedDetails(xml, centre))
                    return false;
                details = true;
            }
        }
    }
    return elements == 1 && details;
}

bool XmlServiceCenterSerializer::parseTranslatedDetails(QXmlStreamReader &xml,
                                                        ServiceCenter &centre)
{
    int read = 0;
    while (!xml.atEnd()) {
        const QXmlStreamReader::TokenType token = xml.readNext();
        if (token == QXmlStreamReader::Invalid) {
            logInvalid("parseTranslatedDetails");
            return false;
        }
        if (isEnd(xml, "TranslatedDetails"))
            break;
        // Other elements inside TranslatedDetails are skipped and not counted.
        if (token == QXmlStreamReader::StartElement && xml.name() == QLatin1String("Translation")) {
            auto translation = std::make_unique<SCTranslation>();
            if (!parseTranslation(xml, *translation))
                return false;
            // Ownership passes to the centre only after the translation has parsed; a failed one
            // is deleted here.
            centre.addTranslation(translation.release());
            ++read;
        }
    }
    // An empty TranslatedDetails fails the centre.
    return read > 0;
}

bool XmlServiceCenterSerializer::parseTranslation(QXmlStreamReader &xml, SCTranslation &translation)
{
    translation.translationLanguage = attribute(xml, "TranslationLanguage");
    translation.country = attribute(xml, "Country");
    translation.languages = attribute(xml, "Languages");
    // Likewise, the one element of a translation is its Reachabilities.
    int elements = 0;
    bool reachabilities = false;
    while (!xml.atEnd()) {
        const QXmlStreamReader::TokenType token = xml.readNext();
        if (token == QXmlStreamReader::Invalid) {
            logInvalid("parseTranslation");
            return false;
        }
        if (isEnd(xml, "Translation"))
            break;
        // As in parseServiceCenter, a second element, or one other than Reachabilities, fails the
        // translation.
        if (token == QXmlStreamReader::StartElement) {
            ++elements;
            if (xml.name() == QLatin1String("Reachabilities")) {
                if (!parseReachabilities(xml, translation))
                    return false;
                reachabilities = true;
            }
        }
    }
    return elements == 1 && reachabilities;
}

bool XmlServiceCenterSerializer::parseReachabilities(QXmlStreamReader &xml,
                                                     SCTranslation &translation)
{
    int read = 0;
    while (!xml.atEnd()) {
        const QXmlStreamReader::TokenType token = xml.readNext();
        if (token == QXmlStreamReader::Invalid) {
            logInvalid("parseReachabilities");
            return false;
        }
        if (isEnd(xml, "Reachabilities"))
            break;
        if (token == QXmlStreamReader::StartElement
            && xml.name() == QLatin1String("Reachability")) {
            // The Reachability's own end tag passes through this loop unmatched, since only
            // Reachabilities ends it. Days and Hours are kept as text and are empty when absent.
            translation.reachabilities.append({attribute(xml, "Days"), attribute(xml, "Hours")});
            ++read;
        }
    }
    return read > 0;
}
