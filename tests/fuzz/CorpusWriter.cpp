// Writes the seed corpora of the fuzz targets with the application's own writers and
// encoders, and FuzzKeySet.h: the key set, and a token signed with its key, that the
// identity-token target checks against. Usage: ostrel-fuzz-corpus <source>/tests/fuzz
// (each run makes a new signing key and new enciphered bytes; commit what it wrote).
#include "RsaSigningKey.h"
#include "ShippedCatalog.h"
#include "communication/AuthorizationMatrix.h"
#include "communication/FileTransfer.h"
#include "communication/GetRequest.h"
#include "communication/ProtocolTypes.h"
#include "communication/Quilo3DeviceInformation.h"
#include "communication/UpdateInfoReply.h"
#include "communication/UserLoginLogInfo.h"
#include "communication/UserLoginReply.h"
#include "communication/UserLoginRequest.h"
#include "communication/UserLogoutRequest.h"
#include "core/SettingsCipher.h"
#include "core/SettingsFormat.h"
#include "core/SettingsPassphrase.h"
#include "core/UserSetTypeEnum.h"
#include "session/JsonWebToken.h"
#include "userset/XmlUserSetSerializer.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QUrl>
#include <QUrlQuery>
#include <QtEndian>

#include <cstdio>

namespace {

// A fixed instant in seconds that every token claim is measured from. It is also written into
// FuzzKeySet.h, so the target checks tokens at the same instant they were issued for.
constexpr qint64 Now = 1900000000;
// The issuer and client id go into the token claims and into FuzzKeySet.h alike, so the two always
// match.
const char *const Issuer = "http://127.0.0.1:8083";
const char *const ClientId = "ostrel-fuzz";

// State shared by all writers: the output root from the command line, the number of seeds written,
// and a failure flag that turns the exit code to 1.
QString s_root;
int s_written = 0;
bool s_failed = false;

// Writes <root>/corpus/<target>/seed-<name> and replaces any older seed. A failed open or a short
// write is reported and flagged, but writing continues with the other seeds.
void write(const char *target, const QString &name, const QByteArray &bytes)
{
    const QString folder = s_root + QStringLiteral("/corpus/") + QLatin1String(target);
    QDir().mkpath(folder);
    QFile file(folder + QStringLiteral("/seed-") + name);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)
        || file.write(bytes) != bytes.size()) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(file.fileName()));
        s_failed = true;
        return;
    }
    ++s_written;
}

// Reads a file from the embedded Config resources. A missing resource is flagged and yields empty
// bytes, so the seeds built from it are empty.
QByteArray resource(const QString &name)
{
    QFile file(QStringLiteral(":/Resources/Config/") + name);
    if (!file.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "missing resource %s\n", qPrintable(name));
        s_failed = true;
        return {};
    }
    return file.readAll();
}

// The enciphered resource files, read as the application reads them.
QSettings::SettingsMap mapOf(const QByteArray &file)
{
    QByteArray copy = file;
    QBuffer device(&copy);
    device.open(QIODevice::ReadOnly);
    QSettings::SettingsMap map;
    if (!SettingsFormat::readFile(device, map))
        s_failed = true;
    return map;
}

// The opposite of mapOf: it encodes a map in the enciphered file format the application writes.
QByteArray fileOf(const QSettings::SettingsMap &map)
{
    QByteArray bytes;
    QBuffer device(&bytes);
    device.open(QIODevice::WriteOnly);
    SettingsFormat::writeFile(device, map);
    return bytes;
}

// The flags of the dispatch target, little-endian: bit 0 the generator's connection (else
// the server's), then the state the handlers report.
enum DispatchFlag : unsigned {
    Generator = 1U << 0,
    ServerConnected = 1U << 1,
    GeneratorConnected = 1U << 2,
    NewGenerator = 1U << 3,
    Collects = 1U << 4,
    ContactUserSet = 1U << 5,
    ContactFix = 1U << 6,
    ContactFlex = 1U << 7,
    ChronoFix = 1U << 8,
    ChronoFlex = 1U << 9,
};

// Puts the low byte first, then the high byte, then the message. Only bits 0 to 15 are carried, so
// ChronoFlex | NewGenerator (0x208) becomes 08 02.
QByteArray flagged(unsigned flags, const QByteArray &message)
{
    return QByteArray(1, char(flags & 0xFF)) + char(flags >> 8 & 0xFF) + message;
}

