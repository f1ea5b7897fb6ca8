// The four functions of DOVRECAL, run in this order whatever the order of
// the words on the command line: TOSS, SCAN (with PACK), PURGE, RESET.
#pragma once

void tossInbound();
void scanOutbound(bool pack);
void purgeHolding();
void resetMarks();
