#pragma once

#include "LexoDesignSystem/models/KeyedListModel.h"

#include <QColor>
#include <QList>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace lexo {

class ChatWordCards;

// The blocks of one tutor answer as the answer's view lists them: kind (a `BlockKind`), the item
// number of a numbered block and the block's rich text, where every run and link target is escaped.
// Rows are matched by the block's content id, equal blocks in order, so a streamed answer rebuilds
// only its growing last block.
class AssistantTextFormat : public KeyedListModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString text READ text WRITE setText NOTIFY textChanged)
    Q_PROPERTY(QColor linkColor READ linkColor WRITE setLinkColor NOTIFY linkColorChanged)
    Q_MOC_INCLUDE("LexoFeatures/Chat/ChatWordCards.h")

public:
    // ChatBlock::Kind as the answer's view reads a row's kind by name
    // (`AssistantTextFormat.BlockKind.divider`), case for case.
    enum class BlockKind { paragraph, heading, bullet, numbered, divider };
    Q_ENUM(BlockKind)

    enum Role {
        KindRole = Qt::UserRole + 1,
        NumberRole,
        RichTextRole,
    };

    struct Row {
        QString id;
        BlockKind kind = BlockKind::paragraph;
        qint64 number = 0;
        QString richText;

        friend bool operator==(const Row &, const Row &) = default;
    };

    explicit AssistantTextFormat(QObject *parent = nullptr);

    [[nodiscard]] const QString &text() const { return m_text; }
    void setText(const QString &text);
    [[nodiscard]] const QColor &linkColor() const { return m_linkColor; }
    void setLinkColor(const QColor &color);
    [[nodiscard]] const QList<Row> &rows() const { return m_rows; }

    [[nodiscard]] int rowCount(const QModelIndex &parent = {}) const override;
    [[nodiscard]] QVariant data(const QModelIndex &index, int role) const override;
    [[nodiscard]] QHash<int, QByteArray> roleNames() const override;

    // A clicked link of an answer: a word link opens the word's card; a web or mail link opens in
    // the desktop's handler; any other scheme opens nothing (answers are outside input) and is
    // logged. True when something was done with it.
    Q_INVOKABLE static bool activateLink(const QString &link, lexo::ChatWordCards *wordCards);

Q_SIGNALS:
    void textChanged();
    void linkColorChanged();

private:
    void rebuild();

    QString m_text;
    QColor m_linkColor;
    QList<Row> m_rows;
};

} // namespace lexo
