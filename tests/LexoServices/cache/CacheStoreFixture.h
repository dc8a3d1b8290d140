/*
 * Supplies what the cache store tests share: sample wire objects and a fixture that gives each
 * test its own store file. The samples are fixed apart from their arguments, so a test can build
 * the same value again or keep it and compare it with what a store reads back. The fixture hands
 * out a usable location, a direct SQLite connection to the file there, and a second location that
 * no store can open.
 */
#pragma once

#include "LexoPersistence/PersistenceContainer.h"
#include "domain/capture/CaptureTurnWire.h"
#include "domain/library/LibraryGroupResponse.h"
#include "domain/library/LibraryWordResponse.h"
#include "support/SqliteProbe.h"
#include "support/TempFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <memory>

namespace lexo::test {

// The id and word texts derive from clientId, so turns with different ids differ in several
// fields. The Chinese text takes non-ASCII characters through storage as well.
inline CaptureTurnWire sampleTurn(const QString &clientId, double clientCreatedAt)
{
    CaptureTurnWire turn;
    turn.clientId = clientId;
    turn.id = QStringLiteral("server-") + clientId;
    turn.clientCreatedAt = clientCreatedAt;
    turn.serverCreatedAt = 1'700'000'000'000.0;
    turn.updatedAt = 1'700'000'000'500.0;
    turn.word = QStringLiteral("word ") + clientId;
    turn.translation = QStringLiteral("译文 ") + clientId;
    turn.meanings = QList<TranslationMeaning> { { QStringLiteral("n."), QStringLiteral("释义") } };
    return turn;
}

inline LibraryGroupResponse sampleGroup(const QString &id, const QString &name = QStringLiteral("单词本"))
{
    LibraryGroupResponse group;
    group.id = id;
    group.name = name;
    group.color = QStringLiteral("#3366FF");
    group.sortOrder = 1;
    group.createdAt = QStringLiteral("2024-05-01T08:00:00.000Z");
    group.updatedAt = QStringLiteral("2024-05-02T08:00:00.000Z");
    group.count = LibraryGroupResponse::WordCount { 12 };
    return group;
}

// Tests that must tell two sets of words apart pass their own content; the other fields stay
// equal.
inline LibraryWordResponse sampleWord(const QString &id, const QString &content = QStringLiteral("serendipity"))
{
    LibraryWordResponse word;
    word.id = id;
    word.content = content;
    word.contentType = QStringLiteral("WORD");
    word.primaryTranslation = QStringLiteral("意外发现");
    word.meanings = QList<LibraryMeaning> { LibraryMeaning { QStringLiteral("n."), QStringLiteral("意外发现"), 0 } };
    word.createdAt = QStringLiteral("2024-05-01T08:00:00.000Z");
    word.updatedAt = QStringLiteral("2024-05-01T08:00:00.000Z");
    return word;
}

// A fresh store location per test, and a way to look at (or damage) the file from outside.
class CacheStoreFixture : public ::testing::Test {
protected:
    [[nodiscard]] StoreLocation location() const { return { m_folder.path(), std::nullopt }; }
    [[nodiscard]] QString storePath() const { return PersistenceContainer::storeURL(location()); }
    // Opens a new connection on each call; used as a temporary, it closes at the end of the
    // statement and holds no lock on the file afterwards.
    [[nodiscard]] std::unique_ptr<SqliteProbe> probe() const { return std::make_unique<SqliteProbe>(storePath()); }
    // A store location where no container can be made (the store file is another program's
    // database, which is never touched; a damaged one of ours would be replaced).
    [[nodiscard]] StoreLocation brokenLocation() const;

    TempFolder m_folder;
    // Kept apart from m_folder so that the foreign database never lands at storePath().
    TempFolder m_brokenFolder;
};

inline StoreLocation CacheStoreFixture::brokenLocation() const
{
    // Spelled out by hand, this must stay the path that PersistenceContainer::storeURL gives for
    // the folder; otherwise the stores would find the place free and open normally.
    const QString store = m_brokenFolder.filePath(QStringLiteral("com.fernwick.lexo.mac/v4/Lexo.store"));
    // SQLite creates a database file but not the folders above it.
    QDir().mkpath(QFileInfo(store).path());
    // Creating a table makes SQLite write real pages; a database merely opened would stay an empty
    // file.
    SqliteProbe(store).exec(QStringLiteral("CREATE TABLE notes (body TEXT)"));
    return { m_brokenFolder.path(), std::nullopt };
}

} // namespace lexo::test
