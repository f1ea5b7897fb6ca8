/*
 * Produces repeatable damage to a good file: lengths to cut it to, and copies with some bytes
 * overwritten.
 */
#include "testsupport/damage.h"

#include <algorithm>
#include <random>

std::vector<size_t> truncationLengths(size_t size) {
  std::vector<size_t> lengths;
  for (size_t n = 0; n < size && n < 16; ++n) lengths.push_back(n);
  // With 100 bytes the step is 4, giving 16, 20, ... 96, then 99.
  size_t step = size / 30 + 1;
  for (size_t n = 16; n < size; n += step) lengths.push_back(n);
  if (size > 0) lengths.push_back(size - 1);
  return lengths;
}

std::vector<Bytes> corruptions(const Bytes& bytes, size_t span, int count) {
  std::vector<Bytes> copies;
  span = std::min(span, bytes.size());
  // An empty input gives no copies, so the modulo below never divides by zero.
  for (int seed = 1; seed <= count && span > 0; ++seed) {
    std::mt19937 random(static_cast<unsigned>(seed));
    Bytes copy = bytes;
    int changes = 1 + static_cast<int>(random() % 8);
    for (int k = 0; k < changes; ++k) copy[random() % span] = static_cast<uint8_t>(random());
    copies.push_back(copy);
  }
  return copies;
}
