#pragma once

#include <QString>

// The faults a stand-in peer can be told to show, each off by default. Written on the
// command line as "<kind>" or "<kind>=<value>":
//   silence               answers no record at all
//   delay=<ms>            handles every record that many milliseconds late
//   wrong-file-type=<n>   every file record it sends carries this FileType
//   wrong-file-name=<n>   ... and this Filename
//   drop-after=<n>        drops a connection once it has received that many records
//   refuse-login          (server) refuses every login
//   push=<ms>             pushes an unsolicited file record at that interval
struct SimFaults
{
    bool silence = false;
    int delayMs = 0;
    int wrongFileType = 0;
    QString wrongFileName;
    int dropAfter = 0;
    bool refuseLogin = false;
    int pushIntervalMs = 0;

    // Switches one fault on; false (with the reason) for an unknown kind or a bad value.
    bool set(const QString &fault, QString *error);
};
