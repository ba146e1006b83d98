/*
 * Checks the chronicle event classes, both through ChronoFileService and directly. parse writes
 * each content to a new numbered file in a temporary folder and selects it in a fresh
 * ChronoFileService. It waits for the flex model to reset, then reads each row's type key, date,
 * time and detail text. detailTexts feeds one record behind a header line and compares the key and
 * detail. The other tests build events from field lists to check time stamps, validity, type
 * numbers, the in-place rewriting done by HF_STA and HF_STO events, and the enumeration keys.
 */
#include "TestMain.h"

#include "chrono/ChronoEventBase.h"
#include "chrono/ChronoEventListModel.h"
#include "chrono/ChronoEventTypes.h"
#include "chrono/ChronoFileService.h"
#include "chrono/ChronoHFStaEvent.h"
#include "chrono/ChronoHFStoEvent.h"
#include "chrono/ChronoPOnEvent.h"
#include "chrono/ChronoUndefinedEvent.h"
#include "chrono/ChronoUniversalEvent.h"
#include "chrono/ChronoUpgradeEvent.h"

#include <QSignalSpy>
#include <QTemporaryDir>

#include <memory>

namespace {

// The characters U+00C2 and U+00B0, which is how the UTF-8 bytes of a degree sign read when each
// byte is taken as one character.
const QString kCelsius = QStringLiteral("[\u00c2\u00b0C]");

// Parses one record behind a header line and returns the single listed row.
struct Row
{
    QString key;
    QString date;
    QString time;
    QString detail;
};

} // namespace

// Every event type's detail text, the time-stamp forms and the field-count checks, through
// the parser as the page sees them.
class TestChronoEvents : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    int m_files = 0;

    QList<Row> parse(const QByteArray &content)
    {
        // The counter gives every call its own file: f1.flex, then f2.flex and so on.
        const QString path = m_dir.filePath(QStringLiteral("f%1.flex").arg(++m_files));
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly))
            return {};
        file.write(content);
        file.close();
        // A fresh service per call, so no rows from an earlier file remain.
        ChronoFileService service;
        // The spy is attached before the file is selected, so the reset that follows cannot be
        // missed.
        QSignalSpy reset(service.flexData(), &QAbstractItemModel::modelReset);
        service.setSelectedFlexFile(path);
        // If no reset comes within 5000 ms, an empty list is returned and the row count check
        // fails.
        if (!reset.wait(5000))
            return {};
        QList<Row> rows;
        const ChronoEventListModel &model = *service.flexData();
        for (int row = 0; row < model.rowCount(); ++row) {
            const QModelIndex index = model.index(row);
            rows.append({model.data(index, ChronoEventListModel::EventType).toString(),
                         model.data(index, ChronoEventListModel::Date).toString(),
                         model.data(index, ChronoEventListModel::Time).toString(),
                         model.data(index, ChronoEventListModel::DetailString).toString()});
        }
        return rows;
    }

