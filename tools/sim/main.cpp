// The stand-in generator, server and analytics endpoint the application talks to on Linux.
//   ostrel-sim --generator-port 8080 --server-port 8081 --data <folder>
//              [--analytics-port 8082] [--idp-port 8083] [--generator-protocol 4|6] [--record-log
//              <file>]
//              [--fault generator:<fault>] [--fault server:<fault>] [--quiet]
//              [--chrono-size <MiB>]
// The server accepts a login only with an access token that the stand-in identity provider
// hosted here has issued, and answers with that demo user's reply.
// Listens on 127.0.0.1 only (port 0: any free port, named in the record log) and stops
// cleanly on SIGINT and SIGTERM.

#include "StandInIdentityProvider.h"
#include "tools/sim/AnalyticsSim.h"
#include "tools/sim/GeneratorSim.h"
#include "tools/sim/IdentityProviderTokenValidator.h"
#include "tools/sim/RecordLog.h"
#include "tools/sim/ServerSim.h"
#include "tools/sim/SimDataFolder.h"
#include "tools/sim/SimFaults.h"
#include "tools/sim/SyntheticChronicle.h"
#include "tools/sim/TerminationSignals.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFile>
#include <QTextStream>

namespace {

// Accepts 0 to 65535, where 0 asks for any free port; an empty or non-numeric value fails, and
// *port is left as it was.
bool readPort(const QCommandLineParser &parser, const QString &option, quint16 *port)
{
    bool ok = false;
    const uint value = parser.value(option).toUInt(&ok);
    if (!ok || value > 65535)
        return false;
    *port = quint16(value);
    return true;
}

int fail(const QString &message)
{
    QTextStream(stderr) << "ostrel-sim: " << message << '\n';
    // Exit status 2 marks a bad argument or setup error; a peer that fails to listen ends the
    // process with 1 further down.
    return 2;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("ostrel-sim"));

    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Stand-in generator, server and analytics endpoint on 127.0.0.1."));
    parser.addHelpOption();
    const QCommandLineOption generatorPort(QStringLiteral("generator-port"),
                                           QStringLiteral("Generator port."),
                                           QStringLiteral("port"), QStringLiteral("8080"));
    const QCommandLineOption serverPort(QStringLiteral("server-port"),
                                        QStringLiteral("Server port."), QStringLiteral("port"),
                                        QStringLiteral("8081"));
    const QCommandLineOption analyticsPort(QStringLiteral("analytics-port"),
                                           QStringLiteral("Analytics port."),
                                           QStringLiteral("port"), QStringLiteral("8082"));
    const QCommandLineOption idpPort(QStringLiteral("idp-port"),
                                     QStringLiteral("Identity provider port."),
                                     QStringLiteral("port"), QStringLiteral("8083"));
    const QCommandLineOption dataFolder(
        QStringLiteral("data"), QStringLiteral("Data folder, seeded with the demo set when empty."),
        QStringLiteral("folder"));
    const QCommandLineOption protocol(QStringLiteral("generator-protocol"),
                                      QStringLiteral("Generator protocol version, 4 or 6."),
                                      QStringLiteral("version"), QStringLiteral("6"));
    const QCommandLineOption recordLog(QStringLiteral("record-log"),
                                       QStringLiteral("Append the record log to this file."),
                                       QStringLiteral("file"));
    // Repeatable option: parser.values collects every occurrence in order.
    const QCommandLineOption fault(
        QStringLiteral("fault"),
        QStringLiteral("generator:<fault> or server:<fault>, repeatable. Faults %1; a fault "
                       "of one peer only is refused for the other.")
            .arg(SimFaults::usage()),
        QStringLiteral("peer:fault"));
    const QCommandLineOption quiet(QStringLiteral("quiet"),
                                   QStringLiteral("Do not echo the record log to stderr."));
    const QCommandLineOption chronoSize(
        QStringLiteral("chrono-size"),
        QStringLiteral("Serve a synthetic chronicle of this many MiB of events, zipped."),
        QStringLiteral("MiB"));
    parser.addOptions({generatorPort, serverPort, analyticsPort, idpPort, dataFolder, protocol,
                       recordLog, fault, quiet, chronoSize});
    // process handles --help itself and ends the process on an unknown option.
    parser.process(app);

    // The order is generator, server, analytics, identity provider; options that are not given use
    // their default values.
    quint16 ports[4] = {};
    // The first name is the long option name, which is what QCommandLineParser::value looks up.
    if (!readPort(parser, generatorPort.names().constFirst(), &ports[0])
        || !readPort(parser, serverPort.names().constFirst(), &ports[1])
        || !readPort(parser, analyticsPort.names().constFirst(), &ports[2])
        || !readPort(parser, idpPort.names().constFirst(), &ports[3]))
        return fail(QStringLiteral("ports must be numbers from 0 (any free port) to 65535"));
    if (!parser.isSet(dataFolder))
        return fail(QStringLiteral("--data <folder> is required"));
    // A non-numeric version gives 0, which the check below refuses.
    const int version = parser.value(protocol).toInt();
    if (version != GeneratorSim::OldProtocolVersion && version != GeneratorSim::NewProtocolVersion)
        return fail(QStringLiteral("--generator-protocol must be 4 or 6"));

