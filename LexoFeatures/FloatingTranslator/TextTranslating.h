#pragma once

#include <QString>

namespace lexo {

// Shows the floating translator with a text submitted (as a selection), for the selection popup.
class TextTranslating {
public:
    virtual ~TextTranslating() = default;
    virtual void translateInPanel(const QString &text) = 0;
};

} // namespace lexo
