// Damaged copies of a good file, for tests that a program survives them:
// cut to a range of lengths, or with a few bytes set at random (seeded, so
// every run sees the same damage).
#pragma once

#include <cstddef>
#include <vector>

#include "datafiles/bytes.h"

// Every length of the first 16 bytes, some thirty more spread over the
// rest, and one short of whole.
std::vector<size_t> truncationLengths(size_t size);

// count copies, each with one to eight bytes among the first span (where
// the fields are) set to random values.
std::vector<Bytes> corruptions(const Bytes& bytes, size_t span, int count);
