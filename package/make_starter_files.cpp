// Build step of the starter package: turns the readable sources of
// package/ into the files a new board is installed from.
//
//   make_starter_files SOURCE_DIR OUTPUT_DIR
//
// board/*  -> OUTPUT_DIR/*       text files as the DOS board reads them:
//                                 UTF-8 turned into CP437, lines ending CR LF
// mail/DOVRECAL.CFG, .DEL -> OUTPUT_DIR/mail/ the same way
// bulletins.list -> config.DAT    the bulletin list, record 0 a placeholder
// sysop_files.list -> SYSOP.DIR   the file list of the SysOp area
// empty message bases general.brd/.mix and email.brd/.mix, and the empty
// protocol.dat and lngdesc.dat that the BBS program fills itself.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "bullmake/bulletin_list.h"
#include "datafiles/bytes.h"
#include "datafiles/file_areas.h"
#include "platform/cp437.h"

namespace fs = std::filesystem;

namespace {

struct Failure {
  std::string message;
};

std::string readText(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw Failure{"cannot read " + path.string()};
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

void writeBytes(const fs::path& path, const Bytes& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
  if (!out) throw Failure{"cannot write " + path.string()};
}

// One UTF-8 character at text[k]; advances k.
char32_t nextCharacter(const std::string& text, size_t& k, const fs::path& source) {
  unsigned char lead = static_cast<unsigned char>(text[k++]);
  if (lead < 0x80) return lead;
  int extra = lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC0 ? 1 : -1;
  if (extra < 0 || k + static_cast<size_t>(extra) > text.size())
    throw Failure{source.string() + ": not UTF-8"};
  char32_t c = lead & (0x3F >> extra);
  for (int n = 0; n < extra; ++n) c = (c << 6) | (static_cast<unsigned char>(text[k++]) & 0x3F);
  return c;
}

Bytes dosText(const fs::path& source) {
  std::string text = readText(source);
  Bytes out;
  for (size_t k = 0; k < text.size();) {
    char32_t c = nextCharacter(text, k, source);
    if (c == '\n') {
      out += {'\r', '\n'};
      continue;
    }
    int byte = c < 0x80 ? static_cast<int>(c) : unicodeToCp437(c);
    if (byte < 0) throw Failure{source.string() + ": a character CP437 does not have"};
    out.push_back(static_cast<uint8_t>(byte));
  }
  return out;
}

// The lines of a list source without comments and blank lines.
std::vector<std::string> listLines(const fs::path& source) {
  std::istringstream in(readText(source));
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);)
    if (!line.empty() && line[0] != '#') lines.push_back(line);
  return lines;
}

Bytes bulletinListBytes(const fs::path& source) {
  uint8_t record[BULLETIN_RECORD_SIZE];
  encodeBulletinRecord(BulletinEntry{}, record);
  Bytes list(record, BULLETIN_RECORD_SIZE);
  for (const std::string& line : listLines(source)) {
    std::istringstream fields(line);
    BulletinEntry entry;
    int count = 0;
    fields >> entry.sortType >> count >> entry.fileName >> std::ws;
    std::getline(fields, entry.header);
    if (!fields && !fields.eof()) throw Failure{source.string() + ": bad line: " + line};
    if (sortTypeClass(entry.sortType) == SORT_TYPE_INVALID || entry.header.empty() ||
        entry.fileName.size() > 12 || count < 0 || count > MAX_BULLETIN_ROWS)
      throw Failure{source.string() + ": bad line: " + line};
    entry.userCount = static_cast<int16_t>(count);
    encodeBulletinRecord(entry, record);
    list.append(record, BULLETIN_RECORD_SIZE);
  }
  return list;
}

Bytes fileList(const fs::path& source, const fs::path& board) {
  Bytes list(DIR_FILE_RECORD_SIZE, 0);  // record 0, the placeholder
  for (const std::string& line : listLines(source)) {
    size_t blank = line.find(' ');
    if (blank == std::string::npos) throw Failure{source.string() + ": bad line: " + line};
    std::string name = line.substr(0, blank);
    std::string description = line.substr(blank + 1);
    if (name.size() > DIR_FILE_NAME_CAPACITY || description.size() > DIR_DESCRIPTION_CAPACITY)
      throw Failure{source.string() + ": too long: " + line};
    std::error_code error;
    auto bytes = fs::file_size(board / name, error);
    if (error) bytes = 0;
    Bytes record(DIR_FILE_RECORD_SIZE, 0);
    // The BBS keeps file names blank-padded to the 8.3 width.
    name.resize(DIR_FILE_NAME_CAPACITY, ' ');
    putPString(record.data(), DIR_FILE_NAME, name);
    putPString(record.data(), DIR_DESCRIPTION, description);
    putInteger(record.data(), DIR_SIZE_BLOCKS, static_cast<int16_t>((bytes + 127) / 128));
    list += record;
  }
  return list;
}

void makeStarterFiles(const fs::path& source, const fs::path& output) {
  fs::create_directories(output / "mail");
  for (const auto& entry : fs::directory_iterator(source / "board"))
    writeBytes(output / entry.path().filename(), dosText(entry.path()));
  for (const char* name : {"DOVRECAL.CFG", "DOVRECAL.DEL"})
    writeBytes(output / "mail" / name, dosText(source / "mail" / name));
  writeBytes(output / "config.DAT", bulletinListBytes(source / "bulletins.list"));
  writeBytes(output / "SYSOP.DIR", fileList(source / "sysop_files.list", source / "board"));
  for (const char* name :
       {"general.brd", "general.mix", "email.brd", "email.mix", "protocol.dat", "lngdesc.dat"})
    writeBytes(output / name, Bytes());
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: make_starter_files SOURCE_DIR OUTPUT_DIR\n");
    return 2;
  }
  try {
    makeStarterFiles(argv[1], argv[2]);
  } catch (const Failure& failure) {
    std::fprintf(stderr, "make_starter_files: %s\n", failure.message.c_str());
    return 1;
  } catch (const fs::filesystem_error& error) {
    std::fprintf(stderr, "make_starter_files: %s\n", error.what());
    return 1;
  }
  return 0;
}
