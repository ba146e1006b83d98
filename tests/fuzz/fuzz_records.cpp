// The binary records both peers send, each read by the record class its command type names
// (as the dispatch and the transfer workers do); a record that reads whole must write bytes
// that read back to the same record. One class per input: reading a text whose announced
// length the message does not hold costs Qt an allocation of up to 2 MiB, slow under ASan.
#include "FuzzSupport.h"

#include "communication/AuthorizationMatrix.h"
#include "communication/FileTransfer.h"
#include "communication/GetRequest.h"
#include "communication/KelvroServer.h"
#include "communication/ProtocolTypes.h"
#include "communication/Quilo3DeviceInformation.h"
#include "communication/Quilo3Server.h"
#include "communication/UpdateInfoReply.h"
#include "communication/UserLoginLogInfo.h"
#include "communication/UserLoginReply.h"
#include "communication/UserLoginRequest.h"
#include "communication/UserLogoutRequest.h"

#include <algorithm>

namespace {

template<typename Record> void readRecord(const QByteArray &bytes)
{
    Record record{QByteArray()};
    const bool whole = record.fromByteArray(bytes);
    (void)record.toString();
    const QByteArray written = record.toByteArray();
    if (!whole)
        return;
    Record again{QByteArray()};
    FUZZ_CHECK(again.fromByteArray(written));
    FUZZ_CHECK(again.toByteArray() == written);
}

void readFileTransfer(const QByteArray &bytes)
{
    FileTransfer record;
    const bool whole = record.fromByteArray(bytes);
    (void)record.toString();
    FileTransfer shared;
    FUZZ_CHECK(shared.readSharingData(bytes) == whole);
    FUZZ_CHECK(shared.Data == record.Data && shared.Filename == record.Filename
               && shared.Directory == record.Directory && shared.Progress == record.Progress);

    int fileType = 0;
    int selector = 0;
    const bool kind = FileTransfer::readKind(bytes, &fileType, &selector);
    (void)KelvroServer::isChunkRecord(bytes);
    (void)Quilo3Server::isChunkRecord(bytes);
    if (!whole)
        return;
    // The head that the dispatch routes by is the head the record reads.
    if (record.CommandType == Protocol::FILE_TRANSFER) {
        FUZZ_CHECK(kind);
        FUZZ_CHECK(fileType == record.FileType && selector == record.Selector);
    }
    const QByteArray written = record.toByteArray();
    FileTransfer again;
    FUZZ_CHECK(again.fromByteArray(written));
    FUZZ_CHECK(again.toByteArray() == written);
    // The chunk writers fill their room in place; the bytes must be those of the record.
    int offset = 0;
    QByteArray room = record.toByteArrayWithRoom(record.Data.size(), &offset);
    FUZZ_CHECK(offset >= 0 && offset + record.Data.size() <= room.size());
    std::copy(record.Data.cbegin(), record.Data.cend(), room.begin() + offset);
    record.fillRoom(room, offset, record.Data.size());
    if (!record.Data.isNull())
        FUZZ_CHECK(room == written);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes = Fuzz::bytesOf(data, size);
    switch (MessageBase(bytes).CommandType) {
    case Protocol::GET_REQUEST:
        readRecord<GetRequest>(bytes);
        break;
    case Protocol::FILE_TRANSFER:
        readFileTransfer(bytes);
        break;
    case Protocol::USER_LOGIN_REQUEST:
        readRecord<UserLoginRequest>(bytes);
        break;
    case Protocol::USER_LOGIN_REPLY:
        readRecord<UserLoginReply>(bytes);
        break;
    case Protocol::USER_LOGIN_LOG_INFO:
        readRecord<UserLoginLogInfo>(bytes);
        break;
    case Protocol::AUTHORIZATION_MATRIX:
        readRecord<AuthorizationMatrix>(bytes);
        break;
    case Protocol::DEVICE_INFORMATION:
        readRecord<Quilo3DeviceInformation>(bytes);
        break;
    case Protocol::USER_LOGOUT_REQUEST:
        readRecord<UserLogoutRequest>(bytes);
        break;
    case Protocol::UPDATE_INFO_REPLY:
        readRecord<UpdateInfoReply>(bytes);
        break;
    default:
        readRecord<MessageBase>(bytes);
        break;
    }
    // The transfer workers ask every message whether it is one of their chunks.
    int fileType = 0;
    int selector = 0;
    (void)FileTransfer::readKind(bytes, &fileType, &selector);
    return 0;
}
