#pragma once

#include "LexoFeatures/WordDetail/CaptureDetail.h"
#include "domain/word/DetailFieldSpec.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace lexo {

// Which detail field feeds each section of the detail card, and the sections that have something to
// show, in the order of the given field specs. Never made: QML reads its enum.
class DetailSections : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("the rules of the detail sections")

public:
    // DetailFieldRender as QML reads a row's renderer by name (`DetailSections.Render.traps`), case
    // for case.
    enum class Render { text, bullets, chips, phraseChips, example, traps };
    Q_ENUM(Render)

    DetailSections() = delete;

    // The text of a text section's key; none for any other key.
    [[nodiscard]] static std::optional<QString> textValue(const QString &key, const CaptureDetail &detail);
    // The list of a bullets or chips section's key; empty for any other key.
    [[nodiscard]] static QList<QString> listValue(const QString &key, const CaptureDetail &detail);
    // One map per visible section: {key, label, render (a Render), playable, text, translation,
    // items (texts), chips ([{phrase, frequency}]), traps ([{trap, correct, note}])}. A section with
    // nothing to show is left out.
    [[nodiscard]] static QVariantList rows(const CaptureDetail &detail, const QList<DetailFieldSpec> &fields);
};

} // namespace lexo
