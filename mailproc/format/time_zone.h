// The time-zone rule behind the MSGID serial. An exported EchoMail message
// carries as its serial the time it was posted, a local time of the BBS,
// converted to seconds since 1 January 1970 UTC by the rule of the TZ
// environment variable, EST5EDT when TZ is not set (the default of the DOS
// C libraries). The C library applies the rule: a POSIX text such as
// "CET-1CEST,M3.5.0,M10.5.0/3" or a zone name such as "Europe/Berlin".
#pragma once

#include <cstdint>

#include "platform/clock.h"

// The MSGID serial of a message posted at the local time postedAt, under
// the TZ of the environment: the low 32 bits of its UTC seconds.
uint32_t msgidSerial(const DosDateTime& postedAt);
