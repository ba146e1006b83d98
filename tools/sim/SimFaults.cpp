#include "tools/sim/SimFaults.h"

#include <QStringList>

namespace {

bool readCount(const QString &value, int *target)
{
    bool ok = false;
    const int number = value.toInt(&ok);
    if (!ok || number <= 0)
        return false;
    *target = number;
    return true;
}

bool readNumber(const QString &value, int *target)
{
    bool ok = false;
    const int number = value.toInt(&ok);
    if (!ok || number < 0)
        return false;
    *target = number;
    return true;
}

} // namespace

bool SimFaults::isMuted(int requestType, int selector) const
{
    for (const Mute &mute : mutes) {
        if (mute.requestType == requestType && (mute.selector < 0 || mute.selector == selector))
            return true;
    }
    return false;
}

bool SimFaults::set(const QString &fault, QString *error)
{
    const int equals = fault.indexOf(QLatin1Char('='));
    const QString kind = equals < 0 ? fault : fault.left(equals);
    const QString value = equals < 0 ? QString() : fault.mid(equals + 1);
    const bool hasValue = equals >= 0;
    bool ok = false;
    if (kind == QLatin1String("silence") && !hasValue) {
        silence = true;
        ok = true;
    } else if (kind == QLatin1String("reboot-after-update") && !hasValue) {
        rebootAfterUpdate = true;
        ok = true;
    } else if (kind == QLatin1String("refuse-login") && !hasValue) {
        refuseLogin = true;
        ok = true;
    } else if (kind == QLatin1String("delay")) {
        ok = readCount(value, &delayMs);
    } else if (kind == QLatin1String("wrong-file-type")) {
        ok = readCount(value, &wrongFileType);
    } else if (kind == QLatin1String("wrong-file-name")) {
        ok = !value.isEmpty();
        if (ok)
            wrongFileName = value;
    } else if (kind == QLatin1String("drop-after")) {
        ok = readCount(value, &dropAfter);
    } else if (kind == QLatin1String("push")) {
        ok = readCount(value, &pushIntervalMs);
    } else if (kind == QLatin1String("mute")) {
        const QStringList parts = value.split(QLatin1Char(':'));
        Mute mute;
        ok = parts.size() <= 2 && readCount(parts.at(0), &mute.requestType)
            && (parts.size() < 2 || readNumber(parts.at(1), &mute.selector));
        if (ok)
            mutes.append(mute);
    } else if (kind == QLatin1String("no-ack")) {
        int fileType = 0;
        ok = readCount(value, &fileType);
        if (ok)
            noAckFileTypes.append(fileType);
    }
    if (!ok && error)
        *error = QStringLiteral("unknown fault or bad value: \"%1\"").arg(fault);
    return ok;
}
