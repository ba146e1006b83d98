#pragma once

#include <QByteArray>
#include <QList>
#include <QSslError>
#include <QString>

class FileTransfer;
class IDispatchHandlers;

// Turns the events of both connections into work for the modules: connection-state changes
// (which also load the main window), the binary records of both peers by command type and,
// for files, by file type, TLS errors and the files that chunked downloads have written.
// Every name a peer sends that would become part of a local path or a rename must be a
// bare file name; a record that fails this is dropped with an error line.
class MessageDispatcher
{
public:
    explicit MessageDispatcher(IDispatchHandlers &handlers);

    bool isMainWindowLoaded() const { return m_mainWindowLoaded; }

    // The client's notice of a change of state: acted on only when the state differs from
    // the one last acted on, so that a connection goes up or down once for the modules.
    void kelvroServerConnectionChanged();
    // An attempt ended without a connection: loads the main window the first time, nothing
    // else, the state being unchanged.
    void kelvroServerAttemptFailed();
    void kelvroServerMessage(const QByteArray &bytes);
    void kelvroServerFileTransfer(const FileTransfer &record);
    void kelvroServerSslErrors(const QList<QSslError> &errors);

    // As for the server; a drop also ends the requests that wait for the generator's files.
    void quilo3ServerConnectionChanged();
    void quilo3ServerMessage(const QByteArray &bytes);
    // Whole records and, first of two, every file a download delivers.
    void quilo3FileTransfer(const FileTransfer &record);
    // Second of two for a downloaded file: the file lies in Directory, Data is empty.
    void quilo3FileReceived(const FileTransfer &record);
    // A file of this type from the generator could not be downloaded or written (the
    // download has said why): the request that waits for it ends as failed.
    void quilo3DownloadFailed(int fileType);
    void quilo3ServerSslErrors(const QList<QSslError> &errors);

private:
    // The first outcome of the server connection, a connection or a failed attempt.
    void loadMainWindowOnce();
    void queueListedFiles(const FileTransfer &record);
    void quilo3UserSetPushed(const FileTransfer &record);
    void quilo3ChronoPushed(const FileTransfer &record);
    void quilo3UserSetDownloaded(const FileTransfer &record);
    void quilo3ChronoDownloaded(const FileTransfer &record);
    void reportSslErrors(const QString &origin, const QList<QSslError> &errors);

    IDispatchHandlers &m_handlers;
    bool m_mainWindowLoaded = false;
    // The states last acted on.
    bool m_kelvroServerUp = false;
    bool m_quilo3Up = false;
};
