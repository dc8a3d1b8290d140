#pragma once

#include <cstdlib>
#include <memory>

namespace lexo {

// Gives back what xcb allocated for the caller (a reply, an error, a polled event, a keycode list of
// xcb-keysyms), which xcb hands out as malloc'd blocks.
struct XcbFree {
    void operator()(void *block) const { std::free(block); }
};

// A block xcb allocated for the caller, freed when the holder goes.
template <typename T> using XcbReply = std::unique_ptr<T, XcbFree>;

} // namespace lexo
