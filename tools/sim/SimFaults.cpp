/*
 * Turns fault options into the fields of SimFaults. The kKinds table drives two things: set looks
 * a kind up there to refuse one the chosen peer does not show, and usage groups its entries into
 * the help text. set then parses the value per kind, overwriting single-valued fields and
 * appending to the mute and no-ack lists, so those two can be given several times.
 */
#include "tools/sim/SimFaults.h"

#include <QStringList>

#include <utility>

namespace {

// Bit flags tested with &, so OnBoth passes for either peer.
enum Peers { OnGenerator = 1, OnServer = 2, OnBoth = OnGenerator | OnServer };

struct Kind
{
    const char *name;
    const char *value; // none for a switch
    int peers;
};

// The protocol peer underneath both stand-ins shows the first kinds; the others only one
// stand-in's own handling reads, so the other peer would take them and change nothing.
const Kind kKinds[] = {
    {"silence", nullptr, OnBoth},
    {"delay", "<ms>", OnBoth},
    {"wrong-file-type", "<n>", OnBoth},
    {"wrong-file-name", "<name>", OnBoth},
    {"drop-after", "<n>", OnBoth},
    {"push", "<ms>", OnBoth},
    // ServerSim's handling of logins, GetRequests and puts.
    {"refuse-login", nullptr, OnServer},
    {"mute", "<GetRequestType>[:<Selector>]", OnServer},
    {"no-ack", "<FileType>", OnServer},
    // GeneratorSim's handling of stored device software.
    {"reboot-after-update", nullptr, OnGenerator},
};

// Exact, case-sensitive match; an unknown name gives null, which set lets past the peer check so
// it fails later with the unknown-fault message.
const Kind *kindNamed(const QString &name)
{
    for (const Kind &kind : kKinds) {
        if (name == QLatin1String(kind.name))
            return &kind;
    }
    return nullptr;
}

QString nameOf(SimFaults::Peer peer)
{
    return peer == SimFaults::Peer::Generator ? QStringLiteral("generator")
                                              : QStringLiteral("server");
}

// Accepts only positive integers, so "0", "-5" and "x" fail and leave target untouched; used for
// delays, counts, intervals and file types.
bool readCount(const QString &value, int *target)
{
    bool ok = false;
    const int number = value.toInt(&ok);
    if (!ok || number <= 0)
        return false;
    *target = number;
    return true;
}

// Like readCount but allows zero; used only for a mute selector, so "mute=3:0" is valid.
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
        // A selector of -1 matches every selector: mute=3 silences (3, 7), while mute=3:0 silences
        // only (3, 0).
        if (mute.requestType == requestType && (mute.selector < 0 || mute.selector == selector))
            return true;
    }
    return false;
}

// Case-sensitive; peer is written only on a match.
bool SimFaults::peerNamed(const QString &name, Peer *peer)
{
    for (const Peer candidate : {Peer::Generator, Peer::Server}) {
        if (name == nameOf(candidate)) {
            *peer = candidate;
            return true;
        }
    }
    return false;
}

QString SimFaults::usage()
{
    const std::pair<int, const char *> groups[]
        = {{OnBoth, "for either peer"}, {OnServer, "server only"}, {OnGenerator, "generator only"}};
    QStringList listed;
    for (const auto &[peers, label] : groups) {
        QStringList kinds;
        for (const Kind &kind : kKinds) {
            // Equality rather than a bit test, so each kind appears under exactly one heading, as
            // in "for either peer: silence, delay=<ms>, ...; server only: refuse-login, ...".
            if (kind.peers != peers)
                continue;
            QString entry = QLatin1String(kind.name);
            if (kind.value) {
                entry += QLatin1Char('=');
                entry += QLatin1String(kind.value);
            }
            kinds << entry;
        }
        listed << QLatin1String(label) + QStringLiteral(": ") + kinds.join(QStringLiteral(", "));
    }
    return listed.join(QStringLiteral("; "));
}

bool SimFaults::set(const QString &fault, Peer peer, QString *error)
{
    // Splits at the first '=', so "wrong-file-name=a=b" sets the name "a=b".
    const int equals = fault.indexOf(QLatin1Char('='));
    const QString kind = equals < 0 ? fault : fault.left(equals);
    const QString value = equals < 0 ? QString() : fault.mid(equals + 1);
    const bool hasValue = equals >= 0;
    const Kind *known = kindNamed(kind);
    const int shownBy = peer == Peer::Generator ? OnGenerator : OnServer;
    // The peer check runs before any parsing: "refuse-login" given to the generator fails here
    // with a message naming the server.
    if (known && !(known->peers & shownBy)) {
        if (error) {
            const Peer other = peer == Peer::Generator ? Peer::Server : Peer::Generator;
            *error = QStringLiteral("fault \"%1\" acts only on the %2, not on the %3")
                         .arg(fault, nameOf(other), nameOf(peer));
        }
        return false;
    }
    bool ok = false;
    // The switches reject any value, even an empty one after '='.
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
        // split always yields at least one part and the size check comes first, so at(0) exists;
        // "3:1:2" fails on the count, "3:" on the empty selector.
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
