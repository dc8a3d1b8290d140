#pragma once

#include "domain/library/LibraryGroupResponse.h"

#include <QString>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace lexo {

// A library group as a drill's group picker and title read it. Default-made it stands for no group:
// an empty id and name.
class DrillGroup {
    Q_GADGET
    QML_VALUE_TYPE(drillGroup)
    Q_PROPERTY(QString id READ id CONSTANT)
    Q_PROPERTY(QString name READ name CONSTANT)
    Q_PROPERTY(bool isSystem READ isSystem CONSTANT)
    // The group's saved words as the server counted them; undefined when it sent no count.
    Q_PROPERTY(QVariant wordCount READ wordCount CONSTANT)

public:
    DrillGroup() = default;
    explicit DrillGroup(const LibraryGroupResponse &group);
    // A selection the library no longer lists has an id and no name.
    DrillGroup(QString id, QString name);

    [[nodiscard]] const QString &id() const { return m_id; }
    [[nodiscard]] const QString &name() const { return m_name; }
    [[nodiscard]] bool isSystem() const { return m_isSystem; }
    [[nodiscard]] QVariant wordCount() const { return m_wordCount ? QVariant(*m_wordCount) : QVariant(); }

    friend bool operator==(const DrillGroup &, const DrillGroup &) = default;

private:
    QString m_id;
    QString m_name;
    bool m_isSystem = false;
    std::optional<qint64> m_wordCount;
};

} // namespace lexo
