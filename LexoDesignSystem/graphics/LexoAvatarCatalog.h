#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace lexo {

// The 48 built-in avatar ids ("bottts-01" … "bottts-48"), each also the name of a PNG among the design
// system's resources, and the stable default id derived from a seed for users who never chose one.
class LexoAvatarCatalog {
public:
    LexoAvatarCatalog() = delete;

    static constexpr int count = 48;

    [[nodiscard]] static const QStringList &all();
    [[nodiscard]] static bool contains(const QString &id);
    // 32-bit FNV-1a of the seed's UTF-8 bytes, modulo 48; the empty seed gives "bottts-38".
    [[nodiscard]] static QString defaultAvatarID(const QString &seed);
    [[nodiscard]] static quint32 fnv1a(const QByteArray &bytes);
};

} // namespace lexo
