// The fields of FIDONET.DAT and BOARDS.DAT that a sysop sets, as text:
// reading a setting such as "type=echomail" or "2:250/1.0" and storing it
// into the record's bytes with the data-file layouts, and showing a record.
//
// A setting changes only the bytes of its own field (a text field: its
// length byte and characters); every other byte of the record, the BBS
// program's own fields included, is carried through as it was.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "datafiles/boards.h"
#include "datafiles/network.h"

// "zone:net/node" or "zone:net/node.point", each a number the 16-bit
// field holds (0 to 32767). false for anything else.
bool parseNetworkAddress(std::string_view text, NetworkAddress& address);

// Stores zone, net, node and point of the network record.
void setNetworkAddress(NetworkRecord& network, const NetworkAddress& address);

// One "field=value" of an area: title, file, type, holding, origin,
// address, text-flags, area-flags, colours. Returns an empty text when
// stored, otherwise what was wrong with the setting.
std::string applyAreaSetting(BoardRecord& board, std::string_view setting);

// "EchoMail", "XMail", "none" or "type N".
std::string areaTypeName(int16_t type);

// The lines of `list`: a heading, then one line per area.
std::vector<std::string> areaListLines(const std::vector<BoardRecord>& boards);
// Every field of one area that a sysop sets, one per line.
std::vector<std::string> areaDetailLines(const BoardRecord& board,
                                         const NetworkAddress& systemAddress);
// The address, origin text and default colours of the network record.
std::vector<std::string> networkDetailLines(const NetworkRecord& network);

// The address an area's messages carry: its own when its zone is not 0,
// else the system's; the point is always the system's.
NetworkAddress areaAddress(const BoardRecord& board, const NetworkAddress& systemAddress);
