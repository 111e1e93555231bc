// What the row-by-row readers of libpng and libtiff share: the picture's bytes with the place
// read up to, and the blocks they allocate themselves, with malloc, so that an allocation that
// fails is an answer (the decoder's memory limit) and not an exception thrown through a C library.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <memory>

namespace preview {

struct PictureInput {
    const char* data = nullptr;
    uint64_t size = 0;
    uint64_t at = 0;
};

struct FreeBlock {
    void operator()(void* block) const { std::free(block); }
};

template <class T>
using Block = std::unique_ptr<T[], FreeBlock>;

// `count` items; null when they cannot be allocated.
template <class T>
Block<T> allocateBlock(size_t count)
{
    return Block<T>(static_cast<T*>(std::malloc(count * sizeof(T))));
}

} // namespace preview
