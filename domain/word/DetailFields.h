#pragma once

#include "domain/word/DetailFieldSpec.h"

#include <QList>
#include <QMap>
#include <QString>

namespace lexo {

struct V3Extension;

// Which word-detail fields show for which content type, in display order, with their titles.
class DetailFields {
public:
    DetailFields() = delete;

    // The ten rows in display order.
    [[nodiscard]] static const QList<DetailFieldSpec> &all();
    // The rows whose appliesTo holds the type, in table order.
    [[nodiscard]] static QList<DetailFieldSpec> fields(DetailContentType contentType);

    // The title of the section listing extension fields.
    [[nodiscard]] static QString extensionSectionLabel();
    // Chinese titles of the extension keys the backend is known to send.
    [[nodiscard]] static const QMap<QString, QString> &extraLabels();
    // An extension's own label when not empty, else its known title, else its key.
    [[nodiscard]] static QString extensionTitle(const V3Extension &extension);
};

} // namespace lexo
