/*
 * Compares the JSON text that toJsonData writes with what Qt's own JSON classes build and read for
 * the same value. Records go through a table: each row decodes a fixture, writes it as text, and
 * checks that text against the object from toJson() and against a second decode. Record text is
 * compared after parsing, so key order and spacing do not matter there, while strings and numbers
 * must also match Qt byte for byte. The helpers qtText and parsed supply the Qt side of these
 * comparisons.
 */
#include "domain/capture/CaptureTurnUpsertPayload.h"
#include "domain/capture/CaptureTurnWire.h"
#include "domain/capture/TranslatePartial.h"
#include "domain/capture/TranslateResult.h"
#include "domain/library/FavoriteGroup.h"
#include "domain/library/LibraryGroupResponse.h"
#include "domain/library/LibraryWordResponse.h"
#include "domain/library/ShareLibraryResult.h"
#include "domain/library/ShareMineItem.h"
#include "domain/library/SharePreviewResult.h"
#include "domain/settings/UserSettings.h"
#include "domain/word/CachedDetailBag.h"
#include "domain/word/LearningUnit.h"
#include "domain/word/V3DetailBag.h"

#include "domain/json/JsonTestSupport.h"
#include "domain/json/RecordFixtures.h"

#include <cmath>
#include <limits>

namespace lexo {
namespace {

using namespace test::fixtures;
using test::withFields;

// What QJsonDocument writes for one bare value, taken out of its one-element array.
QByteArray qtText(const QJsonValue &value)
{
    // A JSON document here has an array or an object at its root, so a bare value needs a wrapper.
    // Compact output adds no spaces or newline, which is why cutting exactly one byte from each
    // end is enough: 2 becomes "[2]", size 3, and mid(1, 1) gives "2". Indented output would leave
    // whitespace in the result.
    const QByteArray wrapped = QJsonDocument(QJsonArray { value }).toJson(QJsonDocument::Compact);
    return wrapped.mid(1, wrapped.size() - 2);
}

// Parses one bare value with QJsonDocument.
QJsonValue parsed(const QByteArray &text)
{
    QJsonParseError error {};
    const QJsonDocument document = QJsonDocument::fromJson('[' + text + ']', &error);
    // EXPECT is used because ASSERT cannot be used in a function that returns a value. After a
    // parse error the document is empty and at(0) gives an undefined value, so the caller goes on
    // without a crash.
    EXPECT_EQ(error.error, QJsonParseError::NoError) << text.toStdString();
    return document.array().at(0);
}

// A record decoded from a fixture writes text that parses to exactly the object its toJson() builds.
template <typename T> void expectTextMatchesObject(const QByteArray &json)
{
    // Checked at compile time: a record type that does not satisfy WritesJson stops the build
    // instead of failing one row at run time.
    static_assert(WritesJson<T>, "the record must be written straight to text");
    const T record = fromJsonData<T>(json);
    const QByteArray text = toJsonData(record);
    // Compares content through QJsonValue, so the text may list its keys in another order than the
    // object.
    EXPECT_EQ(parsed(text), QJsonValue(record.toJson())) << text.toStdString();
    // The text and toJson() could both leave out the same field and still agree. Decoding the text
    // again and comparing records catches such a loss for the fields that take part in equality.
    EXPECT_EQ(fromJsonData<T>(text), record);
    EXPECT_EQ(toJsonText(record), QString::fromUtf8(text));
}

// The check is a plain function pointer to one instantiation of expectTextMatchesObject, which
// lets rows for unrelated record types share one array and one loop.
struct RecordCase {
    const char *name;
    QByteArray json;
    void (*check)(const QByteArray &);
};

TEST(JsonText, EveryRecordWritesTheContentOfItsObject)
{
    // Bare rows cover absent optional fields, full rows cover present ones, and the empty "_count"
    // covers a block that is there but holds nothing. The last row mixes value types where free
    // JSON is allowed. Its -9007199254740993 is -(2^53 + 1), which a double cannot hold, so it
    // changes if an integer passes through a double on the way.
    const RecordCase cases[] = {
        { "bare group", groupJson(), &expectTextMatchesObject<LibraryGroupResponse> },
        { "full group",
            withFields(groupJson(),
                R"("userId":"u","description":"d\"q\"","isPublic":true,"parentId":"p","path":"/a/b","depth":2,)"
                R"("_count":{"favoriteWords":12})"),
            &expectTextMatchesObject<LibraryGroupResponse> },
        { "group with an empty count", withFields(groupJson(), R"("_count":{})"),
            &expectTextMatchesObject<LibraryGroupResponse> },
        { "bare word", wordJson(), &expectTextMatchesObject<LibraryWordResponse> },
        { "full word", fullWordJson(), &expectTextMatchesObject<LibraryWordResponse> },
        { "word with a text pronunciation", withFields(wordJson(), R"("pronunciation":"/rʌn/","meanings":[])"),
            &expectTextMatchesObject<LibraryWordResponse> },
        { "favorite group", favoriteJson(), &expectTextMatchesObject<FavoriteGroup> },
        { "user settings", settingsJson(), &expectTextMatchesObject<UserSettings> },
        { "share result", createJson(), &expectTextMatchesObject<ShareLibraryResult> },
        { "share preview",
            QByteArray(
                R"({"library":{"name":"n","wordCount":12.5},"owner":{"displayName":"o"},)"
                R"("viewerState":{"isAuthenticated":true},"words":[{"content":"run","primaryTranslation":"跑"}]})"),
            &expectTextMatchesObject<SharePreviewResult> },
        { "empty share preview", previewJson(), &expectTextMatchesObject<SharePreviewResult> },
        { "shared library", mineItemJson(), &expectTextMatchesObject<ShareMineItem> },
        { "translation", resultJson(), &expectTextMatchesObject<TranslateResult> },
        { "capture turn", wireJson(), &expectTextMatchesObject<CaptureTurnWire> },
        { "capture upsert", payloadJson(), &expectTextMatchesObject<CaptureTurnUpsertPayload> },
        { "learning unit", unitJson(), &expectTextMatchesObject<LearningUnit> },
        { "translate partial", R"({"content":"run","pronunciationMap":{"en-US":"a","en-GB":"b"},"word":"run"})",
            &expectTextMatchesObject<TranslatePartial> },
        { "detail bag", detailBagJson(), &expectTextMatchesObject<V3DetailBag> },
        { "cached detail with free JSON values",
            R"({"exampleSentence":"I run.","collocations":["run fast",{"k":[1,2.5,null,true]}],"synonyms":7,)"
            R"("learnerTraps":[{"trap":"a\u0001","correct":"b"}],"similarPhrases":{"z":"\"","a":-9007199254740993}})",
            &expectTextMatchesObject<CachedDetailBag> },
    };
    for (const RecordCase &c : cases) {
        // Failures are reported from lines inside the shared template, so the row name is what
        // tells the rows apart.
        SCOPED_TRACE(c.name);
        c.check(c.json);
    }
}

