#pragma once

#include "userset/UserSet.h"

#include <QObject>
#include <QString>

#include <memory>

class CutCoag;
class Instrument;
class InstrumentCatalog;
class ProgramGroup;
class ProgramLevel;
class QDomDocument;
class QDomElement;
class QIODevice;
class QXmlStreamReader;
class UserProgram;

// The one reader and writer of the user-set XML document. Reading streams through the
// document with one function per element, fills defaults, converts legacy types and
// repairs what it can; writing builds a DOM document and never changes the set it writes.
class XmlUserSetSerializer : public QObject
{
    Q_OBJECT

public:
    enum RewritePolicy {
        // A file in the user's own folders that the reader repaired is saved again.
        RewriteRepairedFile,
        // Files from elsewhere (imports) are never written.
        NeverRewrite,
    };

    // languageCode ("de", "en") picks catalogue names for instruments; languageName
    // ("Deutsch") those of created sub-instruments.
    XmlUserSetSerializer(QObject *parent, const QString &languageCode, const QString &languageName);

    bool readFromFile(const QString &path, UserSet *set,
                      RewritePolicy policy = RewriteRepairedFile);
    // The set is returned whatever the verdict; its load state tells (0: rejected).
    std::unique_ptr<UserSet> readFromBytes(const QByteArray &bytes, int userSetType);
    void writeUserSet(QDomDocument &document, const UserSet &set) const;
    // The document's bytes in the file layout: UTF-8, indentation 4.
    QByteArray toBytes(const UserSet &set) const;
    static bool saveDocument(const QDomDocument &document, QIODevice &device);

    // Whether the last document read asked for the file to be written again.
    bool rewriteRequested() const { return m_rewrite; }

private:
    enum class Child { Accepted, Rejected, Unknown };
    template<typename OnStart> bool readChildren(const char *origin, OnStart onStart);
    void skipElement(const char *origin, bool &ok);

    bool parseUserSet(UserSet *set);
    bool parseAnwenderset(UserSet *set);
    struct Device;
    bool parseGeraet(Device &device);
    bool parseProgrammgruppe(ProgramGroup *group);
    bool parseProgramm(UserProgram *program);
    bool parseEbene(ProgramLevel *level);
    bool parseInstrument(Instrument *instrument);
    bool parseKaddo(Instrument *instrument);
    bool parseDusso(Instrument *instrument);
    bool parseAlias(Instrument *instrument);
    bool parseCoag(Instrument *instrument);
    bool parseCut(Instrument *instrument);
    bool parseSubInstrumentCoag(Instrument *parent);
    bool parseSubInstrumentCut(Instrument *parent);
    Instrument *subInstrumentFor(Instrument *parent, const QString &section);
    bool parseModes(CutCoag &side, const Instrument *owner, const char *origin);
    bool parseMode(CutCoag &side, const Instrument *owner);
    bool parseSetup(UserSet::Setup &setup);
    void applyProtectedName(QString &name, const QString &type) const;
    void createSubInstruments(Instrument *parent) const;

    void writeInstrument(QDomDocument &document, QDomElement &parent, const Instrument &instrument,
                         const InstrumentCatalog &catalog) const;

    QString m_languageCode;
    QString m_languageName;
    QXmlStreamReader *m_reader = nullptr;
    bool m_rewrite = false;
    int m_instrumentLimit = 6;
};
