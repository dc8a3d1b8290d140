#pragma once

#include <QList>
#include <QString>

namespace lexo {

// Tells the backend, fire and forget, which library items a practice session is about to use.
class PracticeDetailWarming {
public:
    virtual ~PracticeDetailWarming() = default;
    // Returns at once; the request runs on its own. Never fails.
    virtual void warm(QList<QString> unitIds) = 0;
};

} // namespace lexo
