#pragma once

#include "app/VersionInfo.h"
#include "core/INativeFunctionsWrapper.h"

#include <QObject>
#include <QQmlApplicationEngine>

#include <memory>

class QQmlContext;

// The composition root: owns the QML engine, every service and every page controller,
// wires them together, publishes them to QML and reacts to the connections and sessions.
class Manager : public QObject
{
    Q_OBJECT

public:
    explicit Manager(std::unique_ptr<INativeFunctionsWrapper> nativeFunctions = nullptr);
    ~Manager() override;

    void initialize();
    void startConnections();

    QQmlApplicationEngine &engine() { return m_engine; }
    bool isMainWindowLoaded() const { return m_mainWindowLoaded; }
    QString userFolder() const { return m_userFolder; }

    static void registerQmlTypes();

signals:
    void hideSplashSignal();

public slots:
    void handleExit();

private:
    void loadMainQml();
    void publishContextProperties();

    // Construction order matters: members are destroyed in reverse, the engine last.
    QQmlApplicationEngine m_engine;
    QQmlContext *m_rootContext = nullptr;
    std::unique_ptr<INativeFunctionsWrapper> m_nativeFunctions;
    VersionInfo m_versionInfo;
    QString m_userFolder;
    bool m_mainWindowLoaded = false;
};
