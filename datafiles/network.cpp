/*
 * Turns the FidoNet record between its raw bytes and the values the programs use. On the writing
 * side the default record is built from the name and phone in the configuration record and stored
 * as a file of one record. On the reading side a file is taken in whole or refused, and the
 * address and origin text are then picked out of the loaded bytes.
 */
#include "datafiles/network.h"

#include "datafiles/bytes.h"
#include "datafiles/record_file.h"
#include "platform/dos_errors.h"
#include "platform/dos_open.h"

NetworkAddress networkAddress(const NetworkRecord& network) {
  const uint8_t* n = network.bytes.data();
  return {getInteger(n, NET_ZONE), getInteger(n, NET_NET), getInteger(n, NET_NODE),
          getInteger(n, NET_POINT)};
}

std::string formatNetworkAddress(const NetworkAddress& address) {
  return std::to_string(address.zone) + ":" + std::to_string(address.net) + "/" +
         std::to_string(address.node) + "." + std::to_string(address.point);
}

std::string networkOriginText(const NetworkRecord& network) {
  return getPString(network.bytes.data(), NET_ORIGIN_TEXT);
}

NetworkRecord buildDefaultNetworkRecord(const SystemConfigRecord& config) {
  NetworkRecord network;
  uint8_t* n = network.bytes.data();
  // With the default configuration this gives 27 characters; the longest name and phone would give
  // 80 + 2 + 12 + 1 = 95, of which the field keeps 50.
  putPString(n, NET_ORIGIN_TEXT, configBbsName(config) + " (" + configBbsPhone(config) + ")");
  putByte(n, NET_DEFAULT_NORMAL_COLOUR, 1);
  putByte(n, NET_DEFAULT_QUOTE_COLOUR, 3);
  putByte(n, NET_DEFAULT_KLUDGE_COLOUR, 9);
  putByte(n, NET_DEFAULT_ORIGIN_COLOUR, 5);
  const uint8_t switches[NET_HOST_SWITCHES_SIZE] = {1, 1, 0, 1, 1, 1, 1};
  for (size_t i = 0; i < NET_HOST_SWITCHES_SIZE; ++i)
    putByte(n, NET_HOST_SWITCHES + i, switches[i]);
  return network;
}

NetworkRecord writeNetworkRecord(const SystemConfigRecord& config) {
  NetworkRecord network = buildDefaultNetworkRecord(config);
  writeSingleRecordFile("fidonet.dat", network.bytes.data(), NETWORK_RECORD_SIZE);
  return network;
}

LoadResult readNetworkRecord(std::string_view dosPath, NetworkRecord& network, DosResult* cause) {
  DosResult ignored;
  DosResult& failure = cause ? *cause : ignored;
  DosFile file;
  failure = dosOpen(file, dosPath, OpenAccess::ReadOnly);
  if (!failure.ok()) return LoadResult::NotFound;
  // The bytes go into a local record first, so the caller's record keeps its contents when the
  // file is refused.
  NetworkRecord read;
  size_t got = 0;
  failure = dosRead(file, read.bytes.data(), NETWORK_RECORD_SIZE, got);
  bool wasRead = failure.ok();
  dosCloseQuietly(file);
  // A short file is no error for dosRead: failure stays ok() and only the byte count gives it
  // away.
  if (!wasRead || got != NETWORK_RECORD_SIZE) return LoadResult::ReadFailed;
  network = read;
  return LoadResult::Loaded;
}
