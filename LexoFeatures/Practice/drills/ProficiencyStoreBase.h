#pragma once

#include <QObject>

namespace lexo {

// What every proficiency store tells its readers; ProficiencyStore does the rest for one kind of record.
class ProficiencyStoreBase : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;

Q_SIGNALS:
    void recordsChanged();
};

} // namespace lexo
