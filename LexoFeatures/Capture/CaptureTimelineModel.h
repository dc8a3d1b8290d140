#pragma once

#include "LexoDesignSystem/models/KeyedListModel.h"
#include "LexoFeatures/Capture/CaptureTimelineItem.h"
#include "LexoFeatures/Capture/CaptureTurnItem.h"

#include <QList>
#include <QtQml/qqmlregistration.h>

namespace lexo {

// The capture timeline as QML lists it: one row per turn, oldest first, keyed by turn id.
class CaptureTimelineModel : public lexo::KeyedListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the capture view model")

public:
    enum Role {
        // The whole turn, one CaptureTurnItem per delegate.
        TurnRole = Qt::UserRole + 1,
        IdRole,
    };

    explicit CaptureTimelineModel(QObject *parent = nullptr);

    [[nodiscard]] const QList<CaptureTimelineItem> &items() const { return m_items; }
    // Brings the rows to `items` by id.
    void setItems(const QList<CaptureTimelineItem> &items);

    [[nodiscard]] int rowCount(const QModelIndex &parent = {}) const override;
    [[nodiscard]] QVariant data(const QModelIndex &index, int role) const override;
    [[nodiscard]] QHash<int, QByteArray> roleNames() const override;

private:
    QList<CaptureTimelineItem> m_items;
};

} // namespace lexo
