/*
 * Tests loading avatar images by id and cutting them round. The fixture fills a temporary folder
 * with one good image, one image under an id outside the catalogue and one file that is no image,
 * and leaves the other ids missing. The store's fileReads counter then shows whether a lookup
 * touched the disk, was refused beforehand or came from the cache. The last two tests need no
 * folder: they cover the built-in images and the static roundCut.
 */
#include "LexoDesignSystem/graphics/LexoAvatarImageStore.h"
#include "LexoDesignSystem/graphics/LexoAvatarCatalog.h"

#include "support/TempFolder.h"

#include <QFile>
#include <QImage>

#include <gtest/gtest.h>

namespace lexo {
namespace {

QImage square(QColor colour, int side = 32)
{
    QImage image(side, side, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

class LexoAvatarImageStoreTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(square(Qt::red).save(folder.filePath(QStringLiteral("bottts-07.png"))));
        // An avatar-like name outside the catalogue must never be read.
        ASSERT_TRUE(square(Qt::blue).save(folder.filePath(QStringLiteral("bottts-99.png"))));
        QFile broken(folder.filePath(QStringLiteral("bottts-09.png")));
        ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
        broken.write("not a png");
    }

    test::TempFolder folder;
};

TEST_F(LexoAvatarImageStoreTest, LoadsCatalogueIdsOnceAndRefusesOthersWithoutReading)
{
    LexoAvatarImageStore store(folder.path());

    EXPECT_FALSE(store.loadImage(QStringLiteral("bottts-99")));
    EXPECT_FALSE(store.loadImage(QString()));
    // The file for bottts-99 does exist, so a count of zero shows the id was refused by the
    // catalogue check and not by a failed read.
    EXPECT_EQ(store.fileReads(), 0);

    const auto first = store.loadImage(QStringLiteral("bottts-07"));
    ASSERT_TRUE(first);
    EXPECT_EQ(first->pixelColor(3, 3), QColor(Qt::red));
    const auto second = store.loadImage(QStringLiteral("bottts-07"));
    ASSERT_TRUE(second);
    EXPECT_EQ(store.fileReads(), 1) << "the second lookup is a cache hit";
}

TEST_F(LexoAvatarImageStoreTest, MissingOrUndecodableFilesGiveNoImageAndAreNotCached)
{
    LexoAvatarImageStore store(folder.path());
    for (const QString &id : { QStringLiteral("bottts-08"), QStringLiteral("bottts-09") }) {
        EXPECT_FALSE(store.loadImage(id)) << id.toStdString();
        EXPECT_FALSE(store.loadImage(id)) << id.toStdString();
    }
    // Two ids tried twice each: an attempt on a missing file counts as a read, just like one that
    // fails to decode.
    EXPECT_EQ(store.fileReads(), 4);

    // A file that appears later is found: failures were not remembered.
    ASSERT_TRUE(square(Qt::green).save(folder.filePath(QStringLiteral("bottts-08.png"))));
    EXPECT_TRUE(store.loadImage(QStringLiteral("bottts-08")));
}

TEST(LexoAvatarImageStore, EveryCatalogueIdHasABuiltInSquareImage)
{
    // Without a folder argument the store serves the images built into the program.
    LexoAvatarImageStore store;
    for (const QString &id : LexoAvatarCatalog::all()) {
        const auto image = store.loadImage(id);
        ASSERT_TRUE(image) << id.toStdString();
        EXPECT_EQ(image->width(), image->height()) << id.toStdString();
        EXPECT_GE(image->width(), 96) << id.toStdString();
    }
}

TEST(LexoAvatarImageStore, RoundCutFillsTheCircleAndClearsTheCorners)
{
    // A wide image: the cut keeps its middle (aspect fill), so the centre colour wins.
    QImage wide(60, 20, QImage::Format_RGB32);
    wide.fill(Qt::blue);
    for (int y = 0; y < 20; ++y)
        for (int x = 20; x < 40; ++x)
            wide.setPixelColor(x, y, Qt::red);

    // Filling a 40 pixel square scales 60x20 by 2 to 120x40, and the middle 40 columns come from
    // source columns 20 to 39, the red band. Fitting the whole image instead would leave blue or
    // empty areas.
    const QImage round = LexoAvatarImageStore::roundCut(wide, 40);
    ASSERT_EQ(round.size(), QSize(40, 40));
    EXPECT_EQ(round.pixelColor(20, 20), QColor(Qt::red));
    EXPECT_EQ(round.pixelColor(20, 1), QColor(Qt::red)) << "top edge inside the circle";
    EXPECT_EQ(round.pixelColor(0, 0).alpha(), 0);
    EXPECT_EQ(round.pixelColor(39, 39).alpha(), 0);
    const int edgeAlpha = round.pixelColor(20, 0).alpha();
    EXPECT_GT(edgeAlpha, 0);
    // The circle has radius 20 around (20, 20). Pixel (34, 5) has its inner corner 19.8 away and
    // its outer corner beyond 20, so the rim crosses it and it is only partly covered.
    EXPECT_LT(round.pixelColor(34, 5).alpha(), 255) << "antialiased rim";
}

} // namespace
} // namespace lexo
