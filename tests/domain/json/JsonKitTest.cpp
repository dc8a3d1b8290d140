/*
 * Exercises JSON decoding and encoding with two small local types, one nested in the other, that
 * read through JsonReader and write through JsonWriter. Typed tests go from bytes, text or a file
 * to a value and back, while failure tests compare the error kind, message and the path to the
 * offending value. Others probe the limits: integer ranges, deep nesting, very large input, byte
 * order marks and trailing content. The last test covers replacing(), which copies a value with
 * selected fields changed.
 */
#include "domain/errors/PersistenceError.h"
#include "domain/json/JsonTestSupport.h"
#include "domain/settings/ProfileSettings.h"
#include "support/TempFolder.h"

#include "domain/core/Replacing.h"
#include "domain/json/ApiEnvelope.h"
#include "domain/json/JsonCoding.h"
#include <QFile>

#include <gtest/gtest.h>

namespace lexo {
namespace {
// The text for dark is "DARK", so a decoder that used the enumerator's name or ignored case would
// be noticed.
enum class Shade { light, dark };
}
// An explicit specialisation has to stand in a namespace enclosing the primary template, so the
// unnamed namespace is closed before it and reopened afterwards.
template <> struct RawEnum<Shade> {
    static constexpr std::u16string_view name = u"Shade";
    static constexpr std::pair<Shade, std::u16string_view> cases[]
        = { { Shade::light, u"light" }, { Shade::dark, u"DARK" } };
};
} // namespace lexo

namespace lexo {
namespace {

// The nested type, with a single required key so that a failure inside it yields a path of more
// than one step.
struct Inner {
    // Supplies the name that typeDisplayName() shows, also inside containers, as in
    // "Array<Inner>".
    static constexpr std::u16string_view typeName = u"Inner";
    double sortOrder = 0;

    static Inner fromJson(const QJsonValue &value) { return { JsonReader(value).required<double>("sortOrder") }; }
    [[nodiscard]] QJsonObject toJson() const
    {
        JsonWriter w;
        w.write("sortOrder", sortOrder);
        return w.take();
    }
    friend bool operator==(const Inner &, const Inner &) = default;
};

// One field of every kind the kit reads, in declaration order.
struct Probe {
    static constexpr std::u16string_view typeName = u"Probe";
    // The order of the fields matters: fromJson() and the tests fill this aggregate by position,
    // so a field inserted or moved here must be moved there too.
    QString name;
    std::optional<bool> flag;
    qint64 count = 0;
    std::optional<double> ratio;
    std::optional<QList<qint64>> numbers;
    Shade shade = Shade::light;
    std::optional<Inner> inner;
    std::optional<QMap<QString, QString>> labels;
    std::optional<QList<Inner>> inners;

