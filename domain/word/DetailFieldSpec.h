#pragma once

#include "domain/word/DetailContentType.h"
#include "domain/word/DetailFieldRender.h"

#include <QList>
#include <QString>

namespace lexo {

// One row of the detail field table: a word-detail bag key with its Chinese title, how it is drawn,
// which content types show it and whether its text can be spoken.
struct DetailFieldSpec {
    QString key;
    QString label;
    DetailFieldRender render = DetailFieldRender::text;
    QList<DetailContentType> appliesTo;
    bool playable = false;

    friend bool operator==(const DetailFieldSpec &, const DetailFieldSpec &) = default;
};

} // namespace lexo
