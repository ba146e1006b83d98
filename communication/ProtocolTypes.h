/*
 * Fixes the numbers both peers put in the header's CommandType, in a get request's request type
 * and in a file transfer's file type, and the markers of a chunked transfer.
 */
#pragma once

// Numbers of the binary message protocol that both peers speak.
namespace Protocol {

enum CommandType : int {
    GET_REQUEST = 1,
    FILE_TRANSFER = 2,
    USER_LOGIN_REQUEST = 5,
    USER_LOGIN_REPLY = 6,
    USER_LOGIN_LOG_INFO = 7,
    AUTHORIZATION_MATRIX = 8,
    DEVICE_INFORMATION = 9,
    USER_LOGOUT_REQUEST = 10,
    HEARTBEAT = 11,
    UPDATE_INFO_REPLY = 12,
};

// Quilo3Server asks a generator of protocol version 5 or more for GET_USERSET_LIST and
// GET_CHRONO_LIST, and an older one for GET_USERSET and GET_CHRONO_FILES.
enum GetRequestType : int {
    GET_USERSET_LIST = 1,
    GET_USERSET = 2,
    GET_CHRONO_LIST = 4,
    GET_CHRONO_FILES = 5,
    GET_DEVICE_INFORMATION = 7,
    GET_INSTRUMENTCATALOG = 8,
    GET_FIRMWARE_LIST = 9,
    GET_FIRMWARE_FILE = 10,
    GET_SERVICECENTER = 12,
    GET_ON_CONNECT = 13,
    GET_UPDATEINFO = 15,
};

enum FileType : int {
    USERSET = 1,
    LIST_USERSETS = 2,
    FILE_DEVICESOFTWARE = 3,
    FILE_FIRMWAREINFO = 4,
    LIST_FIRMWARE = 5,
    FILE_CHRONOFIX = 6,
    FILE_CHRONOFLEXZIP = 7,
    FILE_CHRONOFLEX = 8,
    FILE_SERVICECENTER = 11,
    FILE_INSTRUMENTCATALOG = 13,
    FILE_LOG = 14,
    LIST_DEVICEFILES = 15,
    FILE_CONTACTMESSAGE = 16,
};

// Selector and Progress values of a chunked transfer.
constexpr int ChunkedSelector = 2;
constexpr int ChunkStartProgress = -2;
constexpr int ChunkEndProgress = -1;

} // namespace Protocol