    static Probe fromJson(const QJsonValue &value)
    {
        const JsonReader r(value);
        // Elements of a braced list are evaluated left to right, so when several fields are bad,
        // the first in declaration order is the one reported.
        return { r.required<QString>("name"), r.optional<bool>("flag"), r.required<qint64>("count"),
            r.optional<double>("ratio"), r.optional<QList<qint64>>("numbers"), r.required<Shade>("shade"),
            r.optional<Inner>("inner"), r.optional<QMap<QString, QString>>("labels"),
            r.optional<QList<Inner>>("inners") };
    }
    // Optionals are passed on without a check, because write() omits the key when the optional is
    // empty.
    [[nodiscard]] QJsonObject toJson() const
    {
        JsonWriter w;
        w.write("name", name);
        w.write("flag", flag);
        w.write("count", count);
        w.write("ratio", ratio);
        w.write("numbers", numbers);
        w.write("shade", shade);
        w.write("inner", inner);
        w.write("labels", labels);
        w.write("inners", inners);
        return w.take();
    }
    friend bool operator==(const Probe &, const Probe &) = default;
};

using JsonKitKind = JsonDecodingError::Kind;
using test::expectJsonFailures;
using test::withFields;

// The smallest valid Probe, holding just the three required keys. Tests add optional fields to it
// with withFields(), so a row's extra field is the one thing that can fail.
constexpr char probeJson[] = R"({"name":"n","count":1,"shade":"light"})";

TEST(JsonKit, DecodesEveryKindOfField)
{
    // Number spelling does not decide the type: 2 is accepted for a double and 3.0 for an integer,
    // because its value is whole. The key "unknown" has no field and is ignored along with its
    // nested content.
    const Probe probe = fromJsonData<Probe>(withFields(probeJson,
        R"("flag":false,"ratio":2,"numbers":[1,-2,3.0],"inner":{"sortOrder":1.5},"labels":{"en-US":"a"},)"
        R"("inners":[],"unknown":{"deep":[1,2]})"));
    EXPECT_EQ(probe.name, QStringLiteral("n"));
    EXPECT_EQ(probe.flag, false);
    EXPECT_EQ(probe.count, 1);
    EXPECT_EQ(probe.ratio, 2.0);
    EXPECT_EQ(probe.numbers, (QList<qint64> { 1, -2, 3 }));
    EXPECT_EQ(probe.inner, Inner { 1.5 });
    EXPECT_EQ(probe.labels, (QMap<QString, QString> { { QStringLiteral("en-US"), QStringLiteral("a") } }));
    // A present empty array gives an engaged optional holding an empty list, not nullopt.
    EXPECT_EQ(probe.inners, QList<Inner> {});
}

// A missing key and an explicit null lead to the same empty optional, so decoding does not keep
// the difference between them.
TEST(JsonKit, OptionalAbsentAndNullAreNone)
{
    const Probe absent = fromJsonData<Probe>(R"({"name":"n","count":1,"shade":"DARK"})");
    const Probe nulls = fromJsonData<Probe>(
        withFields(probeJson, R"("flag":null,"ratio":null,"numbers":null,"inner":null,"labels":null,"inners":null)"));
    for (const Probe &probe : { absent, nulls }) {
        EXPECT_FALSE(probe.flag);
        EXPECT_FALSE(probe.ratio);
        EXPECT_FALSE(probe.numbers);
        EXPECT_FALSE(probe.inner);
        EXPECT_FALSE(probe.labels);
        EXPECT_FALSE(probe.inners);
    }
    EXPECT_EQ(absent.shade, Shade::dark);
}

TEST(JsonKit, FailuresNameTheirKindMessageAndPath)
{
    // Nothing is coerced: 1 is not a Bool, "1" is not an Int, and "dark" does not match "DARK". An
    // optional field forgives absence and null but not a wrong type or a fault inside a present
    // value, so "inner":{} still fails at inner.sortOrder. Paths use dots for keys and zero-based
    // brackets for elements, as in inners[1].sortOrder, and are empty when the top-level value or
    // the syntax itself is at fault.
    expectJsonFailures<Probe>({
        { R"({"count":1,"shade":"light"})", JsonKitKind::keyNotFound, R"(Missing required key "name")", "name" },
        { R"({"name":null,"count":1,"shade":"light"})", JsonKitKind::valueNotFound, R"(Null for required key "name")",
            "name" },
        { R"({"name":3,"count":1,"shade":"light"})", JsonKitKind::typeMismatch, "Expected String but found a number",
            "name" },
        { R"({"name":"n","count":1.5,"shade":"light"})", JsonKitKind::typeMismatch,
            "Expected Int but found the number 1.5", "count" },
        { R"({"name":"n","count":1e300,"shade":"light"})", JsonKitKind::typeMismatch,
            "Expected Int but found the number 1e+300", "count" },
        { R"({"name":"n","count":"1","shade":"light"})", JsonKitKind::typeMismatch, "Expected Int but found a string",
            "count" },
        { R"({"name":"n","count":1,"shade":"Light"})", JsonKitKind::dataCorrupted, "Unknown Shade raw value: Light",
            "shade" },
        { R"({"name":"n","count":1,"shade":"dark"})", JsonKitKind::dataCorrupted, "Unknown Shade raw value: dark",
            "shade" },
        { withFields(probeJson, R"("flag":1)"), JsonKitKind::typeMismatch, "Expected Bool but found a number", "flag" },
        { withFields(probeJson, R"("flag":"true")"), JsonKitKind::typeMismatch, "Expected Bool but found a string",
            "flag" },
        { withFields(probeJson, R"("ratio":"2")"), JsonKitKind::typeMismatch, "Expected Double but found a string",
            "ratio" },
        { withFields(probeJson, R"("numbers":[1,2,null])"), JsonKitKind::valueNotFound, "Expected Int but found null",
            "numbers[2]" },
        { withFields(probeJson, R"("numbers":{})"), JsonKitKind::typeMismatch, "Expected an array but found an object",
            "numbers" },
        { withFields(probeJson, R"("inner":{})"), JsonKitKind::keyNotFound, R"(Missing required key "sortOrder")",
            "inner.sortOrder" },
        { withFields(probeJson, R"("inner":[])"), JsonKitKind::typeMismatch, "Expected an object but found an array",
            "inner" },
        { withFields(probeJson, R"("inners":[{"sortOrder":1},{"sortOrder":true}])"), JsonKitKind::typeMismatch,
            "Expected Double but found a boolean", "inners[1].sortOrder" },
        { withFields(probeJson, R"("labels":{"en-US":"a","en-GB":1})"), JsonKitKind::typeMismatch,
            "Expected String but found a number", "labels.en-GB" },
        { "[1]", JsonKitKind::typeMismatch, "Expected an object but found an array", "" },
        { "{\"name\":", JsonKitKind::dataCorrupted, "The given data was not valid JSON: unterminated object", "" },
        { "", JsonKitKind::dataCorrupted, "The given data was not valid JSON: illegal value", "" },
    });
}

TEST(JsonKit, IntegersAtTheEdgesOfTheRange)
{
    // The minimum is written as a subtraction because 9223372036854775808 without its sign does
    // not fit in a signed 64-bit literal.
    EXPECT_EQ(json::decodeInt(QJsonValue(qint64(-9223372036854775807LL - 1))), std::numeric_limits<qint64>::min());
    // Both limits must come through the parser exactly. A double cannot represent the maximum, so
    // a detour through floating point would change it.
    EXPECT_EQ(fromJsonData<QList<qint64>>("[9223372036854775807, -9223372036854775808, 0]"),
        (QList<qint64> { std::numeric_limits<qint64>::max(), std::numeric_limits<qint64>::min(), 0 }));
    // 1e19 is a whole number but above the 64-bit maximum of about 9.22e18, so it must be refused
    // rather than wrapped or clamped.
    EXPECT_THROW((void)fromJsonData<QList<qint64>>("[1e19]"), JsonDecodingError);
    // One more than the largest 32-bit int. It fits in qint64, so the narrower target type needs
    // its own range check.
    EXPECT_THROW((void)fromJsonData<QList<int>>("[2147483648]"), JsonDecodingError);
    EXPECT_EQ(fromJsonData<QList<int>>("[-2147483648]"), (QList<int> { std::numeric_limits<int>::min() }));
}

TEST(JsonKit, PathsComposeThroughListsAndEnvelopes)
{
    // The path grows from the outside in: "data" from the envelope, [2] for the third list, [1]
    // for its second element, then the key. The empty first list still counts as an index.
    try {
        (void)fromJsonData<ApiEnvelope<QList<QList<Inner>>>>(
            R"({"success":true,"data":[[],[{"sortOrder":1}],[{"sortOrder":2},{"sortOrder":"x"}]]})");
        ADD_FAILURE() << "decoded";
    } catch (const JsonDecodingError &error) {
        EXPECT_EQ(error.path(), QStringLiteral("data[2][1].sortOrder"));
        // description() is the message followed by the path in brackets, and what() returns the
        // same text.
        EXPECT_EQ(error.description(), QStringLiteral("Expected Double but found a string (at data[2][1].sortOrder)"));
        EXPECT_STREQ(error.what(), "Expected Double but found a string (at data[2][1].sortOrder)");
    }
}

TEST(JsonKit, WritesOnlyPresentOptionalsAndRoundTrips)
{
    Probe bare { QStringLiteral("n"), {}, 7, {}, {}, Shade::dark, {}, {}, {} };
    // The six empty optionals leave no key behind, not even a null, and the enum is written as its
    // raw text.
    EXPECT_EQ(bare.toJson(), (QJsonObject { { "name", "n" }, { "count", 7 }, { "shade", "DARK" } }));
    EXPECT_EQ(fromJsonData<Probe>(toJsonData(bare)), bare);

    // Holds values that are easily lost in a round trip: quotes and non-ASCII text, an engaged but
    // empty list, and an empty string as a map value. 0.25 is exact in binary, so comparing with
    // == is sound.
    Probe full { QStringLiteral("中文 \"q\""), true, -3, 0.25, QList<qint64> {}, Shade::light, Inner { 2 },
        QMap<QString, QString> { { QStringLiteral("k"), QString() } }, QList<Inner> { Inner { 1 }, Inner { 3 } } };
    const QJsonObject written = full.toJson();
    // The engaged empty list is written as [], which keeps it distinct from an optional that is
    // not set.
    EXPECT_EQ(written.value("numbers"), QJsonArray());
    EXPECT_EQ(written.value("inner"), (QJsonObject { { "sortOrder", 2 } }));
    EXPECT_EQ(fromJsonData<Probe>(toJsonData(full)), full);
}

TEST(JsonKit, ApiEnvelopeRequiresSuccessAndData)
{
    using Groups = ApiEnvelope<QList<Inner>>;
    EXPECT_EQ(fromJsonData<Groups>(R"({"success":true,"data":[]})"), (Groups { true, {} }));
    // success being false does not excuse a missing data key, and the extra "error" and "message"
    // keys are ignored whatever their type.
    EXPECT_EQ(
        fromJsonData<Groups>(R"({"success":false,"data":[],"error":{"x":1},"message":3})"), (Groups { false, {} }));

    expectJsonFailures<Groups>({
        { R"({"success":true})", JsonKitKind::keyNotFound, R"(Missing required key "data")", "data" },
        { R"({"success":false})", JsonKitKind::keyNotFound, R"(Missing required key "data")", "data" },
        { R"({"data":[]})", JsonKitKind::keyNotFound, R"(Missing required key "success")", "success" },
        { R"({"success":1,"data":[]})", JsonKitKind::typeMismatch, "Expected Bool but found a number", "success" },
        { R"({"success":true,"data":null})", JsonKitKind::valueNotFound, R"(Null for required key "data")", "data" },
        { R"({"success":true,"data":{}})", JsonKitKind::typeMismatch, "Expected an array but found an object", "data" },
    });
}

TEST(JsonKit, TypeDisplayNames)
{
    // Names are built from the inside out: the element type is named first, then wrapped by its
    // container and the envelope.
    EXPECT_EQ(typeDisplayName<ApiEnvelope<QList<Inner>>>(), QStringLiteral("ApiEnvelope<Array<Inner>>"));
    EXPECT_EQ(typeDisplayName<ApiEnvelope<Probe>>(), QStringLiteral("ApiEnvelope<Probe>"));
    // The extra parentheses keep the comma between the template arguments from being read as a
    // separator of macro arguments.
    EXPECT_EQ((typeDisplayName<QMap<QString, QString>>()), QStringLiteral("Dictionary<String, String>"));
    EXPECT_EQ(typeDisplayName<QList<QList<double>>>(), QStringLiteral("Array<Array<Double>>"));
}

TEST(JsonKit, TopLevelValuesAndMalformedInput)
{
    // A bare scalar is a valid document, and whitespace around it is skipped.
    EXPECT_EQ(json::parseData(" 3 "), QJsonValue(3));
    EXPECT_EQ(json::parseData("\"x\""), QJsonValue("x"));
    EXPECT_EQ(json::parseData("null"), QJsonValue(QJsonValue::Null));
    // Content after the first complete value is an error. The last input would parse as a
    // two-element array if the text were simply wrapped in brackets, so it guards against that
    // shortcut.
    for (const QByteArray &bad : { QByteArray("3 4"), QByteArray("1]"), QByteArray("{"), QByteArray("\"a\",\"b\"") }) {
        SCOPED_TRACE(bad.constData());
        EXPECT_THROW((void)json::parseData(bad), JsonDecodingError);
    }
}

TEST(JsonKit, OneLeadingByteOrderMarkIsSkippedAsQtDoes)
{
    const QByteArray mark("\xEF\xBB\xBF");
    const QByteArray profile(R"({"nativeLanguage":"zh"})");
    EXPECT_EQ(fromJsonData<ProfileSettings>(mark + profile), fromJsonData<ProfileSettings>(profile));
    EXPECT_EQ(json::parseData(mark + "3"), QJsonValue(3));
    EXPECT_EQ(json::parseData(mark + "[1]"), QJsonValue(QJsonArray { 1 }));
    // Only one, and only at the very start.
    for (const QByteArray &bad : QList<QByteArray> { mark + mark + profile, " " + mark + profile, profile + mark }) {
        // Printed as hex because the mark is invisible in ordinary text.
        SCOPED_TRACE(bad.toHex().constData());
        EXPECT_THROW((void)json::parseData(bad), JsonDecodingError);
    }
}

TEST(JsonKit, DeepNestingIsRejectedWithoutOverflow)
{
    // Nesting must end in a decoding error, not an exhausted stack. The second input has matching
    // brackets, so it can be refused for its depth alone; the third starts its nesting under a
    // key, inside an object.
    const QByteArray cases[] = { QByteArray(500000, '['), QByteArray(QByteArray(500000, '[') + QByteArray(500000, ']')),
        QByteArray(QByteArray("{\"name\":") + QByteArray(200000, '[')) };
    for (const QByteArray &deep : cases) {
        try {
            (void)fromJsonData<Probe>(deep);
            ADD_FAILURE() << "decoded";
        } catch (const JsonDecodingError &error) {
            EXPECT_EQ(error.kind(), JsonKitKind::dataCorrupted);
        }
    }
}

TEST(JsonKit, HugeInputDecodesOrFailsCleanly)
{
    QByteArray big = "[";
    for (int i = 0; i < 1'000'000; ++i)
        big += "1,";
    big += "1]";
    // A million "1," pairs plus the closing "1" make 1,000,001 elements.
    EXPECT_EQ(fromJsonData<QList<qint64>>(big).size(), 1'000'001);
    // Removing the bracket puts the fault at the very end, after the whole input has been read.
    big.chop(1); // unterminated
    EXPECT_THROW((void)fromJsonData<QList<qint64>>(big), JsonDecodingError);
}

TEST(JsonKit, TextConveniencesHonourTheEncoding)
{
    const Inner inner { 1.5 };
    EXPECT_EQ(fromJsonText<Inner>(QStringLiteral(R"({"sortOrder":1.5})"), QStringConverter::Latin1), inner);
    // Latin-1 has no code for this Chinese character, so the conversion must fail as a decoding
    // error instead of storing a replacement character.
    try {
        (void)fromJsonText<QMap<QString, QString>>(QStringLiteral(u"{\"a\":\"中\"}"), QStringConverter::Latin1);
        ADD_FAILURE() << "decoded";
    } catch (const JsonDecodingError &error) {
        EXPECT_EQ(error.message(), QStringLiteral("JSONDecoding error 0"));
    }
    const QMap<QString, QString> map { { QStringLiteral("a"), QStringLiteral("中") } };
    // With the default encoding the same character survives the trip to text and back.
    EXPECT_EQ((fromJsonText<QMap<QString, QString>>(*toJsonText(map))), map);
    EXPECT_EQ(toJsonText(inner), QStringLiteral(R"({"sortOrder":1.5})"));
}

TEST(JsonKit, FilesDecodeAndUnreadableFilesAreReadFailures)
{
    test::TempFolder folder;
    const QString path = folder.filePath(QStringLiteral("inner.json"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(R"({"sortOrder":4})");
    // Closing flushes the buffered bytes to disk; without it the read below could see an empty
    // file.
    file.close();
    EXPECT_EQ(fromJsonFile<Inner>(path), Inner { 4 });
    try {
        (void)fromJsonFile<Inner>(folder.filePath(QStringLiteral("missing.json")));
        ADD_FAILURE() << "read a missing file";
    } catch (const PersistenceError &error) {
        EXPECT_EQ(error.code(), QStringLiteral("persistence.read"));
    }
}

TEST(JsonKit, ReplacingChangesOnlyTheNamedFields)
{
    const Probe probe { QStringLiteral("n"), true, 1, 0.5, {}, Shade::light, Inner { 1 }, {}, {} };
    // Arguments come in pairs of member pointer and new value. Passing nullopt clears an optional
    // field rather than leaving it as it was.
    const Probe changed = replacing(probe, &Probe::name, QStringLiteral("m"), &Probe::flag, std::nullopt);
    EXPECT_EQ(changed.name, QStringLiteral("m"));
    EXPECT_FALSE(changed.flag);
    EXPECT_EQ(changed.ratio, 0.5);
    EXPECT_EQ(changed.inner, (Inner { 1 }));
    // With no pairs the result is an equal copy.
    EXPECT_EQ(replacing(probe), probe);
}

} // namespace
} // namespace lexo