// Builds a serialized FileTransfer with a fixed first argument and an empty fourth one. Callers
// set only the acknowledgement flag, the selector and the progress when a case needs them.
QByteArray file(int fileType, const QString &name, const QByteArray &data, bool isAck = false,
                int selector = 0, int progress = 0)
{
    return FileTransfer(7, isAck, fileType, QString(), name, selector, data, progress)
        .toByteArray();
}

// One user set in the XML format the serializer reads. It holds a device, a program group with one
// program and two instruments, the second built from SubInstrument elements, and a Setup block.
// The same text feeds the records, dispatch and user set seeds.
const char *const UserSetDocument = R"(<?xml version="1.0" encoding="UTF-8"?>
<AnwenderSet ZuletztVerwendeteProgrammgruppe="G1" XMLDokumententypversion="1">
  <Geraet Name="Gen" Typ="Q3" Seriennummer="S1" Softwareversion="1.5.0" NaechsteSTK="2026-01-01"/>
  <Programmgruppe Name="G1" ZuletztVerwendetesProgramm="P1" Piktogrammidentifier="GYN">
    <Programm Name="P1" Neonatalueberwachung="EIN">
      <Ebene Name="E1">
        <Instrument Name="Ostrix® mine" Typ="Monopolar_Handgriff" Datensatznummer="101">
          <KADDO OPAbsaugrate="70" EinAus="EIN" Programm="2"/>
          <DUSSO OPAbsaugrate="5" EinAus="AUS"/>
          <Coag Aktivierungsquelle="SINGLE" SelektierterMode="COAG_B" Autostop="AUS" Datensatznummer="7" Flow="25">
            <Modes><Mode Name="COAG_B" Effekt="35" APP="EIN"/></Modes>
          </Coag>
          <Cut Aktivierungsquelle="AUS" SelektierterMode="CUT_G" Datensatznummer="8">
            <Modes><Mode Name="CUT_G" Effekt="40"/></Modes>
          </Cut>
        </Instrument>
        <Instrument Name="Duo" Typ="APC_Sonde" Datensatznummer="138">
          <Coag Aktivierungsquelle="SINGLE" SelektierterMode="ARGON_D">
            <SubInstrument Datensatznummer="138" SelektierterMode="ARGON_D" Flow="12">
              <Modes><Mode Name="ARGON_D" Effekt="30"/></Modes>
            </SubInstrument>
          </Coag>
          <Cut Aktivierungsquelle="AUS" SelektierterMode="CUT_G">
            <SubInstrument Datensatznummer="138" SelektierterMode="CUT_G" Flow="4">
              <Modes><Mode Name="CUT_G" Effekt="30"/></Modes>
            </SubInstrument>
          </Cut>
        </Instrument>
      </Ebene>
    </Programm>
  </Programmgruppe>
  <Setup Einstiegsbildschirm="1" BevorzugteNeutralelektrode="2" SpeichernVonProgrammenZugelassen="AUS" MaximaleAktivierungsdauer="10" AutostartErlaubt="EIN" AutostartVerzoegerung="1" AutostartVerzoegerungSealA="2" ZweiPedalFussschalterTeilbar="EIN" Sprache="de">
    <Helligkeit Allgemein="1" Display="2" Buchse="3"/>
    <Lautstaerke System="1" Aktivierung="2" Taste="3" Gesamt="4"/>
    <APC AutomatischesSpuelen="EIN" Spueldauer="3" Gasversorgung="B" DruckBeiVollerFlasche="200"/>
    <KADDO Grundabsaugung="1" Nachlaufzeit="5"/>
  </Setup>
</AnwenderSet>
)";

