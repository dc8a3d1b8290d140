/*
 * Checks the on-disk cache for spoken audio: how text, voice and region become a file name, when a
 * stored file counts as a hit, and how files are written and removed. The tests ask fileURL or
 * store where a file belongs and then look at or alter that file directly, so the naming rule
 * underlies the rest. Tests that write use a temporary folder of their own; the one for the
 * default location only asks for paths.
 */
#include "LexoServices/audio/TTSCacheStore.h"

#include "domain/errors/PersistenceError.h"

#include "support/TempFolder.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QStandardPaths>

#include <gtest/gtest.h>

namespace lexo {
namespace {

// Leaves a file of exactly size bytes, closed on return by the QFile destructor. WriteOnly
// truncates, so a second call on the same path replaces the earlier content. A failed ASSERT
// returns only from this helper; the calling test goes on.
void writeFile(const QString &path, qsizetype size)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray(size, 'a'));
}

TEST(TTSCacheStore, NamesFilesByTheSha256OfTheKey)
{
    test::TempFolder folder;
    struct Case {
        LexoRegion region;
        const char16_t *text;
        const char16_t *voice;
        const char *digest;
    };
    // Digests computed independently of this code.
    const Case cases[] = {
        { LexoRegion::cn, u"Hello", u"en-US-Neural2-C",
            "6613b3365e14033ded348ba73126fe4d78d9ef2f9c45c3f8178d94af60c6167c" },
        { LexoRegion::cn, u"hello", u"en-US-Neural2-C",
            "6613b3365e14033ded348ba73126fe4d78d9ef2f9c45c3f8178d94af60c6167c" },
        { LexoRegion::intl, u"HELLO", u"en-US-Neural2-C",
            "0eae880b8a183da27cbed4ff3b709cd0894ffd808b934003e61b53759738e379" },
        { LexoRegion::intl, u"Café au lait", u"en-GB-Neural2-A",
            "78f81851d6481151098454b6a4c8caa70b3793842db329bd37f96c82f70a4397" },
    };
    // Hello and hello share a digest under cn, so the key ignores case. HELLO with the same voice
    // gets another one under intl, so the region counts too.
    for (const Case &c : cases) {
        const TTSCacheStore cache(folder.path(), c.region);
        const QUrl url = cache.fileURL(QString::fromUtf16(c.text), QString::fromUtf16(c.voice));
        EXPECT_EQ(url.fileName(), QLatin1String(c.digest) + QStringLiteral(".mp3"));
        EXPECT_EQ(QFileInfo(url.toLocalFile()).absolutePath(), QDir(folder.path()).absolutePath());
    }
    EXPECT_EQ(TTSCacheStore(folder.path(), LexoRegion::cn).cacheVersionSegment(), u"|cn-v3f-2");
    EXPECT_EQ(TTSCacheStore(folder.path(), LexoRegion::intl).cacheVersionSegment(), u"");
}

TEST(TTSCacheStore, DefaultsToTtsInTheUserCacheFolder)
{
    const TTSCacheStore cache(std::nullopt, LexoRegion::intl);
    EXPECT_EQ(cache.cacheDir(),
        QDir(QStandardPaths::writableLocation(QStandardPaths::CacheLocation)).filePath(QStringLiteral("tts")));
    // Holds only while nothing has stored into the default folder; tests that write need a
    // TempFolder.
    EXPECT_FALSE(QFileInfo::exists(cache.cacheDir())); // made on the first write, not here
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^[0-9a-f]{64}\\.mp3$"))
                    .match(cache.fileURL(QStringLiteral("x"), QStringLiteral("v")).fileName())
                    .hasMatch());
}

TEST(TTSCacheStore, CountsOnlyFilesOfAtLeast512Bytes)
{
    test::TempFolder folder;
    TTSCacheStore cache(folder.path(), LexoRegion::intl);
    const QString text = QStringLiteral("word");
    const QString voice = QStringLiteral("en-US-Neural2-C");
    const QString path = cache.fileURL(text, voice).toLocalFile();

    EXPECT_FALSE(cache.cachedURL(text, voice).has_value());
    writeFile(path, 512);
    EXPECT_EQ(cache.cachedURL(text, voice), cache.fileURL(text, voice));
    // Overwrites the 512-byte file, so the same path turns from hit to miss by a single byte.
    writeFile(path, 511);
    EXPECT_FALSE(cache.cachedURL(text, voice).has_value());
    EXPECT_FALSE(QFile::exists(path)); // a short file is deleted
}

TEST(TTSCacheStore, StoresAtomicallyAndRemoves)
{
    test::TempFolder folder;
    // Neither deep nor tts exists yet, so store has to make both levels.
    TTSCacheStore cache(folder.filePath(QStringLiteral("deep/tts")), LexoRegion::cn);
    const QByteArray audio = "ID3" + QByteArray(600, '\x01');
    const QUrl url = cache.store(audio, QStringLiteral("word"), QStringLiteral("v"));
    EXPECT_EQ(url, cache.fileURL(QStringLiteral("word"), QStringLiteral("v")));
    QFile file(url.toLocalFile());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), audio);
    EXPECT_EQ(QDir(cache.cacheDir()).entryList(QDir::Files), QStringList { url.fileName() }); // no temporary left

    // Removal ignores case as naming does: WORD finds the file stored for word.
    cache.remove(QStringLiteral("WORD"), QStringLiteral("v"));
    EXPECT_FALSE(QFile::exists(url.toLocalFile()));
    cache.remove(QStringLiteral("word"), QStringLiteral("v")); // already gone: nothing happens
    TTSCacheStore::removeFile(url);
}

TEST(TTSCacheStore, AWriteThatCannotHappenThrowsAndLeavesNothing)
{
    test::TempFolder folder;
    const QString blocked = folder.filePath(QStringLiteral("blocked"));
    writeFile(blocked, 1); // a file where the folder should be
    // A regular file in the path stops folder creation even for a root user, which a read-only
    // folder would not.
    TTSCacheStore cache(blocked + QStringLiteral("/tts"), LexoRegion::intl);
    try {
        (void)cache.store(QByteArray(600, 'x'), QStringLiteral("w"), QStringLiteral("v"));
        ADD_FAILURE() << "stored into a folder that cannot exist";
    } catch (const PersistenceError &error) {
        EXPECT_EQ(error.kind(), PersistenceError::Kind::writeFailed);
    }
    // A lookup below a folder that does not exist is a plain miss, not an exception.
    EXPECT_FALSE(cache.cachedURL(QStringLiteral("w"), QStringLiteral("v")).has_value());
}

} // namespace
} // namespace lexo
