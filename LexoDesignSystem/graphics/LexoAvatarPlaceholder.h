#pragma once

#include <QString>
#include <QtGlobal>

namespace lexo {

// What an avatar without image shows: the upper-cased first character of the name, or a person icon.
class LexoAvatarPlaceholder {
public:
    LexoAvatarPlaceholder() = delete;

    // The first user-perceived character of `text` after trimming spaces (Unicode Zs) and tabs at both
    // ends, upper-cased; empty when nothing is left.
    [[nodiscard]] static QString initial(const QString &text);
    [[nodiscard]] static qreal initialPixelSize(qreal diameter) { return diameter * 0.42; }
    [[nodiscard]] static qreal iconSize(qreal diameter) { return diameter * 0.5; }
};

} // namespace lexo
