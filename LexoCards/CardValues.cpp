/*
 * Converts between loosely typed QML values and the cards' C++ structs. Values are first unwrapped
 * by plain(), lists are split into entries by maps(), and fields are then picked by exact type.
 * stressList and wordTokens keep an absent value apart from an empty list, while meanings gives an
 * empty list for both.
 */
#include "LexoCards/CardValues.h"

#include <QJSValue>

namespace lexo {
namespace {

// Unwraps a QJSValue and returns other values as they are. The callers test type ids, which would
// otherwise show the wrapper's type instead of string, bool or list.
QVariant plain(const QVariant &value)
{
    // A JS value handed through a `var` property arrives as QJSValue.
    if (value.metaType() == QMetaType::fromType<QJSValue>())
        return value.value<QJSValue>().toVariant();
    return value;
}

QString stringField(const QVariantMap &map, const QString &key)
{
    const QVariant field = map.value(key);
    // The type must match exactly: a number 5 gives an empty string, not "5".
    return field.typeId() == QMetaType::QString ? field.toString() : QString();
}

bool boolField(const QVariantMap &map, const QString &key)
{
    const QVariant field = map.value(key);
    // Only a real bool counts: the number 1 or the string "true" reads as false.
    return field.typeId() == QMetaType::Bool && field.toBool();
}

} // namespace

bool CardValues::isAbsent(const QVariant &value)
{
    const QVariant v = plain(value);
    // JS undefined arrives as an invalid variant and null as a valid one holding a null pointer,
    // so both are tested.
    return !v.isValid() || v.isNull();
}

std::optional<QString> CardValues::optionalString(const QVariant &value)
{
    const QVariant v = plain(value);
    if (v.typeId() != QMetaType::QString)
        return std::nullopt;
    return v.toString();
}

QList<QVariantMap> CardValues::maps(const QVariant &value)
{
    QList<QVariantMap> result;
    const QVariant v = plain(value);
    // Strings are turned away explicitly, so text is not taken for a list whatever QVariant can
    // convert.
    if (!v.canConvert<QVariantList>() || v.typeId() == QMetaType::QString)
        return result;
    // Entries can be wrapped JS values too. One that is not a map becomes an empty map and keeps
    // its place, so positions and length still match the input.
    for (const QVariant &entry : v.toList())
        result.append(plain(entry).toMap());
    return result;
}

std::optional<QList<LexoStressSpec>> CardValues::stressList(const QVariant &value)
{
    if (isAbsent(value))
        return std::nullopt;
    // A value that is present but not a list, such as a number, ends as an empty list here, not as
    // nullopt.
    QList<LexoStressSpec> specs;
    for (const QVariantMap &map : maps(value))
        specs.append({ stringField(map, QStringLiteral("word")), boolField(map, QStringLiteral("stressed")) });
    return specs;
}

QVariantList CardValues::stressObjects(const QList<LexoStressSpec> &marks)
{
    QVariantList objects;
    objects.reserve(marks.size());
    for (const LexoStressSpec &mark : marks)
        objects.append(
            QVariantMap { { QStringLiteral("word"), mark.word }, { QStringLiteral("stressed"), mark.stressed } });
    return objects;
}

QList<LexoGlossMeaning> CardValues::meanings(const QVariant &value)
{
    QList<LexoGlossMeaning> result;
    for (const QVariantMap &map : maps(value)) {
        const QVariant partOfSpeech = map.value(QStringLiteral("partOfSpeech"));
        result.append({ stringField(map, QStringLiteral("translation")),
            partOfSpeech.typeId() == QMetaType::QString ? std::optional<QString>(partOfSpeech.toString())
                                                        : std::nullopt });
    }
    return result;
}

QVariantList CardValues::meaningObjects(const QList<LexoGlossMeaning> &meanings)
{
    QVariantList objects;
    objects.reserve(meanings.size());
    for (const LexoGlossMeaning &meaning : meanings) {
        QVariantMap object { { QStringLiteral("translation"), meaning.translation } };
        if (meaning.partOfSpeech)
            object.insert(QStringLiteral("partOfSpeech"), *meaning.partOfSpeech);
        objects.append(object);
    }
    return objects;
}

QVariantList CardValues::tagObjects(const QList<LexoTagSpec> &tags)
{
    QVariantList objects;
    objects.reserve(tags.size());
    for (const LexoTagSpec &tag : tags)
        objects.append(
            QVariantMap { { QStringLiteral("label"), tag.label }, { QStringLiteral("tone"), tag.toneName() } });
    return objects;
}

std::optional<QList<IPAWordToken>> CardValues::wordTokens(const QVariant &value)
{
    if (isAbsent(value))
        return std::nullopt;
    QList<IPAWordToken> tokens;
    for (const QVariantMap &map : maps(value)) {
        tokens.append({ stringField(map, QStringLiteral("ipa")), boolField(map, QStringLiteral("stressed")),
            boolField(map, QStringLiteral("linkAfter")) });
    }
    return tokens;
}

} // namespace lexo
