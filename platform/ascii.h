// Upper and lower case of the ASCII letters a-z and A-Z only, whatever the
// locale: every other byte (CP437 letters among them) stays as it is, as
// DOS folds names. The one case folding of the project.
#pragma once

#include <string>
#include <string_view>

constexpr char asciiUpper(char c) {
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}
constexpr char asciiLower(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

std::string asciiUpper(std::string_view text);
std::string asciiLower(std::string_view text);

// Whether two names are one name to DOS: ASCII letters compared without
// regard to case, every other byte as it is.
bool sameNameIgnoringCase(std::string_view a, std::string_view b);
