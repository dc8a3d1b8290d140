#pragma once

#include "LexoCards/LexoGlossContentType.h"
#include "LexoFeatures/WordDetail/TagSystemsItemModel.h"
#include "LexoFeatures/WordDetail/TagSystemsSheetItem.h"
#include "LexoServices/library/TagSystemResponse.h"
#include "domain/word/CardTagPref.h"
#include "domain/word/LexiconTag.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace lexo {

class TagSystemsServicing;
class UserDefaults;

// The state of the card tag-systems sheet for one opened word: which tag systems cards of each kind
// (word, phrase, sentence) show and in which priority, with the systems the word hits lit. Rows come
// from the catalogue and the stored preference "lexo.settings.cardTagPrefs"; every toggle or move is
// shown at once and saved through the tag-systems service.
class TagSystemsSheetState final : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the screen that opens the sheet")
    Q_PROPERTY(QString activeTab READ activeTab WRITE setActiveTab NOTIFY activeTabChanged)
    Q_PROPERTY(lexo::TagSystemsItemModel *items READ itemModel CONSTANT)
    Q_PROPERTY(bool isLoading READ isLoading NOTIFY isLoadingChanged)
    Q_PROPERTY(bool loadFailed READ loadFailed NOTIFY loadFailedChanged)
    Q_PROPERTY(double listHeight READ listHeight NOTIFY listHeightChanged)

public:
    struct Hit {
        bool hit = false;
        std::optional<QString> value;

        friend bool operator==(const Hit &, const Hit &) = default;
    };

    // The services must outlive the state and every task it started.
    TagSystemsSheetState(QList<LexiconTag> wordTags, std::optional<LexoGlossContentType> contentType,
        TagSystemsServicing &service, UserDefaults &defaults, QObject *parent = nullptr);

    // Tab keys in picker order.
    [[nodiscard]] static QList<QString> tabKeys();
    // The tab of the word's kind: "phrase", "sentence", else "word".
    [[nodiscard]] static QString ownTab(std::optional<LexoGlossContentType> contentType);

    // Rows: preferred systems first in preference order, then the rest in catalogue order.
    [[nodiscard]] static QList<TagSystemsSheetItem> buildItems(
        const QList<TagSystemResponse> &systems, const QList<CardTagPref> &prefs, const QList<LexiconTag> &tags);
    [[nodiscard]] static Hit tagHit(const QString &key, const QList<LexiconTag> &tags);
    // The rows after moving those at `fromOffsets` to before the original index `toOffset`.
    [[nodiscard]] static QList<TagSystemsSheetItem> moved(
        QList<TagSystemsSheetItem> rows, const QList<int> &fromOffsets, int toOffset);
    // The list is min(578, 68 × rows + 12) tall.
    [[nodiscard]] static double listHeight(qsizetype rows);

    [[nodiscard]] const QString &activeTab() const { return m_activeTab; }
    void setActiveTab(const QString &tab);
    [[nodiscard]] const QList<TagSystemsSheetItem> &items() const { return m_items.items(); }
    [[nodiscard]] TagSystemsItemModel *itemModel() { return &m_items; }
    [[nodiscard]] bool isLoading() const { return m_isLoading; }
    [[nodiscard]] bool loadFailed() const { return m_loadFailed; }
    [[nodiscard]] double listHeight() const { return listHeight(m_items.count()); }

    // The appearance: the word's own tab, then a load.
    Q_INVOKABLE void start();
    Q_INVOKABLE void loadSystems();
    Q_INVOKABLE void toggle(const QString &key);
    Q_INVOKABLE void move(const QList<int> &fromOffsets, int toOffset);

    QCoro::Task<> runStart();
    QCoro::Task<> runLoadSystems();
    QCoro::Task<> runSavePrefs(QList<TagSystemsSheetItem> rows);

Q_SIGNALS:
    void activeTabChanged();
    void isLoadingChanged();
    void loadFailedChanged();
    void listHeightChanged();

private:
    void rebuildItems(const QString &tab);
    void setItems(const QList<TagSystemsSheetItem> &items);
    void setIsLoading(bool loading);
    void setLoadFailed(bool failed);

    const QList<LexiconTag> m_wordTags;
    const std::optional<LexoGlossContentType> m_contentType;
    TagSystemsServicing &m_service;
    UserDefaults &m_defaults;
    QString m_activeTab = QStringLiteral("word");
    QList<TagSystemResponse> m_systems;
    TagSystemsItemModel m_items;
    bool m_isLoading = true;
    bool m_loadFailed = false;
    // Saves in the order they started; the numbers of those whose push still runs.
    quint64 m_saveCount = 0;
    QSet<quint64> m_pendingSaves;
};

} // namespace lexo
