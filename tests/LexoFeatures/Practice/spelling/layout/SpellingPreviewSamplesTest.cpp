/*
 * Checks how the spelling preview samples are decoded, first from the shipped resource and then
 * from edited copies of it. A copy starts as the shipped JSON, gets its changes, is written into a
 * temporary folder and is loaded from there, so a case differs from a valid file only in what it
 * names. Loading is all or nothing: the result holds three samples or none. Inside a detail, a
 * null or missing field can still read as empty.
 */
#include "LexoFeatures/Practice/spelling/layout/SpellingPreviewSamples.h"

#include "domain/json/JsonCoding.h"
#include "support/TempFolder.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <functional>

namespace lexo {
namespace {

using test::TempFolder;

QJsonObject shippedSamples()
{
    return json::parseData(json::readFile(SpellingPreviewSamples::resourcePath)).toObject();
}

// The shipped file changed by `edit`, written into `folder`.
QString samplesFile(const TempFolder &folder, const std::function<void(QJsonObject &)> &edit)
{
    // Parsed anew on each call, so an edit made for one case can't carry over into the next.
    QJsonObject file = shippedSamples();
    edit(file);
    const QString path = folder.filePath(QStringLiteral("samples.json"));
    QFile out(path);
    // EXPECT and not ASSERT, because a fatal assertion only compiles in a function that returns
    // void.
    EXPECT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
    out.write(QJsonDocument(file).toJson());
    // `out` closes when it leaves scope, so the bytes are flushed before the caller loads the
    // path.
    return path;
}

// Sets `value` under "<type>" → "detail" → `key`.
void setDetailField(QJsonObject &file, const QString &type, const QString &key, const QJsonValue &value)
{
    // QJsonObject::value returns copies, so each changed level has to be inserted into the one
    // above it, innermost first. Without the last insert the edit would be lost.
    QJsonObject entry = file.value(type).toObject();
    QJsonObject detail = entry.value(QStringLiteral("detail")).toObject();
    detail.insert(key, value);
    entry.insert(QStringLiteral("detail"), detail);
    file.insert(type, entry);
}

TEST(SpellingPreviewSamplesTest, TheShippedSamplesDecodeOnePerTypeOfThatType)
{
    for (const DetailContentType type :
        { DetailContentType::word, DetailContentType::phrase, DetailContentType::sentence }) {
        SCOPED_TRACE(rawValue(type).toStdString());
        const std::optional<SpellingPreviewSamples::Sample> sample = SpellingPreviewSamples::sample(type);
        // Fatal, since the checks below dereference the optional.
        ASSERT_TRUE(sample);
        EXPECT_EQ(sample->entry.contentType, rawValue(type));
        EXPECT_FALSE(sample->detail.isEmpty());
        EXPECT_TRUE(sample->detail.extensions.isEmpty());
        EXPECT_EQ(SpellingPreviewSamples::sample(type), sample) << "a second lookup gives the same sample";
    }
}

TEST(SpellingPreviewSamplesTest, OneBadEntryDiscardsEverySampleAndAbsentFieldsAreEmpty)
{
    const struct {
        const char *name;
        std::function<void(QJsonObject &)> edit;
        bool loads;
    } cases[] = {
        { "unchanged", [](QJsonObject &) {}, true },
        { "no sentence", [](QJsonObject &file) { file.remove(QStringLiteral("sentence")); }, false },
        { "a trap without its trap",
            [](QJsonObject &file) {
                setDetailField(file, QStringLiteral("word"), QStringLiteral("learnerTraps"),
                    QJsonArray { QJsonObject { { QStringLiteral("correct"), QStringLiteral("harbor") } } });
            },
            false },
        { "a trap without a note",
            [](QJsonObject &file) {
                setDetailField(file, QStringLiteral("word"), QStringLiteral("learnerTraps"),
                    QJsonArray { QJsonObject { { QStringLiteral("trap"), QStringLiteral("harber") },
                        { QStringLiteral("correct"), QStringLiteral("harbor") } } });
            },
            true },
        { "a number for a text",
            [](QJsonObject &file) { setDetailField(file, QStringLiteral("phrase"), QStringLiteral("etymology"), 3); },
            false },
        { "an entry without its id",
            [](QJsonObject &file) {
                // The id sits two levels down, so the same copy, change and insert steps run for
                // "entry" inside "word".
                QJsonObject word = file.value(QStringLiteral("word")).toObject();
                QJsonObject entry = word.value(QStringLiteral("entry")).toObject();
                entry.remove(QStringLiteral("id"));
                word.insert(QStringLiteral("entry"), entry);
                file.insert(QStringLiteral("word"), word);
            },
            false },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder folder;
        // Each failing case spoils one entry only, and the two intact ones must be dropped with
        // it: 0 samples, not 2.
        EXPECT_EQ(SpellingPreviewSamples::load(samplesFile(folder, c.edit)).size(), c.loads ? 3 : 0);
    }

    TempFolder folder;
    EXPECT_TRUE(SpellingPreviewSamples::load(folder.filePath(QStringLiteral("missing.json"))).isEmpty());
    const auto samples = SpellingPreviewSamples::load(samplesFile(folder, [](QJsonObject &file) {
        // A null list and an empty detail object are both accepted, unlike the wrong types and
        // missing keys in the cases above.
        setDetailField(file, QStringLiteral("word"), QStringLiteral("collocations"), QJsonValue::Null);
        QJsonObject phrase = file.value(QStringLiteral("phrase")).toObject();
        phrase.insert(QStringLiteral("detail"), QJsonObject());
        file.insert(QStringLiteral("phrase"), phrase);
    }));
    // Fatal, because value() for an absent key returns a default sample, whose empty lists would
    // satisfy the isEmpty checks below.
    ASSERT_EQ(samples.size(), 3);
    EXPECT_TRUE(samples.value(DetailContentType::word).detail.collocations.isEmpty());
    // The null cleared one field only; its neighbours in the same detail are still read.
    EXPECT_FALSE(samples.value(DetailContentType::word).detail.synonyms.isEmpty());
    EXPECT_TRUE(samples.value(DetailContentType::phrase).detail.isEmpty());
}

} // namespace
} // namespace lexo
