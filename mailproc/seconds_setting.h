// A setting of the environment that counts seconds of waiting
// (TALVENOR_LOCK_WAIT, TALVENOR_UNFINISHED_WAIT).
#pragma once

// The value of the variable name, 0 to 86400; fallback when it is not set.
// Any other value is said on standard error ("... is not a number of
// seconds from 0 to 86400; waiting 300") and fallback taken.
int secondsSetting(const char* name, int fallback);
