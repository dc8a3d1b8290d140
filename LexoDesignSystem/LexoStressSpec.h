#pragma once

#include <QString>

namespace lexo {

// One word of a headword and whether it carries the sentence stress.
struct LexoStressSpec {
    QString word;
    bool stressed = false;

    friend bool operator==(const LexoStressSpec &, const LexoStressSpec &) = default;
};

} // namespace lexo
