#pragma once

#include "domain/word/StressToken.h"

#include <QList>
#include <QString>

namespace lexo {

// One word of a headword and whether it carries the sentence stress.
struct LexoStressSpec {
    QString word;
    bool stressed = false;

    // The tokens as specs, in order.
    [[nodiscard]] static QList<LexoStressSpec> list(const QList<StressToken> &tokens)
    {
        QList<LexoStressSpec> specs;
        specs.reserve(tokens.size());
        for (const StressToken &token : tokens)
            specs.append({ token.word, token.stressed });
        return specs;
    }

    friend bool operator==(const LexoStressSpec &, const LexoStressSpec &) = default;
};

} // namespace lexo