TEST(JsonText, StringsAreEscapedAsQtWritesThem)
{
    // Collects the 32 code units from U+0000 to U+001F. It is built unit by unit because it starts
    // with a NUL, which would end an ordinary C string.
    QString controls;
    for (char16_t unit = 0; unit < 0x20; ++unit)
        controls.append(QChar(unit));
    const QString strings[] = {
        QString(),
        QStringLiteral("plain"),
        QStringLiteral(R"(say "hi")"),
        QStringLiteral(R"(back\slash)"),
        QStringLiteral("line\nbreak\ttab\rreturn\bback\fform"),
        controls,
        QStringLiteral("\u007f delete"),
        QStringLiteral("separators \u2028 \u2029"),
        QStringLiteral("é ü ß ʌ"),
        QStringLiteral("默认词库"),
        QStringLiteral("emoji 😀👍🏽 and 𠮷"),
        QStringLiteral("/slash/ <tag> & '"),
    };
    for (const QString &text : strings) {
        SCOPED_TRACE(text.toStdString());
        const QByteArray written = toJsonData(text);
        // A null QString equals an empty one, so the first row passes although the text that comes
        // back is empty rather than null.
        EXPECT_EQ(parsed(written).toString(), text);
        EXPECT_EQ(written, qtText(text));
    }
    // An unpaired surrogate has no UTF-8 form: it is written as its escape, as Qt does.
    const QString lone = QString(QChar(0xd800)) + QStringLiteral("x") + QChar(0xdc00);
    // The "x" keeps the high unit 0xd800 and the low unit 0xdc00 apart; side by side they would
    // form a valid pair and take the ordinary UTF-8 route.
    EXPECT_EQ(toJsonData(lone), qtText(lone));
}

