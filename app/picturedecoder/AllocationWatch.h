// Whether the picture decoder program ran out of memory. Its address-space limit turns a picture
// that needs too much into failed allocations, which Qt's readers and the C libraries under them
// report as a picture they cannot read: this tells the two apart.
#pragma once

namespace picture_decoder {

// True once any malloc, calloc or realloc of the process (every library's included) has returned
// no memory.
bool AllocationFailed();

} // namespace picture_decoder
