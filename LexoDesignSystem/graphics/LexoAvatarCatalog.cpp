/*
 * Builds the id list once and picks a seed's default from it by hash. The hash, the count and the
 * list order must stay as they are, or existing seeds get another avatar.
 */
#include "LexoDesignSystem/graphics/LexoAvatarCatalog.h"

namespace lexo {

namespace {
constexpr int emptySeedIndex = 37;
} // namespace

const QStringList &LexoAvatarCatalog::all()
{
    static const QStringList ids = [] {
        QStringList list;
        list.reserve(count);
        for (int i = 1; i <= count; ++i)
            list.append(QStringLiteral("bottts-%1").arg(i, 2, 10, QLatin1Char('0')));
        return list;
    }();
    return ids;
}

bool LexoAvatarCatalog::contains(const QString &id)
{
    return all().contains(id);
}

quint32 LexoAvatarCatalog::fnv1a(const QByteArray &bytes)
{
    quint32 hash = 0x811C9DC5u;
    for (const char c : bytes) {
        hash ^= static_cast<quint8>(c);
        // Unsigned overflow is part of the hash: the product wraps at 32 bits.
        hash *= 16777619u;
    }
    return hash;
}

QString LexoAvatarCatalog::defaultAvatarID(const QString &seed)
{
    if (seed.isEmpty())
        return all().at(emptySeedIndex);
    // A hash of 100 leaves 4, the fifth id, "bottts-05".
    return all().at(static_cast<int>(fnv1a(seed.toUtf8()) % count));
}

} // namespace lexo