// One seed per message type, each produced by that type's own toByteArray. It includes a login
// reply with null texts, the shipped authorization matrix next to an allow-all one, and a chunked
// transfer split into start, data and end.
void writeRecords()
{
    UpdateInfoReply update;
    update.HeadlineEN = QStringLiteral("Update");
    update.TextEN = QStringLiteral("A newer version is available.");
    update.LinkWindowsEN = QStringLiteral("https://updates.test/ostrel");
    update.UpdateTyp = 1;
    AuthorizationMatrix all;
    all.allowAll();
    const QList<QPair<QString, QByteArray>> records{
        {"get-request", GetRequest(1, false, Protocol::GET_USERSET, 2, "set.xml").toByteArray()},
        {"login-request", UserLoginRequest(2, false, "access-token").toByteArray()},
        {"login-reply",
         UserLoginReply(3, false, "nurse@demo.test", 9, "Nele", "Nachtweg", "Clinic", true,
                        "Ward 1", "Ward 2")
             .toByteArray()},
        {"login-reply-null-texts",
         UserLoginReply(3, true, {}, 0, {}, {}, {}, false, {}, {}).toByteArray()},
        {"login-log-info", UserLoginLogInfo(4, false, "nurse@demo.test", 9).toByteArray()},
        {"authorization-matrix", all.toByteArray()},
        {"authorization-matrix-shipped", resource(QStringLiteral("AuthorizationMatrix"))},
        {"device-information",
         Quilo3DeviceInformation(5, false, "Q3", "S1", "Gen", "1.5.0").toByteArray()},
        {"logout-request", UserLogoutRequest(6, false).toByteArray()},
        {"update-info-reply", update.toByteArray()},
        {"file-whole", file(Protocol::USERSET, "set.xml", UserSetDocument)},
        {"file-null-data", file(Protocol::LIST_USERSETS, "list", QByteArray())},
        {"chunk-start",
         file(Protocol::FILE_DEVICESOFTWARE, "fw.bin", "", false, Protocol::ChunkedSelector,
              Protocol::ChunkStartProgress)},
        {"chunk-data",
         file(Protocol::FILE_DEVICESOFTWARE, "fw.bin", QByteArray(300, 'x'), false,
              Protocol::ChunkedSelector, 300)},
        {"chunk-end",
         file(Protocol::FILE_DEVICESOFTWARE, "fw.bin", "", true, Protocol::ChunkedSelector,
              Protocol::ChunkEndProgress)},
    };
    for (const auto &record : records)
        write("records", record.first, record.second);
}

