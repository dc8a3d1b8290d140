#pragma once

#include "LexoFeatures/Capture/CaptureTimelineItem.h"

#include <QAbstractListModel>
#include <QList>
#include <QtQml/qqmlregistration.h>

namespace lexo {

// The capture timeline as QML lists it: one row per turn, oldest first. A new list is applied as
// removals, moves, insertions and changes by turn id, never as a reset, so rows that stay keep their
// delegates (hover, scroll position); an equal list changes nothing.
class CaptureTimelineModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the capture view model")
    Q_PROPERTY(int count READ count NOTIFY countChanged)

public:
    enum Role {
        IdRole = Qt::UserRole + 1,
        WordRole,
        TranslationRole,
        PrimaryTranslationRole,
        PronunciationRole,
        PartOfSpeechRole,
        ScenarioRole,
        IsSavedRole,
        SavedGroupNameRole,
        SavedGroupIDRole,
        SavedUnitIDRole,
        CreatedAtMsRole,
        FrequencyLabelRole,
        ContentTypeRole,
        GlossMeaningsRole,
        StressSpecsRole,
        AlreadyInLibraryGroupNameRole,
        SentenceTokensRole,
    };

    explicit CaptureTimelineModel(QObject *parent = nullptr);

    [[nodiscard]] const QList<CaptureTimelineItem> &items() const { return m_items; }
    [[nodiscard]] int count() const { return int(m_items.size()); }
    // Brings the rows to `items` by id.
    void setItems(const QList<CaptureTimelineItem> &items);

    [[nodiscard]] int rowCount(const QModelIndex &parent = {}) const override;
    [[nodiscard]] QVariant data(const QModelIndex &index, int role) const override;
    [[nodiscard]] QHash<int, QByteArray> roleNames() const override;

Q_SIGNALS:
    void countChanged();

private:
    void removeRange(int first, int last);

    QList<CaptureTimelineItem> m_items;
};

} // namespace lexo
