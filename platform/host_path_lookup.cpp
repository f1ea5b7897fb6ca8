/*
 * Rebuilds a path component by component, taking each as spelled when it exists and otherwise
 * asking findCaseBlind for its name in the directory found so far.
 */
#include "platform/host_path_lookup.h"

#include <sys/stat.h>

#include "platform/directory_lookups.h"

std::string findHostPathCaseBlind(const std::string& path) {
  std::string found = !path.empty() && path[0] == '/' ? "/" : "";
  for (size_t at = 0; at <= path.size();) {
    size_t slash = path.find('/', at);
    if (slash == std::string::npos) slash = path.size();
    std::string component = path.substr(at, slash - at);
    at = slash + 1;
    if (component.empty()) continue;  // a doubled or trailing slash
    if (!found.empty() && found.back() != '/') found += '/';
    struct stat status;
    // lstat does not follow links, so a dangling symbolic link still counts as found.
    if (component == "." || component == ".." ||
        ::lstat((found + component).c_str(), &status) == 0) {
      found += component;
      continue;
    }
    std::string name;
    if (!findCaseBlind(found.empty() ? "." : found, component, name)) return path;
    found += name;
  }
  return found.empty() ? path : found;
}
