#pragma once

#include <QByteArray>
#include <QJsonValue>
#include <QMap>
#include <QString>

#include <optional>
#include <string_view>

namespace lexo {

// A word's phonetics: one text, or texts by accent code ("en-US", "en-GB", …). Coded as the bare
// JSON value: an object whose values are all strings is the map form, a string the text form.
class Pronunciation {
public:
    enum class Kind { string, stringMap };

    static constexpr std::u16string_view typeName = u"Pronunciation";

    [[nodiscard]] static Pronunciation string(QString text);
    [[nodiscard]] static Pronunciation stringMap(QMap<QString, QString> texts);

    // The one value a screen shows out of a record's pronunciation map and text: the map when it
    // holds an entry, else the text when it is not empty (spaces count), else none.
    [[nodiscard]] static std::optional<Pronunciation> fromMapOrText(
        const std::optional<QMap<QString, QString>> &map, const std::optional<QString> &text);

    [[nodiscard]] Kind kind() const { return m_kind; }
    // The text of the `string` form (empty for the map form).
    [[nodiscard]] const QString &text() const { return m_text; }
    // The texts of the `stringMap` form (empty for the text form).
    [[nodiscard]] const QMap<QString, QString> &texts() const { return m_texts; }

    // Anything but a string or an object of strings fails with "Wrong type for Pronunciation".
    [[nodiscard]] static Pronunciation fromJson(const QJsonValue &value);
    [[nodiscard]] QJsonValue toJson() const;
    // The same value as compact JSON text, appended to `out`.
    void appendJson(QByteArray &out) const;

    friend bool operator==(const Pronunciation &, const Pronunciation &) = default;

private:
    Pronunciation(Kind kind, QString text, QMap<QString, QString> texts);

    Kind m_kind;
    QString m_text;
    QMap<QString, QString> m_texts;
};

} // namespace lexo
