#include "SimStandIns.h"

#include "app/Manager.h"
#include "core/FileSystem.h"
#include "core/Settings.h"
#include "session/UserCredentials.h"
#include "tools/sim/GeneratorSim.h"
#include "tools/sim/RecordLog.h"
#include "tools/sim/ServerSim.h"
#include "tools/sim/SimDataFolder.h"
#include "tools/sim/SimFaults.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

SimStandIns::SimStandIns() = default;

SimStandIns::~SimStandIns()
{
    // The stand-ins write into the log and read the data: they go first.
    m_generator.reset();
    // The remaining members are destroyed in reverse order of dependency: the log and data before
    // the folder that holds them.
    m_server.reset();
    m_log.reset();
    m_data.reset();
    m_folder.reset();
}

bool SimStandIns::prepare(QString *error)
{
    m_folder = std::make_unique<QTemporaryDir>();
    m_data = std::make_unique<SimDataFolder>(m_folder->filePath(QStringLiteral("data")));
    // On failure, no log is created.
    if (!m_data->prepare(SimDataFolder::demoRoot(), error))
        return false;
    m_log = std::make_unique<RecordLog>();
    return true;
}

ServerSim &SimStandIns::makeServer()
{
    // Calling this again destroys the previous server and builds a new one.
    m_server = std::make_unique<ServerSim>(*m_data, m_log.get());
    return *m_server;
}

GeneratorSim &SimStandIns::makeGenerator()
{
    m_generator = std::make_unique<GeneratorSim>(*m_data, m_log.get());
    return *m_generator;
}

bool SimStandIns::resetApplicationFolders()
{
    QDir(FileSystem::getUsersFolderPath()).removeRecursively();
    QFile::remove(FileSystem::getAuthorizationMatrixPath());
    QDir().mkpath(FileSystem::getAppFolderPath());
    // QFile::copy does not overwrite an existing file, which is why the old matrix is removed
    // above.
    return QFile::copy(QStringLiteral(":/Resources/Config/AuthorizationMatrix"),
                       FileSystem::getAuthorizationMatrixPath());
}

void SimStandIns::rememberUser(Settings &settings, const QString &userName, const QString &record)
{
    settings.setValue(UserCredentials::credentialsKey(userName), record);
    // The stored record is used for the name that is set as the last user.
    settings.setValue(QStringLiteral("Preferences/LastUserName"), userName);
}

std::unique_ptr<Manager> SimStandIns::startManager(Settings *settings)
{
    auto manager = std::make_unique<Manager>(nullptr, settings);
    manager->initialize();
    // Connections are started only after initialize.
    manager->startConnections();
    return manager;
}

void SimStandIns::setFaults(SimPeer &peer, const QString &faults)
{
    SimFaults::Peer which = SimFaults::Peer::Generator;
    // QVERIFY2 returns from this function on failure, so an unknown peer sets no faults.
    QVERIFY2(SimFaults::peerNamed(peer.name(), &which), qPrintable(peer.name()));
    SimFaults parsed;
    // Faults are split on blanks, empty parts skipped, and all are parsed before any are applied;
    // a bad one returns early and leaves the peer unchanged.
    for (const QString &one : faults.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        QString error;
        QVERIFY2(parsed.set(one, which, &error), qPrintable(error));
    }
    peer.setFaults(parsed);
}
