/*
 * Tests UserCredentials: how a user name becomes a folder name and a settings key, how the
 * eight-field pipe-separated credentials line is read and written, and what reset clears. Each
 * `_data` method fills a table whose rows are fetched, one run per row, by the slot of the same
 * name.
 */
#include "TestMain.h"

#include "session/UserCredentials.h"

#include <limits>

class TestUserCredentials : public QObject
{
    Q_OBJECT

private slots:
    void folderNames_data();
    void folderNames();
    void linesReadBack_data();
    void linesReadBack();
    void writtenLineHasEightFields();
    void writtenRoleText_data();
    void writtenRoleText();
    void resetEmptiesEverything();
};

void TestUserCredentials::folderNames_data()
{
    QTest::addColumn<QString>("userName");
    QTest::addColumn<QString>("folderName");

    // The name is lower-cased and characters such as '/' become '#' plus two lowercase hex digits
    // of the code: "Max/Muster" gives "max#2fmuster".
    QTest::newRow("plain e-mail") << "Nele.Nachtweg@Demo.test"
                                  << "nele.nachtweg@demo.test";
    QTest::newRow("slash") << "Max/Muster"
                           << "max#2fmuster";
    QTest::newRow("hash sign") << "a#b"
                               << "a#23b";
    QTest::newRow("percent") << "50%off"
                             << "50#25off";
    QTest::newRow("backslash and colon") << "c:\\x"
                                         << "c#3a#5cx";
    QTest::newRow("wildcards and quotes") << "*?\"<>"
                                          << "#2a#3f#22#3c#3e";
    QTest::newRow("bar") << "a|b"
                         << "a#7cb";
    QTest::newRow("non-ASCII stays") << "Jürgen.Öß@bei.spiel"
                                     << "jürgen.öß@bei.spiel";
    // '#' is escaped as well ("#23"), so a name that already looks encoded cannot end up with the
    // same folder as the name it seems to encode.
    QTest::newRow("already encoded is encoded again") << "max#2fmuster"
                                                      << "max#232fmuster";
    // ".." passes unchanged here; the row's name says it is checked where the folder is used.
    QTest::newRow("dots stay (checked where used)") << ".."
                                                    << "..";
    QTest::newRow("empty") << ""
                           << "";
}

void TestUserCredentials::folderNames()
{
    QFETCH(QString, userName);
    QFETCH(QString, folderName);
    QCOMPARE(UserCredentials::folderNameFor(userName), folderName);
    // The key takes the lower-cased name without any escaping, so names that differ only in case
    // share one key.
    QCOMPARE(UserCredentials::credentialsKey(userName),
             QStringLiteral("Credentials/") + userName.toLower());
}

void TestUserCredentials::linesReadBack_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<int>("role");
    QTest::addColumn<QString>("lastName");
    QTest::addColumn<QString>("refreshToken");

    // Fields in order: folder, reserved, role text, first name, last name, company, last login,
    // refresh token; "MEDIC_NURSE" reads back as role 9.
    QTest::newRow("complete") << "nele@demo.test|r|MEDIC_NURSE|Nele|Nachtweg|Clinic|"
                                 "2025-06-05 08:09:10|tok"
                              << true << 9 << "Nachtweg"
                              << "tok";
    // A trailing '|' still ends an eighth, empty field, and an empty role text gives -1.
    QTest::newRow("empty trailing field still counts")
        << "f|||A|B|C|2025-06-05 08:09:10|" << true << -1 << "B"
        << "";
    QTest::newRow("unknown role key gives -1")
        << "f||CHIEF|A|B|C|2025-06-05 08:09:10|t" << true << -1 << "B"
        << "t";
    // A number in the role field is not taken as a role and gives -1; an empty login field still
    // leaves the line valid.
    QTest::newRow("role without key text") << "f||12|A|B|C||t" << true << -1 << "B"
                                           << "t";
    // Only exactly eight fields are accepted; seven or nine give no value at all.
    QTest::newRow("seven fields") << "f||ADMIN|A|B|C|2025-06-05 08:09:10" << false << 0 << ""
                                  << "";
    QTest::newRow("nine fields") << "f||ADMIN|A|B|C|2025-06-05 08:09:10|t|x" << false << 0 << ""
                                 << "";
    QTest::newRow("empty value") << "" << false << 0 << ""
                                 << "";
}