TEST(JsonText, NumbersAreWrittenAsQtWritesThem)
{
    // The values sit around the places where number formatting changes: whole numbers, signed
    // zero, 2^53 - 1 and 2^53, and the largest and smallest positive doubles.
    const double doubles[] = { 2.0, 0.0, -0.0, 0.1, -3.0, 1.5, 1e300, -1e-300, 123456789.125, 9007199254740991.0,
        9007199254740992.0, 1e18, 1e20, std::numeric_limits<double>::max(), std::numeric_limits<double>::denorm_min() };
    for (const double number : doubles) {
        SCOPED_TRACE(number);
        const QByteArray written = toJsonData(number);
        EXPECT_EQ(parsed(written).toDouble(), number) << written.toStdString();
        // Also the check that covers the sign of -0.0, since the numeric comparison above treats
        // -0.0 and 0.0 as equal.
        EXPECT_EQ(written, qtText(number));
    }
    // A whole double is written without a decimal point, so "2" and not "2.0".
    EXPECT_EQ(toJsonData(2.0), "2");
    // JSON has no form for NaN or infinity. These values have their own loop because null does not
    // read back as the same number, and NaN is not even equal to itself.
    const double nonFinite[]
        = { std::nan(""), std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity() };
    for (const double number : nonFinite) {
        EXPECT_EQ(toJsonData(number), "null");
        EXPECT_EQ(qtText(number), "null");
    }

    // The last value is -(2^53 + 1). Together with the two qint64 limits it shows that integers
    // are written digit by digit as integers, without rounding to the nearest double.
    const qint64 integers[] = { 0, -1, 42, std::numeric_limits<qint64>::max(), std::numeric_limits<qint64>::min(),
        qint64(1) << 53, -(qint64(1) << 53) - 1 };
    for (const qint64 number : integers) {
        SCOPED_TRACE(number);
        const QByteArray written = toJsonData(number);
        EXPECT_EQ(parsed(written).toInteger(), number) << written.toStdString();
        EXPECT_EQ(written, qtText(QJsonValue(number)));
    }
}

TEST(JsonText, FreeValuesAndMapsKeepTheirContent)
{
    const QJsonObject object = test::jsonObject(
        R"({"b":[1,-2.5,"x\"y",null,false,{"n":{}}],"a":{"deep":[[]]},"big":9223372036854775807,"e":""})");
    EXPECT_EQ(parsed(toJsonData(QJsonValue(object))), QJsonValue(object));
    // A byte comparison, so key order counts here. QJsonObject keeps its keys sorted, which puts
    // "a" before "b" although the literal starts with "b".
    EXPECT_EQ(toJsonData(QJsonValue(object)), qtText(object));
    const QMap<QString, QString> map { { QStringLiteral("en-US"), QStringLiteral("a\"") },
        { QStringLiteral("键"), QStringLiteral("值") } };
    // The same map takes two routes, straight to text and through encodeStringMap as a JSON
    // object, and both must give the same bytes, including the escaped quote and the non-ASCII
    // key.
    EXPECT_EQ(toJsonData(map), qtText(json::encodeStringMap(map)));
    // An empty list is written as an empty array, not as null.
    EXPECT_EQ(toJsonData(QList<qint64> {}), "[]");
    EXPECT_EQ(toJsonData(QStringList { QStringLiteral("a"), QStringLiteral("b") }), R"(["a","b"])");
}

} // namespace
} // namespace lexo
