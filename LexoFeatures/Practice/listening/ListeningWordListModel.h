#pragma once

#include "LexoFeatures/Practice/drills/MasteredSectionListModel.h"
#include "LexoFeatures/Practice/drills/MasteredSectionRows.h"
#include "domain/library/LibraryWordResponse.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace lexo {

// The listening drill's word list as QML shows it: the mastered words first under their caption
// (`MasteredSectionListModel`), each part in the drill's playing order, the word rows keyed by word
// id. Only an active word can be current: a mastered word is never highlighted.
class ListeningWordListModel : public lexo::MasteredSectionListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the listening view model")

public:
    enum Role {
        WordIDRole = IDRole,
        WordRole = FirstEntryRole,
        ContentRole,
    };

    struct Row {
        Kind kind = Kind::item;
        LibraryWordResponse word;
        bool mastered = false;
        bool current = false;

        [[nodiscard]] Section section() const { return { kind, word.id, mastered, current }; }
        friend bool operator==(const Row &, const Row &) = default;
    };

    explicit ListeningWordListModel(QObject *parent = nullptr);

    void setWords(const QList<LibraryWordResponse> &words, const QSet<QString> &masteredIds,
        const std::optional<QString> &currentId);
    [[nodiscard]] static QList<Row> rowsFor(const QList<LibraryWordResponse> &words, const QSet<QString> &masteredIds,
        const std::optional<QString> &currentId);

protected:
    [[nodiscard]] QVariant entryData(int row, int role) const override;

private:
    MasteredSectionRows<Row> m_rows;
};

} // namespace lexo