// Each message follows two flag bytes that pick the connection and the state the handlers report,
// so the same message type reaches different branches. Seeds named unknown carry a bare
// MessageBase with no body.
void writeDispatch()
{
    UpdateInfoReply notice;
    notice.HeadlineDE = QStringLiteral("Neue Version");
    notice.LinkWindowsDE = QStringLiteral("updates.test/ostrel");
    notice.UpdateTyp = 1;
    UpdateInfoReply silent;
    silent.UpdateTyp = 2;
    AuthorizationMatrix matrix;
    matrix.allowAll();
    const QByteArray listing("/data/sets/a.xml\r\nb.xml\r\n..\\c.xml\r\n");
    const QList<QPair<QString, QByteArray>> messages{
        {"server-userset",
         flagged(ServerConnected, file(Protocol::USERSET, "set.xml", UserSetDocument))},
        {"server-userset-ack", flagged(0, file(Protocol::USERSET, "set.xml", {}, true))},
        {"server-list", flagged(0, file(Protocol::LIST_USERSETS, "list", listing))},
        {"server-firmware-list", flagged(0, file(Protocol::LIST_FIRMWARE, "fw", listing))},
        {"server-firmware-info", flagged(0, file(Protocol::FILE_FIRMWAREINFO, "fw.txt", "1.6"))},
        {"server-service-centre", flagged(0, file(Protocol::FILE_SERVICECENTER, "sc.xml", "<x/>"))},
        {"server-catalogue",
         flagged(0,
                 file(Protocol::FILE_INSTRUMENTCATALOG,
                      "ostrel_copy_instruments_250605_000000_V150.ini",
                      resource(QStringLiteral("ostrel_copy_instruments_250605_000000_V150.ini"))))},
        {"server-log-ack", flagged(0, file(Protocol::FILE_LOG, "log.xml", {}, true))},
        {"server-contact-ack", flagged(0, file(Protocol::FILE_CONTACTMESSAGE, "mail", {}, true))},
        {"server-chunk",
         flagged(0,
                 file(Protocol::FILE_DEVICESOFTWARE, "fw.bin", "x", false,
                      Protocol::ChunkedSelector, 1))},
        {"server-login-reply",
         flagged(ServerConnected,
                 UserLoginReply(3, false, "nurse@demo.test", 9, "Nele", "Nachtweg", "Clinic", true,
                                "", "")
                     .toByteArray())},
        {"server-matrix", flagged(0, matrix.toByteArray())},
        {"server-update-notice", flagged(0, notice.toByteArray())},
        {"server-update-silent", flagged(0, silent.toByteArray())},
        {"server-unknown", flagged(0, MessageBase(99, 1, false).toByteArray())},
        {"generator-device",
         flagged(Generator | GeneratorConnected,
                 Quilo3DeviceInformation(5, false, "Q3", "S1\x01", "Gen", "1.5.0").toByteArray())},
        {"generator-userset-old",
         flagged(Generator, file(Protocol::USERSET, "set.xml", UserSetDocument))},
        {"generator-userset-contact",
         flagged(Generator | Collects | ContactUserSet,
                 file(Protocol::USERSET, "set.xml", UserSetDocument))},
        {"generator-userset-download",
         flagged(Generator | NewGenerator | GeneratorConnected,
                 file(Protocol::USERSET, "set.xml", {}))},
        {"generator-list", flagged(Generator, file(Protocol::LIST_USERSETS, "", listing))},
        {"generator-device-files",
         flagged(Generator, file(Protocol::LIST_DEVICEFILES, "", listing))},
        {"generator-chrono-fix",
         flagged(Generator | ChronoFix, file(Protocol::FILE_CHRONOFIX, "fix.csv", "1;2;3"))},
        {"generator-chrono-flex-zip",
         flagged(Generator | Collects | ContactFlex,
                 file(Protocol::FILE_CHRONOFLEXZIP, "flex.zip", "PK"))},
        {"generator-chrono-flex",
         flagged(Generator | Collects | ContactFlex,
                 file(Protocol::FILE_CHRONOFLEX, "flex.csv", "1;2"))},
        {"generator-chrono-download",
         flagged(Generator | ChronoFlex | NewGenerator,
                 file(Protocol::FILE_CHRONOFLEXZIP, "flex.zip", {}))},
        {"generator-chunk",
         flagged(Generator,
                 file(Protocol::USERSET, "set.xml", "x", false, Protocol::ChunkedSelector, 1))},
        {"generator-unknown", flagged(Generator, MessageBase(42, 1, false).toByteArray())},
    };
    for (const auto &message : messages)
        write("dispatch", message.first, message.second);
}

// Builds the head in front of the payload: HeadSize filler bytes, then, at offset BlockSize, the
// payload length as a big-endian 16-bit number followed by its checksum. A 10-byte payload, for
// example, puts 00 0A at BlockSize. The length is cut to 16 bits.
QByteArray plainContent(const QByteArray &payload)
{
    QByteArray plain(SettingsCipher::HeadSize, '\x33');
    qToBigEndian<quint16>(quint16(payload.size()), plain.data() + SettingsCipher::BlockSize);
    qToBigEndian<quint16>(SettingsCipher::checksum(payload),
                          plain.data() + SettingsCipher::BlockSize + 2);
    return plain + payload;
}

