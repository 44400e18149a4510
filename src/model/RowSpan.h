#pragma once

#include <cstddef>

namespace tovi
{
    // A table's rows, in order, to walk with a range-for: what a table's owner hands out
    // instead of the array itself.
    template <typename Row>
    struct RowSpan
    {
        const Row* first;
        std::size_t count;
        const Row* begin() const noexcept       { return first; }
        const Row* end() const noexcept         { return first + count; }
    };
}