void TestUserCredentials::linesReadBack()
{
    QFETCH(QString, line);
    QFETCH(bool, valid);
    QFETCH(int, role);
    QFETCH(QString, lastName);
    QFETCH(QString, refreshToken);

    const auto credentials
        = UserCredentials::fromCredentialsLine(QStringLiteral("Nele@Demo.test"), line);
    QCOMPARE(credentials.has_value(), valid);
    if (!valid)
        return;
    QVERIFY(credentials->valid);
    // The user name comes from the name passed in, not from the folder field of the line.
    QCOMPARE(credentials->userName, QStringLiteral("Nele@Demo.test")); // as looked up
    QCOMPARE(credentials->role, role);
    QCOMPARE(credentials->lastName, lastName);
    QCOMPARE(credentials->refreshToken, refreshToken);
    // institution1 is not part of the line, so it is always empty after reading.
    QVERIFY(credentials->institution1.isEmpty());
}

void TestUserCredentials::writtenRoleText_data()
{
    QTest::addColumn<int>("role");
    QTest::addColumn<QString>("text");

    QTest::newRow("known") << 9 << "MEDIC_NURSE";
    QTest::newRow("none") << 0 << "NO_ROLE";
    // Roles come from peers and files; one outside the enumeration has no text.
    QTest::newRow("missing (-1)") << -1 << "";
    // 16 lies just past the last role, so it is written as empty text, like -1 and the extremes
    // below.
    QTest::newRow("past the last") << 16 << "";
    QTest::newRow("large") << (1 << 20) << "";
    QTest::newRow("smallest") << std::numeric_limits<int>::min() << "";
}

void TestUserCredentials::writtenRoleText()
{
    QFETCH(int, role);
    QFETCH(QString, text);
    UserCredentials credentials;
    credentials.userName = QStringLiteral("nele@demo.test");
    credentials.role = role;
    // Section 2 is the third field, the role text.
    QCOMPARE(credentials.toCredentialsLine().section(QLatin1Char('|'), 2, 2), text);
}

void TestUserCredentials::writtenLineHasEightFields()
{
    UserCredentials credentials;
    credentials.userName = QStringLiteral("Max/Muster");
    credentials.folderName = UserCredentials::folderNameFor(credentials.userName);
    credentials.reserved = QStringLiteral("kept");
    credentials.role = 6;
    credentials.firstName = QStringLiteral("Max");
    // A '|' inside a field is written as a blank, as the expected "Muster mann" shows, so the line
    // keeps its eight fields; the last name therefore reads back changed and is not compared
    // below.
    credentials.lastName = QStringLiteral("Muster|mann");
    credentials.company = QStringLiteral("Dealer");
    credentials.institution1 = QStringLiteral("not stored");
    credentials.lastLogin = QDateTime(QDate(2025, 6, 5), QTime(8, 9, 10));
    credentials.refreshToken = QStringLiteral("r-1");

    const QString line = credentials.toCredentialsLine();
    // Role 6 is written as SERVICE_DEALER, the login as "yyyy-MM-dd HH:mm:ss", and institution1 is
    // left out.
    QCOMPARE(line,
             QStringLiteral("max#2fmuster|kept|SERVICE_DEALER|Max|Muster mann|Dealer|"
                            "2025-06-05 08:09:10|r-1"));
    const auto back = UserCredentials::fromCredentialsLine(credentials.userName, line);
    QVERIFY(back);
    QCOMPARE(back->folderName, credentials.folderName);
    QCOMPARE(back->reserved, credentials.reserved);
    QCOMPARE(back->role, credentials.role);
    QCOMPARE(back->lastLogin, credentials.lastLogin);
    QCOMPARE(back->refreshToken, credentials.refreshToken);
    QVERIFY(back->institution1.isEmpty());

    // A token that would split the line is not stored; the line still reads back.
    credentials.refreshToken = QStringLiteral("a|b");
    // Unlike the last name, the token is dropped rather than blanked; the line still has eight
    // fields and reads back.
    const auto withoutToken = UserCredentials::fromCredentialsLine(credentials.userName,
                                                                   credentials.toCredentialsLine());
    QVERIFY(withoutToken);
    QVERIFY(withoutToken->refreshToken.isEmpty());
}

void TestUserCredentials::resetEmptiesEverything()
{
    UserCredentials credentials;
    credentials.userName = QStringLiteral("u");
    credentials.role = 3;
    credentials.company = QStringLiteral("c");
    credentials.valid = true;
    credentials.refreshToken = QStringLiteral("t");
    const QDateTime now(QDate(2026, 1, 2), QTime(3, 4, 5));
    // Every field is cleared except lastLogin, which takes the time passed in.
    credentials.reset(now);
    QVERIFY(credentials.userName.isEmpty());
    QVERIFY(credentials.company.isEmpty());
    QVERIFY(credentials.refreshToken.isEmpty());
    QCOMPARE(credentials.role, 0);
    QVERIFY(!credentials.valid);
    QCOMPARE(credentials.lastLogin, now);
}

OSTREL_TEST_MAIN(TestUserCredentials)
#include "tst_usercredentials.moc"