    SimFaults generatorFaults;
    SimFaults serverFaults;
    for (const QString &value : parser.values(fault)) {
        // The split is at the first colon, so "server:<fault>" gives peer "server" and the rest as
        // the fault; a value without a colon is refused.
        const int colon = value.indexOf(QLatin1Char(':'));
        // The initial value is overwritten by peerNamed when the name is known.
        SimFaults::Peer peer = SimFaults::Peer::Generator;
        if (colon < 0 || !SimFaults::peerNamed(value.left(colon), &peer))
            return fail(QStringLiteral("--fault needs generator: or server: in \"%1\"").arg(value));
        SimFaults &target = peer == SimFaults::Peer::Generator ? generatorFaults : serverFaults;
        QString error;
        // The peer is passed along so that set can refuse a fault that belongs to the other peer.
        if (!target.set(value.mid(colon + 1), peer, &error))
            return fail(error);
    }

    const SimDataFolder data(parser.value(dataFolder));
    QString error;
    // The data folder is prepared, and seeded from the demo set when it is empty, before any peer
    // reads it.
    if (!data.prepare(SimDataFolder::demoRoot(), &error))
        return fail(error);

    // Sorts before the demo archive, so it is the archive the generator sends first.
    const QString bigName = QStringLiteral("QUILO3_100234_Big_250701_080000.flex");
    const QString bigArchive = data.folder(QLatin1String(SimDataFolder::GeneratorChrono))
        + QLatin1Char('/') + bigName + QStringLiteral(".zip");
    if (parser.isSet(chronoSize)) {
        bool ok = false;
        // The size may be fractional: 2.5 MiB becomes 2.5 × 1024 × 1024 = 2621440 bytes.
        const double mebibytes = parser.value(chronoSize).toDouble(&ok);
        if (!ok || mebibytes <= 0 || mebibytes > 1000)
            return fail(
                QStringLiteral("--chrono-size must be a number of MiB above 0, up to 1000"));
        // The default seed makes the same size produce the same archive on every run.
        if (!SyntheticChronicle::writeZipped(
                bigArchive, bigName, SyntheticChronicle::generate(qint64(mebibytes * 1024 * 1024))))
            return fail(QStringLiteral("cannot write %1").arg(bigArchive));
    } else {
        // A run without the option serves the demo chronicle again.
        QFile::remove(bigArchive);
    }

    RecordLog log;
    // Records are echoed to stderr unless --quiet is given; --record-log adds a file on top.
    log.setEcho(!parser.isSet(quiet));
    if (parser.isSet(recordLog) && !log.setFile(parser.value(recordLog)))
        return fail(QStringLiteral("cannot write %1").arg(parser.value(recordLog)));

    // All three peers write to the same record log, and the generator and server share the data
    // folder; version and faults are set before any peer listens.
    GeneratorSim generator(data, &log);
    generator.setProtocolVersion(version);
    generator.setFaults(generatorFaults);
    ServerSim server(data, &log);
    server.setFaults(serverFaults);
    AnalyticsSim analytics(&log);

    // The identity provider starts first because the server's user list and its token validator
    // both come from it.
    StandInIdentityProvider identityProvider;
    // Its key and refresh tokens outlive a restart, so the application signs in again.
    identityProvider.setDataFolder(data.folder(QLatin1String(SimDataFolder::IdentityProvider)));
    if (!identityProvider.start(ports[3])) {
        return fail(QStringLiteral("identity provider: %1").arg(identityProvider.errorString()));
    }
    // Every identity-provider user becomes a server user; when the server already lists the same
    // e-mail, compared without case, its institutions replace those from the identity provider.
    QVector<ServerSim::User> users;
    const QVector<ServerSim::User> listed = server.users();
    for (const StandInIdentityProvider::User &known : identityProvider.users()) {
        ServerSim::User user{known.email,   known.role,         known.givenName,   known.familyName,
                             known.company, known.institution1, known.institution2};
        // The institutions in "server/users.ini" name service centres: they win.
        for (const ServerSim::User &entry : listed) {
            // There is no break here, so if several listed entries match, the last match sets the
            // institutions.
            if (entry.userName.compare(known.email, Qt::CaseInsensitive) == 0) {
                user.institution1 = entry.institution1;
                user.institution2 = entry.institution2;
            }
        }
        users.append(user);
    }
    server.addUsers(users);
    // The validator refers to identityProvider, which lives on main's stack until exec returns.
    server.setAccessTokenValidator(
        std::make_unique<IdentityProviderTokenValidator>(identityProvider));
    log.note(QStringLiteral("idp"),
             QStringLiteral("listening on 127.0.0.1:%1").arg(identityProvider.port()));
    QObject::connect(&identityProvider, &StandInIdentityProvider::userSignedIn, &app,
                     [&log](const QString &email) {
                         log.note(QStringLiteral("idp"),
                                  QStringLiteral("signed in: %1").arg(email));
                     });

    // The peers listen only after users and validator are in place; the first failure stops the
    // rest from listening.
    if (!generator.listen(ports[0]) || !server.listen(ports[1]) || !analytics.listen(ports[2]))
        return 1;

    // Installed last, so an early return above leaves default signal handling in place.
    TerminationSignals signalsWatcher;
    QObject::connect(&signalsWatcher, &TerminationSignals::terminationRequested, &app,
                     [&log](int signalNumber) {
                         log.note(QStringLiteral("ostrel-sim"),
                                  QStringLiteral("stopping on signal %1").arg(signalNumber));
                         // Quitting ends exec; the peers and the log are then destroyed in reverse
                         // order of construction.
                         QCoreApplication::quit();
                     });
    return app.exec();
}
