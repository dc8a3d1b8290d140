/*
 * Pins down the avatar catalogue: its 48 ids, which strings count as members, and how a seed maps
 * to a default id. The expected ids and hashes are literals, so a change to the hash or to the
 * list order, which would give existing seeds another avatar, fails here.
 */
#include "LexoDesignSystem/graphics/LexoAvatarCatalog.h"

#include <gtest/gtest.h>

namespace lexo {
namespace {

TEST(LexoAvatarCatalog, ListsFortyEightTwoDigitIdsInOrder)
{
    const QStringList &all = LexoAvatarCatalog::all();
    ASSERT_EQ(all.size(), 48);
    EXPECT_EQ(all.first(), u"bottts-01");
    EXPECT_EQ(all.at(8), u"bottts-09");
    EXPECT_EQ(all.at(9), u"bottts-10");
    EXPECT_EQ(all.last(), u"bottts-48");
}

TEST(LexoAvatarCatalog, ContainsOnlyCatalogueIds)
{
    struct Case {
        QString id;
        bool expected;
    };
    // Matching is exact: the range ends at 48, the number needs both digits, case matters and a
    // file extension is refused.
    const Case cases[] = {
        { QStringLiteral("bottts-01"), true },
        { QStringLiteral("bottts-48"), true },
        { QStringLiteral("bottts-00"), false },
        { QStringLiteral("bottts-49"), false },
        { QStringLiteral("bottts-99"), false },
        { QStringLiteral("bottts-1"), false },
        { QStringLiteral("Bottts-01"), false },
        { QStringLiteral("bottts-01.png"), false },
        { QString(), false },
    };
    for (const Case &c : cases)
        EXPECT_EQ(LexoAvatarCatalog::contains(c.id), c.expected) << c.id.toStdString();
}

TEST(LexoAvatarCatalog, DefaultIdIsFnv1aOfUtf8ModuloFortyEight)
{
    struct Case {
        QString seed;
        QString id;
    };
    const Case cases[] = {
        { QString(), QStringLiteral("bottts-38") },
        { QStringLiteral("a"), QStringLiteral("bottts-29") },
        { QStringLiteral("A"), QStringLiteral("bottts-13") },
        { QStringLiteral("abc"), QStringLiteral("bottts-12") },
    };
    for (const Case &c : cases) {
        EXPECT_EQ(LexoAvatarCatalog::defaultAvatarID(c.seed), c.id) << c.seed.toStdString();
        EXPECT_EQ(LexoAvatarCatalog::defaultAvatarID(c.seed), c.id) << "same seed, same id";
    }
    // The hash modulo 48 is a zero-based index while ids start at 01: 0xE40C292C % 48 is 28, hence
    // bottts-29 for "a", and 0x1A47E90B % 48 is 11, hence bottts-12 for "abc".
    EXPECT_EQ(LexoAvatarCatalog::fnv1a("a"), 0xE40C292Cu);
    EXPECT_EQ(LexoAvatarCatalog::fnv1a("abc"), 0x1A47E90Bu);

    // A non-ASCII seed hashes its UTF-8 bytes (E6 9D 8E), not its UTF-16 unit.
    quint32 hash = 0x811C9DC5u;
    // FNV-1a xors the byte in before multiplying, and relies on the 32-bit unsigned product
    // wrapping.
    for (const quint8 byte : { 0xE6, 0x9D, 0x8E })
        hash = (hash ^ byte) * 16777619u;
    EXPECT_EQ(LexoAvatarCatalog::defaultAvatarID(QStringLiteral("李")), LexoAvatarCatalog::all().at(hash % 48));
}

} // namespace
} // namespace lexo
