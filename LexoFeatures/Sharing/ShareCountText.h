#pragma once

#include <QString>

namespace lexo {

// The sharing sheets' counts (words, imports), which the backend sends as JSON numbers.
class ShareCountText {
public:
    ShareCountText() = delete;

    // The count as a whole number, its fraction cut off; "0" for a value that is no finite number.
    [[nodiscard]] static QString of(double value);
};

} // namespace lexo