// The sample map holds one value of each kind the format stores: text with non-ASCII letters, an
// empty string, a list, small and large integers, a fraction, a flag and raw bytes.
void writeSettings()
{
    QSettings::SettingsMap sample;
    sample.insert(QStringLiteral("Preferences/Text"), QStringLiteral("Gr\u00fc\u00dfe"));
    sample.insert(QStringLiteral("Preferences/Empty"), QString());
    sample.insert(QStringLiteral("Preferences/List"),
                  QStringList{QStringLiteral("a"), QStringLiteral("b")});
    sample.insert(QStringLiteral("Preferences/Number"), 4000);
    sample.insert(QStringLiteral("Preferences/Large"), qint64(1) << 40);
    sample.insert(QStringLiteral("Preferences/Fraction"), 0.5);
    sample.insert(QStringLiteral("Preferences/Flag"), true);
    sample.insert(QStringLiteral("Preferences/Bytes"), QByteArray("\x00\x01\xff", 3));

    QList<QPair<QString, QSettings::SettingsMap>> maps{{"sample", sample}};
    for (const char *name : {"OstrelConfig.ini", "Credentials.ini", "UserSettings.ini",
                             "ostrel_copy_instruments_250605_000000_V150.ini"}) {
        const QByteArray bytes = resource(QLatin1String(name));
        // The base is the part before the first dot, so "OstrelConfig.ini" becomes "OstrelConfig".
        const QString base = QString::fromLatin1(name).section(QLatin1Char('.'), 0, 0);
        // The shipped bytes go in unchanged under selector 0, beside the forms re-encoded from
        // their decoded maps.
        write("settings_file", QStringLiteral("file-shipped-") + base, QByteArray(1, '\0') + bytes);
        maps.append({base, mapOf(bytes)});
    }
    // Each map is written three ways for the settings_file target, with first byte 0 for the
    // enciphered file, 1 for the bare payload and 2 for the plain head plus payload, and once more
    // as a bare payload for settings_payload.
    for (const auto &map : maps) {
        const QByteArray payload = SettingsFormat::serializeMap(map.second);
        write("settings_file", QStringLiteral("file-") + map.first,
              QByteArray(1, '\0') + fileOf(map.second));
        write("settings_file", QStringLiteral("payload-") + map.first,
              QByteArray(1, '\1') + payload);
        write("settings_file", QStringLiteral("plain-") + map.first,
              QByteArray(1, '\2') + plainContent(payload));
        write("settings_payload", map.first, payload);
    }
    write("settings_payload", QStringLiteral("empty"), SettingsFormat::serializeMap({}));
}

// The catalogue as shipped, and one with the cases its reader must take apart: groups named
// dummy, redefined types and numbers, effects and flows that do not convert, lists.
void writeInstrumentCatalogs()
{
    const QSettings::SettingsMap shipped
        = mapOf(resource(QStringLiteral("ostrel_copy_instruments_250605_000000_V150.ini")));
    QSettings::SettingsMap edges;
    // Stores the value under the key "group/key", the way QSettings names keys in a group.
    const auto set = [&edges](const char *group, const char *key, const QVariant &value) {
        edges.insert(QLatin1String(group) + QLatin1Char('/') + QLatin1String(key), value);
    };
    set("Dummy", "Datensatznummer", QStringLiteral("7"));
    set("dummy1", "Datensatznummer", QStringLiteral("7"));
    set("Griff", "Datensatznummer", QStringLiteral("101"));
    set("Griff", "DefaultCutEffekt", QStringLiteral("3.5"));
    set("Griff", "DefaultCoagMode",
        QStringList{QStringLiteral("COAG_B"), QStringLiteral("COAG_C")});
    set("Griff", "DefaultCoagEffekt", QStringList{QStringLiteral("3.5"), QStringLiteral("4")});
    set("Griff", "CutModes", QStringList{QStringLiteral("CUT_G"), QStringLiteral("CUT_D1")});
    set("Griff", "CoagModes", QStringList{QStringLiteral("COAG_B"), QStringLiteral("COAG_C")});
    set("Griff", "MaxCutEffektValue",
        QStringList{QStringLiteral("10"), QStringLiteral("x"), QStringLiteral("8")});
    set("Griff", "MinFlow", QStringLiteral("0.5"));
    set("Griff", "Unknown", QStringLiteral("kept out"));
    set("Sonde", "Datensatznummer", QStringLiteral("101"));
    set("Sonde", "Gaskanal", QStringLiteral("EIN"));
    set("Sonde", "MinFlow", QStringLiteral("0.1"));
    set("Sonde", "MaxFlow", QStringLiteral("8"));
    set("Sonde", "DefaultCutEffekt", QStringLiteral("x.y"));
    set("Sonde", "IsParentInstrument", QStringLiteral("true"));
    set("Sub", "SubinstrumentVon", QStringLiteral("Sonde"));
    set("Sub", "IsIOSKInstrument", QStringLiteral("true"));
    set("Sub", "PreventAutostart", QStringLiteral("TRUE"));
    set("Sub", "Datensatznummer", QStringLiteral("65535"));
    // Uses the same three forms and selector bytes as the settings seeds, so the catalogue reader
    // is reached through each.
    for (const auto &map : {qMakePair(QStringLiteral("shipped"), shipped),
                            qMakePair(QStringLiteral("edges"), edges)}) {
        const QByteArray payload = SettingsFormat::serializeMap(map.second);
        write("instrument_catalog", QStringLiteral("file-") + map.first,
              QByteArray(1, '\0') + fileOf(map.second));
        write("instrument_catalog", QStringLiteral("payload-") + map.first,
              QByteArray(1, '\1') + payload);
        write("instrument_catalog", QStringLiteral("plain-") + map.first,
              QByteArray(1, '\2') + plainContent(payload));
    }
}