private slots:
    void detailTexts_data()
    {
        QTest::addColumn<QByteArray>("record");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("detail");

        const QString s = QStringLiteral("240307_101542123");
        // Joins type, stamp and rest with semicolons, leaving out the last one when rest is empty:
        // rec("P_ON", "") gives "P_ON;240307_101542123".
        const auto rec = [&](const char *type, const char *rest) {
            return QByteArray(type) + ';' + s.toLatin1() + (*rest ? ";" : "") + rest;
        };
        QTest::newRow("NOTE_MSG") << rec("NOTE_MSG", "29;3;80;12;2") << "NOTE_MSG"
                                  << "Module:PSU Error:12 State:SS_IDLE Hint:3 Info:UI";
        // Unknown codes give empty names, a non-numeric field reads as 0, and info 255 gives
        // NOTYPE.
        QTest::newRow("NOTE_MSG unknown module") << rec("NOTE_MSG", "10;x;7;y;255") << "NOTE_MSG"
                                                 << "Module: Error:0 State: Hint:0 Info:NOTYPE";
        // Nine fields including type and stamp. The effect 35 is shown as 3.5, and the fan speed
        // takes the unit [1/s].
        QTest::newRow("HF_STA 9") << rec("HF_STA", "41;38;2;17;CUT_B;35;120") << "HF_STA"
                                  << "PSU:41" + kCelsius + " UGM:38" + kCelsius
                + " Slot:2 Instrument:17 Mode:CUT_B Effect:3.5 Fan:120[1/s]";
        // An empty effect field shows as " .".
        QTest::newRow("HF_STA 9 empty effect") << rec("HF_STA", "41;38;2;17;CUT_B;;120") << "HF_STA"
                                               << "PSU:41" + kCelsius + " UGM:38" + kCelsius
                + " Slot:2 Instrument:17 Mode:CUT_B Effect: . Fan:120[1/s]";
        // With ten fields, the field 99 before the fan speed is not shown, and the fan value gets
        // a leading space.
        QTest::newRow("HF_STA 10") << rec("HF_STA", "41;38;2;17;CUT_B;35;99;130") << "HF_STA"
                                   << "PSU:41" + kCelsius + " UGM:38" + kCelsius
                + " Slot:2 Instrument:17 Mode:CUT_B Effect:3.5 Fan: 130[1/s]";
        // Eleven fields add a socket type before the instrument: 3 is shown as Monopolar.
        QTest::newRow("HF_STA 11") << rec("HF_STA", "41;38;2;3;17;CUT_B;35;99;140") << "HF_STA"
                                   << "PSU:41" + kCelsius + " UGM:38" + kCelsius
                + " Slot:2 Socket:Monopolar Instrument:17 Mode:CUT_B Effect:3.5 Fan: 140[1/s]";
        // Socket type 4 has no name here and shows empty.
        QTest::newRow("HF_STA 11 no socket type")
            << rec("HF_STA", "41;38;2;4;17;CUT_B;35;99;140") << "HF_STA"
            << "PSU:41" + kCelsius + " UGM:38" + kCelsius
                + " Slot:2 Socket: Instrument:17 Mode:CUT_B Effect:3.5 Fan: 140[1/s]";
        QTest::newRow("APC_STA") << rec("APC_STA", "1.5") << "APC_STA"
                                 << "Flow:1.5[l/min]";
        QTest::newRow("KADDO_STA") << rec("KADDO_STA", "40") << "KADDO_STA"
                                   << "Flow:40[%]";
        // The decimal comma in "1,5s" becomes a point, the units in the fields are removed, and
        // the labels bring their own units.
        QTest::newRow("HF_STO units")
            << rec("HF_STO", "1,5s;41;38;800W;350W;450V;1500mA;525J;120") << "HF_STO"
            << "Duration:1.5[s] PSU:41" + kCelsius + " UGM:38" + kCelsius
                + " P_MAX:800[dW] P_AVG:350[dW] U_MAX:450[V] I_MAX:1500[mA] Energy:525[J]"
                  " Fan:120[1/s]";
        // Values without units give the same text as the row above.
        QTest::newRow("HF_STO without units")
            << rec("HF_STO", "2;41;38;800;350;450;1500;525;120") << "HF_STO"
            << "Duration:2[s] PSU:41" + kCelsius + " UGM:38" + kCelsius
                + " P_MAX:800[dW] P_AVG:350[dW] U_MAX:450[V] I_MAX:1500[mA] Energy:525[J]"
                  " Fan:120[1/s]";
        QTest::newRow("ERR_MSG 4") << rec("ERR_MSG", "12;34") << "ERR_MSG"
                                   << "Function:12 Function:34";
        // The seven-field form reads like NOTE_MSG: module 1 as MCM, state 255 as SS_ERROR and
        // info 30 as KADDO3.
        QTest::newRow("ERR_MSG 7") << rec("ERR_MSG", "1;0;255;7;30") << "ERR_MSG"
                                   << "Module:MCM Error:7 State:SS_ERROR Hint:0 Info:KADDO3";
        QTest::newRow("NEW_SOC") << rec("NEW_SOC", "2;5") << "NEW_SOC"
                                 << "Slot:2 Socket:5";
        QTest::newRow("UI_WLAN") << rec("UI_WLAN", "on;3") << "UI_WLAN"
                                 << "State:on Tries:3";
        QTest::newRow("UI_APCFLOW") << rec("UI_APCFLOW", "UI;CUT;2;1.2") << "UI_APCFLOW"
                                    << "Quelle: UI Cut/Coag: CUT Buchse: 2 APC_Flow: 1.2";
        QTest::newRow("UI_KADDOFLOW") << rec("UI_KADDOFLOW", "P1;40") << "UI_KADDOFLOW"
                                      << "Parameter: P1 Flow:40[%]";
        QTest::newRow("P_ON") << rec("P_ON", "") << "P_ON"
                              << "";
        QTest::newRow("P_OFF") << rec("P_OFF", "") << "P_OFF"
                               << "";
        QTest::newRow("L_RESET") << rec("L_RESET", "") << "L_RESET"
                                 << "";
        QTest::newRow("UI_CUTMODE") << rec("UI_CUTMODE", "UI;1;5") << "UI_CUTMODE"
                                    << "Source:UI Slot:1 Mode:5";
        // Mode 8 is not accepted for a cut mode and shows as -1.
        QTest::newRow("UI_CUTMODE no mode") << rec("UI_CUTMODE", "UI;1;8") << "UI_CUTMODE"
                                            << "Source:UI Slot:1 Mode:-1";
        QTest::newRow("UI_CUTEFFEKT") << rec("UI_CUTEFFEKT", "UI;1;4") << "UI_CUTEFFEKT"
                                      << "Source:UI Slot:1 Effect:4";
        QTest::newRow("UI_COAGMODE") << rec("UI_COAGMODE", "UI;1;196") << "UI_COAGMODE"
                                     << "Source:UI Slot:1 Mode:196";
        // Mode 5 is accepted for a cut mode above but not for a coag mode.
        QTest::newRow("UI_COAGMODE no mode") << rec("UI_COAGMODE", "UI;1;5") << "UI_COAGMODE"
                                             << "Source:UI Slot:1 Mode:-1";
        QTest::newRow("UI_COAGEFFEKT") << rec("UI_COAGEFFEKT", "UI;2;3") << "UI_COAGEFFEKT"
                                       << "Source:UI Slot:2 Effect:3";
        QTest::newRow("UI_AKTI") << rec("UI_AKTI", "UI;2;F1") << "UI_AKTI"
                                 << "Source:UI Slot:2 Assignment:F1";
        QTest::newRow("UI_INFO") << rec("UI_INFO", "UI;2;A") << "UI_INFO"
                                 << "Source:UI Slot:2 ModeAdditions:A";
        QTest::newRow("UI_EXCEPTION") << rec("UI_EXCEPTION", "E1;boom") << "UI_EXCEPTION"
                                      << "Type:E1 Info:boom";
        QTest::newRow("UI_PEDAL") << rec("UI_PEDAL", "2;1") << "UI_PEDAL"
                                  << "Type:2 Connected:1";
        // The fields are joined by single spaces.
        QTest::newRow("UI_NOTE") << rec("UI_NOTE", "a;b c;d") << "UI_NOTE"
                                 << "a b c d";
        QTest::newRow("UI_ENDODAUER") << rec("UI_ENDODAUER", "UI;1;200") << "UI_ENDODAUER"
                                      << "Source:UI Slot:1 Duration:200";
        QTest::newRow("UI_ENDOINTERVAL") << rec("UI_ENDOINTERVAL", "UI;1;900") << "UI_ENDOINTERVAL"
                                         << "Source:UI Slot:1 Interval:900";
        QTest::newRow("NM_TELE1") << rec("NM_TELE1", "1;2;3;4") << "NM_TELE1"
                                  << "C:1 R:2 X:3 Z:4";
        QTest::newRow("NM_TELE2") << rec("NM_TELE2", "1;2;3;4") << "NM_TELE2"
                                  << "t:1 I:2 U:3 Phi: 4";
        QTest::newRow("Upgrade") << rec("Upgrade", "1.4;1.5") << "Upgrade"
                                 << "1.4 - 1.5";
        // With only type and stamp, Upgrade is still listed under its own key, with an empty
        // detail.
        QTest::newRow("Upgrade two fields") << rec("Upgrade", "") << "Upgrade"
                                            << "";
        // An undefined event lists every field followed by "; ".
        QTest::newRow("unknown key") << rec("XY", "1;2") << "UNDEFINED"
                                     << "XY; 240307_101542123; 1; 2; ";
        // PODED is an enumeration key, as keysAreTheEnumeration shows, yet its record is listed as
        // undefined.
        QTest::newRow("PODED") << rec("PODED", "9") << "UNDEFINED"
                               << "PODED; 240307_101542123; 9; ";
        // An extra field makes the count wrong for P_ON, so the record falls back to undefined.
        QTest::newRow("rejected count") << rec("P_ON", "x") << "UNDEFINED"
                                        << "P_ON; 240307_101542123; x; ";
        // A lower-case key is accepted for err_msg, but not for upgrade in the next row.
        QTest::newRow("lower-case key") << rec("err_msg", "12;34") << "ERR_MSG"
                                        << "Function:12 Function:34";
        QTest::newRow("upgrade in lower case") << rec("upgrade", "1") << "UNDEFINED"
                                               << "upgrade; 240307_101542123; 1; ";
        // Tabs, runs of blanks and the trailing carriage return are removed: " 2 \t" becomes 2 and
        // "  5  x\r" becomes "5 x".
        QTest::newRow("white space simplified") << rec("NEW_SOC", " 2 \t;  5  x\r") << "NEW_SOC"
                                                << "Slot:2 Socket:5 x";
        // The key is looked up as written; only the fields are simplified.
        QTest::newRow("key with blanks") << rec(" P_ON", "") << "UNDEFINED"
                                         << "P_ON; 240307_101542123; ";
        // Short records of the types that change their record: nothing is read past the end.
        QTest::newRow("short HF_STO") << rec("HF_STO", "1,5s;41") << "UNDEFINED"
                                      << "HF_STO; 240307_101542123; 1,5s; 41; ";
        QTest::newRow("short HF_STA") << rec("HF_STA", "41;38;2") << "UNDEFINED"
                                      << "HF_STA; 240307_101542123; 41; 38; 2; ";
        // A stamp in ISO form makes a universal event. Its fields are kept as written, each
        // followed by two spaces, and an unknown key lists as empty.
        QTest::newRow("universal, unknown key")
            << QByteArray("Foo;2024-03-07T10:15:42; a ;b\r") << ""
            << " a   b\r  ";
        QTest::newRow("universal ERR_MSG")
            << QByteArray("ERR_MSG;2024-03-07T10:15:42;1") << "ERR_MSG"
            << "1  ";
        QTest::newRow("universal, two fields") << QByteArray("P_ON;2024-03-07T10:15:42") << "P_ON"
                                               << "";
    }

    void detailTexts()
    {
        QFETCH(QByteArray, record);
        QFETCH(QString, key);
        QFETCH(QString, detail);
        const QList<Row> rows = parse("header\n" + record);
        QCOMPARE(rows.size(), 1);
        QCOMPARE(rows.first().key, key);
        QCOMPARE(rows.first().detail, detail);
    }

    void timeStamps_data()
    {
        QTest::addColumn<QString>("stamp");
        QTest::addColumn<QString>("date");
        QTest::addColumn<QString>("time");
        // Six digits of date and nine of time: 240307 gives 2024-03-07 and 101542123 gives
        // 10:15:42.123.
        QTest::newRow("16 characters") << "240307_101542123"
                                       << "2024-03-07"
                                       << "10:15:42.123";
        // The seventh character is skipped without being read.
        QTest::newRow("separator ignored") << "240307x101542123"
                                           << "2024-03-07"
                                           << "10:15:42.123";
        // Only the 16-character form is split; 15 or 17 characters give empty date and time, yet
        // the event stays valid.
        QTest::newRow("15 characters") << "240307_10154212"
                                       << ""
                                       << "";
        QTest::newRow("17 characters") << "240307_1015421234"
                                       << ""
                                       << "";
        QTest::newRow("ISO") << "2024-03-07T10:15:42"
                             << "2024-03-07"
                             << "10:15:42";
        // The stamp is split at a T wherever it is, whatever comes before and after.
        QTest::newRow("T elsewhere") << "24T03"
                                     << "24"
                                     << "03";
    }

    void timeStamps()
    {
        QFETCH(QString, stamp);
        QFETCH(QString, date);
        QFETCH(QString, time);
        const ChronoPOnEvent event({QStringLiteral("P_ON"), stamp});
        QCOMPARE(event.date(), date);
        QCOMPARE(event.time(), time);
        QVERIFY(event.valid());
    }

    void validityAndTypes()
    {
        const QString stamp = QStringLiteral("240307_101542123");
        // A third field makes a P_ON event invalid.
        QVERIFY(!ChronoPOnEvent({"P_ON", stamp, "x"}).valid());
        const ChronoPOnEvent one({"P_ON"});
        QVERIFY(one.date().isEmpty());
        QVERIFY(!one.valid());
        const ChronoUndefinedEvent undefined({"XY", "1", "2"});
        // Fields are joined with "; " and a trailing one, the event is invalid, and its type is 0.
        QCOMPARE(undefined.detailString(), QStringLiteral("XY; 1; 2; "));
        QVERIFY(!undefined.valid());
        QCOMPARE(undefined.type(), 0);
        const ChronoUpgradeEvent upgrade({"Upgrade", stamp});
        QVERIFY(upgrade.valid());
        // 28 is the value keyOf maps to "Upgrade".
        QCOMPARE(upgrade.type(), 28);
        const ChronoUniversalEvent universal({"foo", "2024-03-07T10:15:42"});
        // An unknown key gives type -1 but the event is still valid.
        QCOMPARE(universal.type(), -1);
        QVERIFY(universal.valid());
        // A known key in the universal form gets that key's type, here 5 for HF_STO.
        QCOMPARE(ChronoUniversalEvent({"HF_STO", "2024-03-07T10:15:42"}).type(), 5);
    }

    // The two types that rewrite the record do it only for an accepted count.
    void recordsAreChangedInPlace()
    {
        const QString stamp = QStringLiteral("240307_101542123");
        // The nine-field record is changed in the caller's list: the effect at index 7 goes from
        // 35 to 3.5.
        QStringList sta{"HF_STA", stamp, "1", "2", "3", "4", "5", "35", "7"};
        QVERIFY(ChronoHFStaEvent(sta).valid());
        QCOMPARE(sta.at(7), QStringLiteral("3.5"));
        // In the eleven-field record the effect sits one place later, at index 8.
        QStringList sta11{"HF_STA", stamp, "1", "2", "3", "4", "5", "6", "35", "8", "9"};
        QVERIFY(ChronoHFStaEvent(sta11).valid());
        QCOMPARE(sta11.at(8), QStringLiteral("3.5"));
        // Eight fields are rejected, and the list is left as it was.
        QStringList shortSta{"HF_STA", stamp, "1", "2", "3", "4", "5", "35"};
        QVERIFY(!ChronoHFStaEvent(shortSta).valid());
        QCOMPARE(shortSta.at(7), QStringLiteral("35"));

        // Indexes 2 to 9 lose their units and the decimal comma; the last field, "1", is not
        // touched.
        QStringList sto{"HF_STO", stamp, "1,5s", "4", "5", "8W", "9W", "4V", "15mA", "3J", "1"};
        QVERIFY(ChronoHFStoEvent(sto).valid());
        QCOMPARE(sto.mid(2, 8), QStringList({"1.5", "4", "5", "8", "9", "4", "15", "3"}));
        // The unit is looked for anywhere, the end is removed.
        QStringList odd{"HF_STO", stamp, "s12", "4", "5", "W8", "9", "4", "1500", "3", "1"};
        QVERIFY(ChronoHFStoEvent(odd).valid());
        // "s12" holds the unit s, so its last character is cut, giving "s1". "W8" likewise gives
        // "W", while "1500" holds no mA and stays as it is.
        QCOMPARE(odd.at(2), QStringLiteral("s1"));
        QCOMPARE(odd.at(5), QStringLiteral("W"));
        QCOMPARE(odd.at(8), QStringLiteral("1500"));
        // A record this short is rejected before any field is changed.
        QStringList shortSto{"HF_STO", stamp, "1,5s"};
        QVERIFY(!ChronoHFStoEvent(shortSto).valid());
        QCOMPARE(shortSto.at(2), QStringLiteral("1,5s"));
    }

    void keysAreTheEnumeration()
    {
        QCOMPARE(BasicEnum::keyOf<ChronoEventTypes::ChronoEventType>(27), QStringLiteral("PODED"));
        QCOMPARE(BasicEnum::keyOf<ChronoEventTypes::ChronoEventType>(28),
                 QStringLiteral("Upgrade"));
        // Five characters: the brackets, C and the two characters of the degree sign.
        QCOMPARE(kCelsius.size(), 5);
    }
};

OSTREL_TEST_MAIN(TestChronoEvents)
#include "tst_chronoevents.moc"
