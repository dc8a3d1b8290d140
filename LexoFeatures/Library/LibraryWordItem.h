#pragma once

#include "domain/library/LibraryWordResponse.h"

#include <QJsonObject>
#include <QString>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

namespace lexo {

// One saved word as QML reads it from a row of the word list: the record's texts, and its nested
// values (meanings, pronunciation, tags, tokens) as plain objects and lists; absent is undefined.
// The default value (no id, not `isValid`) stands for no word.
class LibraryWordItem {
    Q_GADGET
    QML_VALUE_TYPE(libraryWord)
    Q_PROPERTY(bool isValid READ isValid CONSTANT)
    Q_PROPERTY(QString id READ id CONSTANT)
    Q_PROPERTY(QString content READ content CONSTANT)
    Q_PROPERTY(QString contentType READ contentType CONSTANT)
    Q_PROPERTY(QVariant primaryTranslation READ primaryTranslation CONSTANT)
    Q_PROPERTY(QVariant frequency READ frequency CONSTANT)
    Q_PROPERTY(QVariant pronunciation READ pronunciation CONSTANT)
    Q_PROPERTY(QVariant meanings READ meanings CONSTANT)
    Q_PROPERTY(QVariant tags READ tags CONSTANT)
    Q_PROPERTY(QVariant stressTokens READ stressTokens CONSTANT)
    Q_PROPERTY(QVariant sentenceTokens READ sentenceTokens CONSTANT)

public:
    LibraryWordItem() = default;
    explicit LibraryWordItem(const LibraryWordResponse &word);

    [[nodiscard]] const LibraryWordResponse &word() const { return m_word; }
    [[nodiscard]] bool isValid() const { return !m_word.id.isEmpty(); }
    [[nodiscard]] QString id() const { return m_word.id; }
    [[nodiscard]] QString content() const { return m_word.content; }
    [[nodiscard]] QString contentType() const { return m_word.contentType; }
    [[nodiscard]] QVariant primaryTranslation() const;
    [[nodiscard]] QVariant frequency() const;
    [[nodiscard]] QVariant pronunciation() const;
    [[nodiscard]] QVariant meanings() const;
    [[nodiscard]] QVariant tags() const;
    [[nodiscard]] QVariant stressTokens() const;
    [[nodiscard]] QVariant sentenceTokens() const;

    friend bool operator==(const LibraryWordItem &a, const LibraryWordItem &b) { return a.m_word == b.m_word; }

private:
    [[nodiscard]] QVariant jsonField(const QString &key) const;

    LibraryWordResponse m_word;
    QJsonObject m_json;
};

} // namespace lexo
