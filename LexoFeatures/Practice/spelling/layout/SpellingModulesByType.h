#pragma once

#include "LexoFeatures/Practice/spelling/layout/SpellingInfoModule.h"
#include "domain/word/DetailContentType.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QList>

namespace lexo {

class JsonWriter;

// A layout's module lists, one per content type (order significant, repeats allowed).
struct SpellingModulesByType {
    QList<SpellingInfoModule> word;
    QList<SpellingInfoModule> phrase;
    QList<SpellingInfoModule> sentence;

    // Each type's list is the modules of `modules` that apply to it, in order, repeats kept.
    [[nodiscard]] static SpellingModulesByType splitting(const QList<SpellingInfoModule> &modules);

    [[nodiscard]] QList<SpellingInfoModule> &operator[](DetailContentType type);
    [[nodiscard]] const QList<SpellingInfoModule> &operator[](DetailContentType type) const;

    // The other two types take `source`'s list, each keeping the modules that apply to it.
    void copyToOtherTypes(DetailContentType source);
    // Some list holds a module that shows a field of the AI word detail.
    [[nodiscard]] bool needsWordDetail() const;
    // The three lists are empty.
    [[nodiscard]] bool isEmpty() const { return word.isEmpty() && phrase.isEmpty() && sentence.isEmpty(); }

    // "word", "phrase", "sentence": required arrays of module raw values (one unknown value fails).
    [[nodiscard]] static SpellingModulesByType fromJson(const QJsonValue &value);
    [[nodiscard]] QJsonObject toJson() const;
    void writeJson(JsonWriter &w) const;

    friend bool operator==(const SpellingModulesByType &, const SpellingModulesByType &) = default;
};

} // namespace lexo
