#pragma once

#include "LexoFeatures/Practice/spelling/layout/SpellingInfoConfig.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>
#include <QUuid>

#include <optional>

namespace lexo {

class JsonWriter;

// Every layout of the spelling information panel and which one is active: the whole value stored as
// one JSON text under "lexo.practice.spellingInfoLayout" (the empty text stands for the built-ins).
// Readers decode the text at each use; writers change a decoded copy and store `encoded()` of it.
//
// After `decoded`, `seeded`, `migrated` and every operation below, `configs` is not empty and
// `activeID` names one of them (`normalize`), except where an operation says it skips that step.
struct SpellingInfoConfigSet {
    // The version of the built-in data this build writes.
    static constexpr qint64 currentVersion = 4;

    // In the learner's order (the order of the chips).
    QList<SpellingInfoConfig> configs;
    QUuid activeID;
    qint64 seededVersion = currentVersion;

    // The built-in full (active) and hint layouts, always the same value.
    [[nodiscard]] static SpellingInfoConfigSet seeded();
    // Never fails: the empty text, text that is no JSON object and an object of the wrong types give
    // `seeded`; an older stored set is upgraded to the current built-ins; the older single-layout
    // form is migrated.
    [[nodiscard]] static SpellingInfoConfigSet decoded(const QString &text);
    // The built-ins with the legacy layout's modules: a built-in becomes active when the modules are
    // exactly its own, else a layout under `SpellingInfoConfig::legacyID` is put first and active.
    [[nodiscard]] static SpellingInfoConfigSet migrated(const SpellingInfoLayout &layout);
    // Compact JSON text.
    [[nodiscard]] QString encoded() const;

    // Restores the invariant: the built-in full layout when there is none, the first layout active
    // when the active id names none.
    void normalize();

    // The layout under `activeID`, else the first; needs a layout.
    [[nodiscard]] const SpellingInfoConfig &activeConfig() const;
    [[nodiscard]] QList<SpellingInfoModule> modules(DetailContentType type) const;

    void setActive(const QUuid &id);
    // Replaces one type's list of the layout under `activeID` (nothing when no layout has it).
    void setModules(const QList<SpellingInfoModule> &modules, DetailContentType type);
    void copyActiveToOtherTypes(DetailContentType source);
    // The name trimmed of white space; an empty one removes the name.
    void rename(const QUuid &id, const QString &name);
    // A copy of the layout, named `name`, right after it and active; none when no layout has the id.
    std::optional<QUuid> duplicate(const QUuid &source, const QString &name);
    // A new empty layout of the learner's, appended and active.
    void addLayout(const QString &name);
    void remove(const QUuid &id);
    // The layouts at `offsets` move, in their order, to stand before the layout that was at
    // `destination` before the move (the end for `configs.size()`).
    void move(const QList<qsizetype> &offsets, qsizetype destination);
    // Appends a built-in that is missing (with a fresh id); the learner's layouts stay.
    void restoreSeeds();

    // "configs", "activeID" and "seededVersion", all required.
    [[nodiscard]] static SpellingInfoConfigSet fromJson(const QJsonValue &value);
    [[nodiscard]] QJsonObject toJson() const;
    void writeJson(JsonWriter &w) const;

    friend bool operator==(const SpellingInfoConfigSet &, const SpellingInfoConfigSet &) = default;

private:
    [[nodiscard]] SpellingInfoConfig *find(const QUuid &id);
    void upgradeToVersion2();
    void upgradeToVersion3();
    void upgradeToVersion4();
};

} // namespace lexo
