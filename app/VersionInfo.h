/*
 * Holds the version facts in two forms: compile-time character constants for C++ code, such as the
 * start-up configuration check and the log's first line, and read-only QML properties backed by
 * the getters. The properties are CONSTANT, so QML reads each one without waiting for a change
 * signal.
 */
#pragma once

#include <QObject>
#include <QString>

// Version facts read by the QML pages.
class VersionInfo : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString fileVersion READ fileVersion CONSTANT)
    Q_PROPERTY(QString productVersion READ productVersion CONSTANT)
    Q_PROPERTY(QString releaseDate READ releaseDate CONSTANT)
    Q_PROPERTY(QString name READ name CONSTANT)
    Q_PROPERTY(QString minQUILO3Version READ minQUILO3Version CONSTANT)
    Q_PROPERTY(QString optForQUILO3Version READ optForQUILO3Version CONSTANT)

public:
    static constexpr const char *ProductName = "Ostrel";
    static constexpr const char *ApplicationVersion = "1.5.0";
    static constexpr const char *FileVersion = "1.5.0.0";
    static constexpr const char *ReleaseDate = "20250605";
    // Compared at start with Preferences/IniFromSwVersion in OstrelConfig.ini; a copy with any
    // other value is deleted and then restored from the template.
    static constexpr const char *ConfigurationVersion = "1.5.0.1";
    static constexpr const char *MinQuilo3Version = "1.5.0";

    using QObject::QObject;

    QString fileVersion() const;
    QString productVersion() const;
    QString releaseDate() const;
    QString name() const;
    QString minQUILO3Version() const;
    QString optForQUILO3Version() const;
};