// First parses the document as a user template, and a load state of 0 counts as a failure of the
// run.
void writeUserSets()
{
    XmlUserSetSerializer serializer(nullptr, QStringLiteral("en"), QStringLiteral("English"));
    const auto set = serializer.readFromBytes(UserSetDocument, UserSetTypeEnum::USER_TEMPLATE);
    if (set->loadState() == 0)
        s_failed = true;
    // The selector byte holds the set type shifted left by one, with the low bit marking German.
    // Type 3 with German, for example, gives 0x07.
    const auto selector
        = [](int type, bool german) { return QByteArray(1, char(type << 1 | german)); };
    write("userset_xml", QStringLiteral("user-template-en"),
          selector(UserSetTypeEnum::USER_TEMPLATE, false) + UserSetDocument);
    write("userset_xml", QStringLiteral("server-template-de"),
          selector(UserSetTypeEnum::KELVRO_SERVER_GENERAL_TEMPLATE, true) + UserSetDocument);
    // Also seeds the serializer's own output for the parsed set, so the reader gets what the
    // writer produces.
    write("userset_xml", QStringLiteral("written-download"),
          selector(UserSetTypeEnum::QUILO3_DOWNLOAD, false) + serializer.toBytes(*set));
}

// Compact output keeps the JSON on one line, which both the seeds and the raw string in the
// generated header need.
QByteArray compactJson(const QJsonObject &object)
{
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

// Uses two fresh keys. Tokens are written with first byte 0 and key sets with first byte 1. The
// token variants cover a numeric role with a nonce, one expired two hours before Now, one signed
// by the other key, and one without kid.
void writeIdentityTokens()
{
    const RsaSigningKey key;
    const RsaSigningKey other;
    const QString kid = QStringLiteral("fuzz-key");
    const QJsonObject header{{"alg", "RS256"}, {"typ", "JWT"}, {"kid", kid}};
    QJsonObject claims{{"iss", Issuer},  {"aud", ClientId},      {"iat", Now},
                       {"nbf", Now},     {"exp", Now + 3600},    {"email", "nurse@demo.test"},
                       {"ul_role", "9"}, {"given_name", "Nele"}, {"family_name", "Nachtweg"}};
    const QByteArray token = key.signCompact(header, claims);
    const QJsonObject keySet{{"keys", QJsonArray{key.publicJwk(kid)}}};

    const auto asToken = [](const QByteArray &t) { return QByteArray(1, '\0') + t; };
    const auto asKeys = [](const QJsonObject &k) { return QByteArray(1, '\1') + compactJson(k); };
    write("id_token", QStringLiteral("token-valid"), asToken(token));
    QJsonObject numberRole = claims;
    numberRole.insert("ul_role", 9);
    numberRole.insert("nonce", "n-1");
    write("id_token", QStringLiteral("token-role-number"),
          asToken(key.signCompact(header, numberRole)));
    QJsonObject expired = claims;
    expired.insert("exp", Now - 7200);
    expired.insert("iat", Now - 10800);
    expired.insert("nbf", Now - 10800);
    write("id_token", QStringLiteral("token-expired"), asToken(key.signCompact(header, expired)));
    write("id_token", QStringLiteral("token-other-key"),
          asToken(other.signCompact(header, claims)));
    QJsonObject noKid = header;
    noKid.remove("kid");
    write("id_token", QStringLiteral("token-no-kid"), asToken(key.signCompact(noKid, claims)));
    write("id_token", QStringLiteral("keys-fixed"), asKeys(keySet));
    // The other key comes first, so a lookup has to match by kid rather than take the first entry.
    write("id_token", QStringLiteral("keys-two"),
          asKeys({{"keys",
                   QJsonArray{other.publicJwk(QStringLiteral("other")), key.publicJwk(kid)}}}));
    // A key with no kid, use or alg, to reach the reader's handling of a bare key.
    QJsonObject bare = key.publicJwk(kid);
    bare.remove("kid");
    bare.remove("use");
    bare.remove("alg");
    write("id_token", QStringLiteral("keys-without-kid"), asKeys({{"keys", QJsonArray{bare}}}));

    // Writes FuzzKeySet.h at the root with Now, the issuer, the client id, the compact key set and
    // the valid token. Its constants therefore always belong to the same run as the seeds.
    QFile header_file(s_root + QStringLiteral("/FuzzKeySet.h"));
    const QByteArray text = "#pragma once\n\n"
                            "// Written by ostrel-fuzz-corpus: the key set the identity-token "
                            "target checks against,\n"
                            "// and a token signed with its key, valid at Now.\n"
                            "// clang-format off\n"
                            "namespace FuzzKeySet {\n\n"
                            "constexpr long long Now = "
        + QByteArray::number(Now) + ";\nconstexpr const char *Issuer = \"" + Issuer
        + "\";\nconstexpr const char *ClientId = \"" + ClientId
        + "\";\nconstexpr const char *KeySet\n    = R\"(" + compactJson(keySet)
        + ")\";\nconstexpr const char *Token\n    = \"" + token
        + "\";\n\n} // namespace FuzzKeySet\n";
    if (!header_file.open(QIODevice::WriteOnly | QIODevice::Truncate)
        || header_file.write(text) != text.size())
        s_failed = true;
}

// The requests cover an OAuth redirect whose query has +, /, = and a non-ASCII character, a form
// POST whose Content-Length is computed from the body, an HTTP/1.0 request with a percent-encoded
// path, and a request target without a leading slash.
void writeHttpRequests()
{
    QUrlQuery redirect;
    redirect.addQueryItem(QStringLiteral("code"), QStringLiteral("c0de+/="));
    redirect.addQueryItem(QStringLiteral("state"), QStringLiteral("st\u00e4te"));
    const QByteArray target = "/callback?" + redirect.query(QUrl::FullyEncoded).toLatin1();
    const QByteArray form = "grant_type=authorization_code&code=c0de%2B&redirect_uri="
        + QUrl::toPercentEncoding(QStringLiteral("http://127.0.0.1:8082/callback"))
        + "&code_verifier=abc";
    const QList<QPair<QString, QByteArray>> requests{
        {"redirect",
         "GET " + target
             + " HTTP/1.1\r\nHost: 127.0.0.1:8082\r\n"
               "User-Agent: browser\r\nAccept: */*\r\n\r\n"},
        {"token-request",
         "POST /token HTTP/1.1\r\nHost: 127.0.0.1:8083\r\n"
         "Content-Type: application/x-www-form-urlencoded\r\nContent-Length: "
             + QByteArray::number(form.size()) + "\r\n\r\n" + form},
        {"plain-1.0", "GET /%63allback HTTP/1.0\r\n\r\n"},
        {"bad-request", "GET callback HTTP/1.1\r\n\r\n"},
    };
    for (const auto &request : requests) {
        // Each request is written three times, with first byte 0, 1 or 7, and the seed name ends
        // in that value.
        for (const int piece : {0, 1, 7}) {
            write("http_request", request.first + QLatin1Char('-') + QString::number(piece),
                  QByteArray(1, char(piece)) + request.second);
        }
    }
}

} // namespace

// Takes exactly one argument, the output root, and returns 2 otherwise. It returns 1 if the
// shipped catalogue fails to load or any seed failed; the writers run in a fixed order.
int main(int argc, char *argv[])
{
    // The seeds are written with the built-in passphrase, as the targets read them.
    qunsetenv("OSTREL_SETTINGS_PASSPHRASE");
    qunsetenv("OSTREL_SETTINGS_KEY_FILE");
    QCoreApplication application(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: ostrel-fuzz-corpus <source>/tests/fuzz\n");
        return 2;
    }
    s_root = QString::fromLocal8Bit(argv[1]);
    // The catalogue must load before any seed is written. If it fails, nothing is written.
    if (!loadShippedCatalog()) {
        std::fprintf(stderr, "the shipped instrument catalogue did not load\n");
        return 1;
    }
    writeRecords();
    writeDispatch();
    writeSettings();
    writeUserSets();
    writeInstrumentCatalogs();
    writeIdentityTokens();
    writeHttpRequests();
    std::printf("wrote %d seeds\n", s_written);
    return s_failed ? 1 : 0;
}
