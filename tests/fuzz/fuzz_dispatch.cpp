// What the dispatch makes of one binary message from either peer. The first two bytes pick
// the peer and the state the dispatch asks its handlers about; the rest is the message.
#include "FuzzSupport.h"

#include "FakeDispatchHandlers.h"
#include "app/MessageDispatcher.h"
#include "communication/FileTransfer.h"
#include "communication/ProtocolTypes.h"

#include <QDir>

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    Fuzz::initializeApplication();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 2)
        return 0;
    const unsigned flags = unsigned(data[0]) | unsigned(data[1]) << 8;
    const QByteArray message = Fuzz::bytesOf(data + 2, size - 2);
    const auto flag = [flags](int bit) { return (flags >> bit & 1U) != 0; };

    FakeDispatchHandlers handlers;
    handlers.serverConnected = flag(1);
    handlers.generatorConnected = flag(2);
    handlers.newGenerator = flag(3);
    handlers.collects = flag(4);
    handlers.contactUserSet = flag(5);
    handlers.contactFix = flag(6);
    handlers.contactFlex = flag(7);
    handlers.chronoFix = flag(8);
    handlers.chronoFlex = flag(9);
    handlers.device.softwareVersion = QStringLiteral("1.5.0");

    MessageDispatcher dispatcher(handlers);
    if (!flag(0)) {
        dispatcher.kelvroServerMessage(message);
        return 0;
    }
    dispatcher.quilo3ServerMessage(message);
    // A chunked download hands its file on with our own download folder; the name is the
    // peer's.
    FileTransfer record;
    if (record.fromByteArray(message) && record.CommandType == Protocol::FILE_TRANSFER) {
        record.Directory = QDir::homePath() + QStringLiteral("/downloads");
        dispatcher.quilo3FileReceived(record);
    }
    return 0;
}
