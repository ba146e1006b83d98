#pragma once

#include <QString>
#include <QTemporaryDir>

#include <memory>

class Settings;

// A settings store of its own whose connection keys point at loopback peers on the given
// ports, plain, with a short reconnect interval; nothing is read from the shipped templates.
class PeerSettings
{
public:
    PeerSettings(quint16 generatorPort, quint16 serverPort, int updateRateMs = 50);
    ~PeerSettings();
    PeerSettings(const PeerSettings &) = delete;
    PeerSettings &operator=(const PeerSettings &) = delete;

    Settings *settings() const { return m_settings.get(); }
    void set(const QString &key, const QString &value);

    // A loopback port that nothing listens on, for a peer that is down.
    static quint16 closedPort();

private:
    QTemporaryDir m_folder;
    std::unique_ptr<Settings> m_settings;
};
