#pragma once

#include <QObject>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

namespace lexo {

class TagSystemsServicing;
class TagSystemsSheetState;
class UserDefaults;

// Makes the tag-systems sheet's state for one word, over the tag systems and the stored card-tag
// preferences; every screen that opens the sheet is given one.
class TagSystemsSheets final : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the composition root")
    Q_MOC_INCLUDE("LexoFeatures/WordDetail/TagSystemsSheetState.h")

public:
    TagSystemsSheets(TagSystemsServicing &tagSystems, UserDefaults &defaults, QObject *parent = nullptr);
    ~TagSystemsSheets() override;

    // The sheet's state for one word, owned by `owner`: `tags` are the word's lexicon tags as JSON
    // objects (one without a list key is left out), `contentType` "word", "phrase" or "sentence"
    // (anything else: none).
    Q_INVOKABLE lexo::TagSystemsSheetState *make(
        const QVariantList &tags, const QString &contentType, QObject *owner) const;

private:
    TagSystemsServicing &m_tagSystems;
    UserDefaults &m_defaults;
};

} // namespace lexo
