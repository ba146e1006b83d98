#pragma once

#include "TestEnvironment.h"

#include <QApplication>
#include <QtTest>
#include <QtWebEngine>

// For the few tests that need the web engine: it must be initialised before the
// application object, as the application itself does. Runs under xvfb-run.
#define OSTREL_WEBENGINE_TEST_MAIN(TestObject)                                                     \
    int main(int argc, char *argv[])                                                               \
    {                                                                                              \
        TestEnvironment environment;                                                               \
        QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);                                \
        QtWebEngine::initialize();                                                                 \
        QApplication app(argc, argv);                                                              \
        TestObject test;                                                                           \
        QTEST_SET_MAIN_SOURCE_PATH                                                                 \
        return QTest::qExec(&test, argc, argv);                                                    \
    }
