// Routes the process's malloc, calloc and realloc through glibc's own entry points, noting a
// failure. Linked only into the picture decoder program: the executable's definitions take the
// place of glibc's for every library it loads, and the blocks stay glibc's, so its free and
// the aligned allocations it does not watch work on them unchanged.
#include "app/picturedecoder/AllocationWatch.h"

#include <atomic>
#include <cstddef>

extern "C" {
void* __libc_malloc(std::size_t size) noexcept;
void* __libc_calloc(std::size_t count, std::size_t size) noexcept;
void* __libc_realloc(void* block, std::size_t size) noexcept;
}

namespace {

std::atomic<bool> failed{false};

void* noted(void* block, bool wanted)
{
    if (block == nullptr && wanted)
        failed.store(true, std::memory_order_relaxed);
    return block;
}

} // namespace

extern "C" void* malloc(std::size_t size) noexcept { return noted(__libc_malloc(size), size != 0); }

extern "C" void* calloc(std::size_t count, std::size_t size) noexcept
{
    return noted(__libc_calloc(count, size), count != 0 && size != 0);
}

extern "C" void* realloc(void* block, std::size_t size) noexcept { return noted(__libc_realloc(block, size), size != 0); }

bool picture_decoder::AllocationFailed() { return failed.load(std::memory_order_relaxed); }
