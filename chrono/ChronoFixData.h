/*
 * Holds the values of one chronicle totals file as Qt properties with plain getters and setters,
 * next to the text lines built for the chronicle page. The two are filled separately: setting a
 * value adds no line, so a caller sets the values and appends each line, clearing the list first
 * when a new file is loaded. No property declares a change signal, and fixDataStringList is
 * CONSTANT, so QML bindings read the lines once and don't follow later appends.
 */
#pragma once

#include "chrono/QuiloModes.h"

#include <QDateTime>
#include <QMap>
#include <QMultiMap>
#include <QObject>
#include <QStringList>

// The values of a totals file and the lines the chronicle page shows for it. Nothing in the
// program reads the values; the page shows only the lines.
class ChronoFixData : public QObject
{
    Q_OBJECT

public:
    // Per-mode totals keyed by QuiloMode value, -1 for a name that is no mode.
    using ModeTotals = QMap<QuiloModes::QuiloMode, int>;
    // Socket number to its monopolar count, then its bipolar count.
    using SocketCounts = QMultiMap<int, int>;

private:
    Q_PROPERTY(QDateTime devTime READ devTime WRITE setDevTime)
    Q_PROPERTY(int serialNumber READ serialNumber WRITE setSerialNumber)
    Q_PROPERTY(QString devType READ devType WRITE setDevType)
    Q_PROPERTY(QString sysVersion READ sysVersion WRITE setSysVersion)
    Q_PROPERTY(ModeTotals hfmcTot READ hfmcTot WRITE setHfmcTot)
    Q_PROPERTY(ModeTotals hfmtTot READ hfmtTot WRITE setHfmtTot)
    Q_PROPERTY(ModeTotals hfmeTot READ hfmeTot WRITE setHfmeTot)
    Q_PROPERTY(int sonTot READ sonTot WRITE setSonTot)
    Q_PROPERTY(int hftTot READ hftTot WRITE setHftTot)
    Q_PROPERTY(int hfeTot READ hfeTot WRITE setHfeTot)
    Q_PROPERTY(int apctTot READ apctTot WRITE setApctTot)
    Q_PROPERTY(int kaddotTot READ kaddotTot WRITE setKaddotTot)
    Q_PROPERTY(SocketCounts socCnt READ socCnt WRITE setSocCnt)
    Q_PROPERTY(QStringList fixDataStringList READ fixDataStringList CONSTANT)

public:
    using QObject::QObject;

    QDateTime devTime() const { return m_devTime; }
    void setDevTime(const QDateTime &value) { m_devTime = value; }
    int serialNumber() const { return m_serialNumber; }
    void setSerialNumber(int value) { m_serialNumber = value; }
    QString devType() const { return m_devType; }
    void setDevType(const QString &value) { m_devType = value; }
    QString sysVersion() const { return m_sysVersion; }
    void setSysVersion(const QString &value) { m_sysVersion = value; }
    // Each setter replaces the whole map; the new totals are not merged with the ones held before.
    ModeTotals hfmcTot() const { return m_hfmcTot; }
    void setHfmcTot(const ModeTotals &value) { m_hfmcTot = value; }
    ModeTotals hfmtTot() const { return m_hfmtTot; }
    void setHfmtTot(const ModeTotals &value) { m_hfmtTot = value; }
    ModeTotals hfmeTot() const { return m_hfmeTot; }
    void setHfmeTot(const ModeTotals &value) { m_hfmeTot = value; }
    int sonTot() const { return m_sonTot; }
    void setSonTot(int value) { m_sonTot = value; }
    int hftTot() const { return m_hftTot; }
    void setHftTot(int value) { m_hftTot = value; }
    int hfeTot() const { return m_hfeTot; }
    void setHfeTot(int value) { m_hfeTot = value; }
    int apctTot() const { return m_apctTot; }
    void setApctTot(int value) { m_apctTot = value; }
    int kaddotTot() const { return m_kaddotTot; }
    void setKaddotTot(int value) { m_kaddotTot = value; }
    // QMultiMap::values(key) lists a socket's counts newest first, so the order the two counts
    // come back in depends on the order the caller inserted them.
    SocketCounts socCnt() const { return m_socCnt; }
    void setSocCnt(const SocketCounts &value) { m_socCnt = value; }

    QStringList fixDataStringList() const { return m_fixDataStringList; }
    // Lines keep the order they are appended in, and a repeated line is kept as often as it is
    // added.
    void appendFixDataString(const QString &line) { m_fixDataStringList.append(line); }
    void clearFixDataStringList() { m_fixDataStringList.clear(); }

private:
    QDateTime m_devTime;
    // Until set, the numbers are 0, the strings empty, the maps empty and m_devTime a null
    // date-time.
    int m_serialNumber = 0;
    QString m_devType;
    QString m_sysVersion;
    ModeTotals m_hfmcTot;
    ModeTotals m_hfmtTot;
    ModeTotals m_hfmeTot;
    int m_sonTot = 0;
    int m_hftTot = 0;
    int m_hfeTot = 0;
    int m_apctTot = 0;
    int m_kaddotTot = 0;
    SocketCounts m_socCnt;
    QStringList m_fixDataStringList;
};
