#pragma once

#include "LexoDesignSystem/controls/LexoTagTone.h"

#include <QMetaType>
#include <QString>

namespace lexo {

// A tag as cards hand it around: its text and tone.
struct LexoTagSpec {
    Q_GADGET
    Q_PROPERTY(QString label MEMBER label CONSTANT)
    Q_PROPERTY(QString tone READ toneName CONSTANT)

public:
    QString label;
    LexoTagTone tone = LexoTagTone::neutral;

    [[nodiscard]] QString toneName() const { return rawValue(tone); }

    friend bool operator==(const LexoTagSpec &, const LexoTagSpec &) = default;
};

} // namespace lexo
