#include "LexoFeatures/Capture/CaptureTimelineModel.h"

#include "domain/core/RawEnum.h"

#include <QHash>
#include <QVariantList>
#include <QVariantMap>

namespace lexo {

namespace {

QVariant optionalText(const std::optional<QString> &text)
{
    return text ? QVariant(*text) : QVariant();
}

} // namespace

CaptureTimelineModel::CaptureTimelineModel(QObject *parent)
    : QAbstractListModel(parent)
{
}

void CaptureTimelineModel::removeRange(int first, int last)
{
    beginRemoveRows({}, first, last);
    m_items.remove(first, last - first + 1);
    endRemoveRows();
}

void CaptureTimelineModel::setItems(const QList<CaptureTimelineItem> &items)
{
    if (items == m_items)
        return;
    const int countBefore = count();

    // 1. Rows whose id the new list does not hold at all go, in contiguous runs from the end.
    QHash<QString, int> wanted;
    wanted.reserve(items.size());
    for (const CaptureTimelineItem &item : items)
        ++wanted[item.id];
    for (int row = int(m_items.size()) - 1; row >= 0;) {
        if (wanted.contains(m_items.at(row).id)) {
            --row;
            continue;
        }
        int first = row;
        while (first > 0 && !wanted.contains(m_items.at(first - 1).id))
            --first;
        removeRange(first, row);
        row = first - 1;
    }

    // 2. Position by position: keep, move up from below, or insert; changed rows report their data.
    for (int target = 0; target < int(items.size()); ++target) {
        const CaptureTimelineItem &item = items.at(target);
        if (target < int(m_items.size()) && m_items.at(target).id == item.id) {
            if (!(m_items.at(target) == item)) {
                m_items[target] = item;
                const QModelIndex changed = index(target);
                Q_EMIT dataChanged(changed, changed);
            }
            continue;
        }
        int source = -1;
        for (int row = target + 1; row < int(m_items.size()); ++row) {
            if (m_items.at(row).id == item.id) {
                source = row;
                break;
            }
        }
        if (source >= 0) {
            beginMoveRows({}, source, source, {}, target);
            m_items.move(source, target);
            endMoveRows();
            if (!(m_items.at(target) == item)) {
                m_items[target] = item;
                const QModelIndex changed = index(target);
                Q_EMIT dataChanged(changed, changed);
            }
        } else {
            beginInsertRows({}, target, target);
            m_items.insert(target, item);
            endInsertRows();
        }
    }

    // 3. What is left below (surplus copies of an id) goes.
    if (m_items.size() > items.size())
        removeRange(int(items.size()), int(m_items.size()) - 1);

    if (count() != countBefore)
        Q_EMIT countChanged();
}

int CaptureTimelineModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_items.size());
}

QVariant CaptureTimelineModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const CaptureTimelineItem &item = m_items.at(index.row());
    switch (role) {
    case IdRole:
        return item.id;
    case WordRole:
    case Qt::DisplayRole:
        return item.word;
    case TranslationRole:
        return item.translation;
    case PrimaryTranslationRole:
        return optionalText(item.primaryTranslation);
    case PronunciationRole:
        return item.pronunciationValue ? item.pronunciationValue->toJson().toVariant() : QVariant();
    case PartOfSpeechRole:
        return optionalText(item.partOfSpeech);
    case ScenarioRole:
        return optionalText(item.scenario);
    case IsSavedRole:
        return item.isSaved();
    case SavedGroupNameRole:
        return optionalText(item.savedGroupName);
    case SavedGroupIDRole:
        return optionalText(item.savedGroupID);
    case SavedUnitIDRole:
        return optionalText(item.savedUnitID);
    case CreatedAtMsRole:
        return item.createdAtMs;
    case FrequencyLabelRole:
        return optionalText(item.frequencyLabel());
    case ContentTypeRole:
        return rawValue(item.glossContentType());
    case GlossMeaningsRole: {
        QVariantList lines;
        for (const LexoGlossMeaning &meaning : item.glossMeanings()) {
            QVariantMap line { { QStringLiteral("translation"), meaning.translation } };
            if (meaning.partOfSpeech)
                line.insert(QStringLiteral("partOfSpeech"), *meaning.partOfSpeech);
            lines.append(line);
        }
        return lines;
    }
    case StressSpecsRole: {
        const std::optional<QList<LexoStressSpec>> specs = item.stressSpecs();
        if (!specs)
            return {};
        QVariantList words;
        for (const LexoStressSpec &spec : *specs)
            words.append(
                QVariantMap { { QStringLiteral("word"), spec.word }, { QStringLiteral("stressed"), spec.stressed } });
        return words;
    }
    case AlreadyInLibraryGroupNameRole:
        return optionalText(item.alreadyInLibraryGroupName);
    case SentenceTokensRole: {
        // The tokens as their JSON objects, the form the pronunciation label reads.
        if (!item.sentenceTokens)
            return {};
        QVariantList tokens;
        for (const SentenceToken &token : *item.sentenceTokens)
            tokens.append(token.toJson().toVariantMap());
        return tokens;
    }
    default:
        return {};
    }
}

QHash<int, QByteArray> CaptureTimelineModel::roleNames() const
{
    return {
        { IdRole, "turnId" },
        { WordRole, "word" },
        { TranslationRole, "translation" },
        { PrimaryTranslationRole, "primaryTranslation" },
        { PronunciationRole, "pronunciation" },
        { PartOfSpeechRole, "partOfSpeech" },
        { ScenarioRole, "scenario" },
        { IsSavedRole, "isSaved" },
        { SavedGroupNameRole, "savedGroupName" },
        { SavedGroupIDRole, "savedGroupID" },
        { SavedUnitIDRole, "savedUnitID" },
        { CreatedAtMsRole, "createdAtMs" },
        { FrequencyLabelRole, "frequencyLabel" },
        { ContentTypeRole, "contentType" },
        { GlossMeaningsRole, "glossMeanings" },
        { StressSpecsRole, "stressSpecs" },
        { SentenceTokensRole, "sentenceTokens" },
        { AlreadyInLibraryGroupNameRole, "alreadyInLibraryGroupName" },
    };
}

} // namespace lexo
