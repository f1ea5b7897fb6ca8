// The DOS clock: the host's local time to the hundredth of a second, or the
// fixed time of TALVENOR_CLOCK for reproducible runs.
#pragma once

#include "platform/dos_date_time.h"

DosDateTime dosNow();
