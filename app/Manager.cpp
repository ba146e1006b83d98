#include "app/Manager.h"

#include "core/Logger.h"
#include "core/NativeFunctionsWrapperLinux.h"

#include <QQmlContext>
#include <QTimer>
#include <QUrl>
#include <QtQml>

Manager::Manager(std::unique_ptr<INativeFunctionsWrapper> nativeFunctions)
    : m_rootContext(m_engine.rootContext())
    , m_nativeFunctions(nativeFunctions ? std::move(nativeFunctions)
                                        : std::make_unique<NativeFunctionsWrapperLinux>())
{ }

Manager::~Manager()
{
    disconnect();
}

void Manager::initialize()
{
    m_nativeFunctions->operation4();
    m_nativeFunctions->operation5();
    publishContextProperties();
}

void Manager::publishContextProperties()
{
    m_rootContext->setContextProperty(QStringLiteral("VersionInfo"), &m_versionInfo);
}

void Manager::startConnections()
{
    registerQmlTypes();
    // Until the peers' connections exist there is no connection state to wait for, so the
    // main window loads as soon as the event loop runs.
    QTimer::singleShot(0, this, &Manager::loadMainQml);
}

void Manager::registerQmlTypes() { }

void Manager::loadMainQml()
{
    if (m_mainWindowLoaded)
        return;
    emit hideSplashSignal();
    m_mainWindowLoaded = true;
    m_engine.load(QUrl(QStringLiteral("qrc:/Gui/main.qml")));
}

void Manager::handleExit() { }
