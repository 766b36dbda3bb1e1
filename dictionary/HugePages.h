// Large tables (the dictionary's node table, the word list being built) are
// read at random; backing them with huge pages where the system allows it cuts
// the TLB misses of every lookup and the page faults of filling them.
#pragma once

#include <cstddef>

namespace sc {

// Advises the kernel to back the whole 2 MiB pages inside [p, p + bytes) with
// huge pages. Call before the memory is first written; a no-op where unsupported.
void AdviseHugePages(void* p, size_t bytes);

} // namespace sc
