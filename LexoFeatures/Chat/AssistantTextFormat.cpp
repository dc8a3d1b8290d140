/*
 * Turns an answer's text into list rows for a view, and decides what a click on one of its links
 * does. A new text or link colour parses the whole text again and hands the fresh rows to the
 * keyed base model, which matches them to the old ones by id. Links that name a word go to the
 * word cards; others reach the desktop only if their scheme is on a short list.
 */
#include "LexoFeatures/Chat/AssistantTextFormat.h"

#include "LexoFeatures/Chat/ChatBlock.h"
#include "LexoFeatures/Chat/ChatWordCards.h"

#include "LexoPlatform/LexoLog.h"

#include <QDesktopServices>
#include <QUrl>

namespace lexo {

// rebuild() casts one enum to the other by value, so a kind added or moved in just one of them
// must stop the build.
static_assert(int(AssistantTextFormat::BlockKind::paragraph) == int(ChatBlock::Kind::paragraph)
    && int(AssistantTextFormat::BlockKind::heading) == int(ChatBlock::Kind::heading)
    && int(AssistantTextFormat::BlockKind::bullet) == int(ChatBlock::Kind::bullet)
    && int(AssistantTextFormat::BlockKind::numbered) == int(ChatBlock::Kind::numbered)
    && int(AssistantTextFormat::BlockKind::divider) == int(ChatBlock::Kind::divider));

AssistantTextFormat::AssistantTextFormat(QObject *parent)
    : KeyedListModel(parent)
{
}

void AssistantTextFormat::setText(const QString &text)
{
    if (text == m_text)
        return;
    m_text = text;
    // The rows are rebuilt before the signal, so a listener already finds the new ones.
    rebuild();
    Q_EMIT textChanged();
}

void AssistantTextFormat::setLinkColor(const QColor &color)
{
    if (color == m_linkColor)
        return;
    m_linkColor = color;
    // The colour is baked into the rich text but is no part of a row's id: rows keep their
    // identity and differ in content.
    rebuild();
    Q_EMIT linkColorChanged();
}

void AssistantTextFormat::rebuild()
{
    QList<Row> rows;
    for (const ChatBlock &block : ChatBlock::parse(m_text))
        rows.append({ block.id(), BlockKind(block.kind()), block.index(), block.text().richText(m_linkColor) });
    applyKeyed(m_rows, rows, [](const Row &row) { return row.id; });
}

int AssistantTextFormat::rowCount(const QModelIndex &parent) const
{
    // The list is flat: a valid parent is a row, and rows have no children.
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant AssistantTextFormat::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const Row &row = m_rows.at(index.row());
    switch (role) {
    case KindRole:
        return int(row.kind);
    case NumberRole:
        return row.number;
    case RichTextRole:
        return row.richText;
    default:
        return {};
    }
}

QHash<int, QByteArray> AssistantTextFormat::roleNames() const
{
    return {
        { KindRole, "kind" },
        { NumberRole, "number" },
        { RichTextRole, "richText" },
    };
}

bool AssistantTextFormat::activateLink(const QString &link, ChatWordCards *wordCards)
{
    if (const std::optional<QString> word = ChatBlock::word(link)) {
        // Without a card holder nothing opens, yet the link counts as handled and does not fall
        // through to the desktop.
        if (wordCards)
            wordCards->openWord(*word);
        return true;
    }
    const QUrl url(link, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    if (url.isValid() && (scheme == u"http" || scheme == u"https" || scheme == u"mailto")) {
        return QDesktopServices::openUrl(url);
    }
    // Only the scheme is logged, not the link itself.
    LexoLog::notice(
        LexoLog::app(), u"Chat link not opened · %{public}s", { scheme.isEmpty() ? QStringLiteral("none") : scheme });
    return false;
}

} // namespace lexo
