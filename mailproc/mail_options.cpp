#include "mailproc/mail_options.h"

MailOptions mailOptions;
std::array<DeletionRule, MAX_DELETION_RULES> deletionRules;
int deletionRuleCount = 0;
std::string dataPath;
std::string msgsPath;
NetworkRecord networkRecord;
NetworkAddress systemAddress;
BoardFile areaFile;
WorkBuffers workBuffers;

void resetMailRun() {
  mailOptions = MailOptions{};
  for (auto& rule : deletionRules) rule = DeletionRule{};
  deletionRuleCount = 0;
  dataPath.clear();
  msgsPath.clear();
  networkRecord = NetworkRecord{};
  systemAddress = NetworkAddress{};
  if (areaFile.file.isOpen()) closeBoardFile(areaFile);
  areaFile = BoardFile{};
  // The work buffers stay: they are held for the life of the process.
}
