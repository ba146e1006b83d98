#pragma once

#include <QString>

#include <memory>

class GeneratorSim;
class Manager;
class QTemporaryDir;
class RecordLog;
class ServerSim;
class Settings;
class SimDataFolder;
class SimPeer;

// The stand-in server and generator in-process on a fresh copy of the demo data, with the
// record log they share; the end-to-end tests' common fixture. Each stand-in is made on
// request and does not listen until the test says so, so that a test can set its faults or
// protocol version first.
class SimStandIns
{
public:
    SimStandIns();
    ~SimStandIns();
    SimStandIns(const SimStandIns &) = delete;
    SimStandIns &operator=(const SimStandIns &) = delete;

    // Copies the demo data into a temporary folder of its own; false with the reason in error.
    bool prepare(QString *error);
    ServerSim &makeServer();
    GeneratorSim &makeGenerator();

    // The temporary folder the data lies in.
    QTemporaryDir &folder() const { return *m_folder; }
    SimDataFolder &data() const { return *m_data; }
    RecordLog &log() const { return *m_log; }
    ServerSim &server() const { return *m_server; }
    GeneratorSim &generator() const { return *m_generator; }

    // No users' folders, and the shipped authorization matrix in place: the application's
    // folders as on a fresh machine.
    static bool resetApplicationFolders();
    // The user stored with the credentials record and taken as the last one logged in, so
    // that the offline login takes them.
    static void rememberUser(Settings &settings, const QString &userName, const QString &record);
    // The whole application on the settings, initialised and connecting to its peers.
    static std::unique_ptr<Manager> startManager(Settings *settings);
    // Sets the stand-in's faults from their text, blank separated; a fault it does not know
    // fails the test and leaves the stand-in as it was.
    static void setFaults(SimPeer &peer, const QString &faults);

private:
    std::unique_ptr<QTemporaryDir> m_folder;
    std::unique_ptr<SimDataFolder> m_data;
    std::unique_ptr<RecordLog> m_log;
    std::unique_ptr<ServerSim> m_server;
    std::unique_ptr<GeneratorSim> m_generator;
};
