#pragma once

#include <QString>
#include <QVector>

// The faults a stand-in peer can be told to show, each off by default. Written on the
// command line as "<kind>" or "<kind>=<value>"; one marked with a peer is refused for the
// other, which would take it and never show it:
//   silence               answers no record at all
//   delay=<ms>            handles every record that many milliseconds late
//   wrong-file-type=<n>   every file record it sends carries this FileType
//   wrong-file-name=<n>   ... and this Filename
//   drop-after=<n>        drops a connection once it has received that many records
//   refuse-login          (server) refuses every login
//   push=<ms>             pushes an unsolicited file record at that interval
//   mute=<type>[:<sel>]   (server) leaves GetRequests of that GetRequestType (and Selector)
//                         unanswered; heartbeats and everything else as usual. Repeatable.
//   no-ack=<FileType>     (server) stores puts of that FileType without acknowledging them.
//                         Repeatable.
//   reboot-after-update   (generator) after storing device software, takes the version from
//                         its name (characters 21 to 25, "_" as ".") and drops its
//                         connections, as a generator that restarts with the new software.
struct SimFaults
{
    enum class Peer { Generator, Server };

    struct Mute
    {
        int requestType = 0;
        int selector = -1; // any
    };

    bool silence = false;
    int delayMs = 0;
    int wrongFileType = 0;
    QString wrongFileName;
    int dropAfter = 0;
    bool refuseLogin = false;
    int pushIntervalMs = 0;
    QVector<Mute> mutes;
    QVector<int> noAckFileTypes;
    bool rebootAfterUpdate = false;

    bool isMuted(int requestType, int selector) const;
    bool isUnacknowledged(int fileType) const { return noAckFileTypes.contains(fileType); }

    // Switches one fault on for that peer; false (with the reason) for an unknown kind, a bad
    // value or a kind that peer does not show.
    bool set(const QString &fault, Peer peer, QString *error);

    // "generator" or "server", as the command line and the peers' names write them.
    static bool peerNamed(const QString &name, Peer *peer);
    // The kinds with their values, those of one peer only listed under that peer.
    static QString usage();
};
