// FIDONET.DAT (written by SETUP as fidonet.dat): the system's FidoNet
// address, the default origin text and the default colours of new message
// areas.
//
// Design note. One record of exactly 2048 bytes; only the first 70 bytes
// carry anything, the rest is room the BBS program keeps zero. The mail
// processor reads the whole record and keeps it for the run: a shorter file
// is damaged and is refused, a longer one is read for its first 2048 bytes
// (later bytes are no business of ours).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "datafiles/bytes.h"
#include "datafiles/load_result.h"
#include "datafiles/system_config.h"
#include "platform/dos_result.h"

constexpr size_t NETWORK_RECORD_SIZE = 2048;

constexpr size_t NET_ZONE = 0;  // integers
constexpr size_t NET_NET = 2;
constexpr size_t NET_NODE = 4;
constexpr size_t NET_POINT = 6;
constexpr Field NET_ORIGIN_TEXT{8, 50};  // PString 50
constexpr size_t NET_DEFAULT_NORMAL_COLOUR = 59;
constexpr size_t NET_DEFAULT_QUOTE_COLOUR = 60;
constexpr size_t NET_DEFAULT_KLUDGE_COLOUR = 61;
constexpr size_t NET_DEFAULT_ORIGIN_COLOUR = 62;
constexpr size_t NET_HOST_SWITCHES = 63;  // 7 bytes
constexpr size_t NET_HOST_SWITCHES_SIZE = 7;
constexpr size_t NET_REST = 70;  // zero to the end of the record

struct NetworkRecord {
  std::array<uint8_t, NETWORK_RECORD_SIZE> bytes{};
};

struct NetworkAddress {
  int16_t zone = 0;
  int16_t net = 0;
  int16_t node = 0;
  int16_t point = 0;
};

NetworkAddress networkAddress(const NetworkRecord& network);
// "%d:%d/%d.%d"
std::string formatNetworkAddress(const NetworkAddress& address);
// The stored origin text, colour codes and all.
std::string networkOriginText(const NetworkRecord& network);

// SETUP's record: address 0:0/0.0, origin "<bbsName> (<bbsPhone>)" cut to
// 50 characters, colours 1, 3, 9, 5.
NetworkRecord buildDefaultNetworkRecord(const SystemConfigRecord& config);

// Creates "fidonet.dat" in the current directory with the default record,
// under I/O checking, and returns the record (the message-area writer
// copies its origin text and colours).
NetworkRecord writeNetworkRecord(const SystemConfigRecord& config);

// The mail processor's reader of FIDONET.DAT: NotFound when the file
// cannot be opened, ReadFailed when fewer than 2048 bytes can be read.
// Never stops the program.
// cause, when given, gets the failure behind NotFound or ReadFailed (ok()
// for a record that was short).
LoadResult readNetworkRecord(std::string_view dosPath, NetworkRecord& network,
                             DosResult* cause = nullptr);
