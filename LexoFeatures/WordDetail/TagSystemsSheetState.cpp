/*
 * Builds the rows of the tag-systems sheet and writes the user's changes back. A load fills the
 * catalogue in m_systems, and rebuildItems combines it with the stored preferences and the word's
 * tags into the rows of the active tab. Toggles and moves take the other direction: they edit a
 * copy of the rows, show it at once and then push it through the service, with a rebuild from
 * storage if the push fails. The loads and saves are coroutines that can outlive the sheet, so
 * each one checks that the object still exists before it touches a member again.
 */
#include "LexoFeatures/WordDetail/TagSystemsSheetState.h"

#include "LexoCards/LexoCards.h"
#include "LexoPlatform/UserDefaults.h"
#include "LexoServices/library/TagSystemsService.h"
#include "domain/settings/LexoSettingsKeys.h"
#include "domain/word/CardTagPrefsByType.h"

#include <QHash>
#include <QPointer>

#include <algorithm>
#include <exception>

namespace lexo {

TagSystemsSheetState::TagSystemsSheetState(QList<LexiconTag> wordTags, std::optional<LexoGlossContentType> contentType,
    TagSystemsServicing &service, UserDefaults &defaults, QObject *parent)
    : QObject(parent)
    , m_wordTags(std::move(wordTags))
    , m_contentType(contentType)
    , m_service(service)
    , m_defaults(defaults)
{
    // The height is computed from the row count and not stored, so a change of count is the one
    // event that must announce it.
    connect(&m_items, &TagSystemsItemModel::countChanged, this, &TagSystemsSheetState::listHeightChanged);
}

QList<QString> TagSystemsSheetState::tabKeys()
{
    return { QStringLiteral("word"), QStringLiteral("phrase"), QStringLiteral("sentence") };
}

// An absent content type equals neither value and so falls through to "word".
QString TagSystemsSheetState::ownTab(std::optional<LexoGlossContentType> contentType)
{
    if (contentType == LexoGlossContentType::phrase)
        return QStringLiteral("phrase");
    if (contentType == LexoGlossContentType::sentence)
        return QStringLiteral("sentence");
    return QStringLiteral("word");
}

// With systems a, b, c and preferences c (off), a (on), the rows come out as c, a, b: c is
// disabled, and b, which has no preference, is enabled. The list of pointers refers into
// `systems`, which must stay unchanged until the rows are built.
QList<TagSystemsSheetItem> TagSystemsSheetState::buildItems(
    const QList<TagSystemResponse> &systems, const QList<CardTagPref> &prefs, const QList<LexiconTag> &tags)
{
    QList<const TagSystemResponse *> ordered;
    if (prefs.isEmpty()) {
        for (const TagSystemResponse &system : systems)
            ordered.append(&system);
    } else {
        QHash<QString, const TagSystemResponse *> byKey;
        for (const TagSystemResponse &system : systems) {
            // For a repeated key the first system is the one a preference picks.
            if (!byKey.contains(system.key))
                byKey.insert(system.key, &system);
        }
        QSet<QString> taken;
        for (const CardTagPref &pref : prefs) {
            // A preference whose system is not in `systems` gives no row, and a repeated
            // preference does not give a second one.
            if (byKey.contains(pref.key) && !taken.contains(pref.key)) {
                ordered.append(byKey.value(pref.key));
                taken.insert(pref.key);
            }
        }
        for (const TagSystemResponse &system : systems) {
            if (!taken.contains(system.key))
                ordered.append(&system);
        }
    }

    QHash<QString, bool> enabledByKey;
    for (const CardTagPref &pref : prefs) {
        // The first preference for a key decides here too, so a row's position and its switch come
        // from the same entry.
        if (!enabledByKey.contains(pref.key))
            enabledByKey.insert(pref.key, pref.enabled);
    }

    QList<TagSystemsSheetItem> items;
    items.reserve(ordered.size());
    for (const TagSystemResponse *system : ordered) {
        // The label is the "zh" name, else the "en" name, else the key itself, so a system named
        // only in other languages shows its key.
        QString label = system->key;
        if (!system->displayName.isEmpty()) {
            if (system->displayName.contains(QStringLiteral("zh")))
                label = system->displayName.value(QStringLiteral("zh"));
            else if (system->displayName.contains(QStringLiteral("en")))
                label = system->displayName.value(QStringLiteral("en"));
        }
        const Hit hit = tagHit(system->key, tags);
        items.append(
            { system->key, label, system->description, enabledByKey.value(system->key, true), hit.hit, hit.value });
    }
    return items;
}

TagSystemsSheetState::Hit TagSystemsSheetState::tagHit(const QString &key, const QList<LexiconTag> &tags)
{
    // Only the first tag with this list key counts; later ones for the same key are not looked at.
    const auto tag = std::find_if(tags.cbegin(), tags.cend(), [&key](const LexiconTag &t) { return t.listKey == key; });
    if (tag == tags.cend())
        return {};
    // A band tag without bands falls through, so its row is still lit but carries no band text.
    if (tag->kind == LexiconTag::Kind::band && tag->bands && !tag->bands->isEmpty()) {
        QStringList labels;
        for (const QString &band : *tag->bands)
            labels.append(LexoCards::frequencyBadgeLabel(band));
        return { true, labels.join(u' ') };
    }
    // The scenario row is lit even when neither name exists; its value is then absent.
    if (key == u"scenario") {
        std::optional<QString> name;
        if (tag->displayName)
            name = tag->displayName->zh ? tag->displayName->zh : tag->displayName->en;
        return { true, name };
    }
    return { true, std::nullopt };
}

QList<TagSystemsSheetItem> TagSystemsSheetState::moved(
    QList<TagSystemsSheetItem> rows, const QList<int> &fromOffsets, int toOffset)
{
    // Duplicates must go, because each offset is taken out once, and a second removal at the same
    // index would pull out a neighbour.
    QList<int> sources = fromOffsets;
    std::sort(sources.begin(), sources.end());
    sources.erase(std::unique(sources.begin(), sources.end()), sources.end());
    QList<TagSystemsSheetItem> taken;
    int insertAt = std::clamp(toOffset, 0, int(rows.size()));
    // Going from the highest offset down keeps the lower ones valid while rows are removed. Moving
    // 0 and 2 to 3 in A B C D takes C (insertAt 3 to 2), then A (2 to 1), leaving B D; inserting
    // at 1 gives B A C D. Prepending to `taken` restores the original order.
    for (auto it = sources.crbegin(); it != sources.crend(); ++it) {
        // Offsets outside the list are skipped, while an out-of-range target was clamped to one of
        // the ends.
        if (*it < 0 || *it >= rows.size())
            continue;
        taken.prepend(rows.takeAt(*it));
        if (*it < insertAt)
            --insertAt;
    }
    for (qsizetype i = 0; i < taken.size(); ++i)
        rows.insert(insertAt + i, taken.at(i));
    return rows;
}

double TagSystemsSheetState::listHeight(qsizetype rows)
{
    // Eight rows give 68 × 8 + 12 = 556; nine would give 624, so the height stays at 578 from
    // there on.
    return std::min(578.0, 68.0 * double(rows) + 12.0);
}

void TagSystemsSheetState::setActiveTab(const QString &tab)
{
    if (tab == m_activeTab)
        return;
    m_activeTab = tab;
    Q_EMIT activeTabChanged();
    rebuildItems(tab);
}

void TagSystemsSheetState::start()
{
    (void)runStart();
}

QCoro::Task<> TagSystemsSheetState::runStart()
{
    // For a word whose own tab is already active this does nothing, and the rows first appear when
    // the load ends.
    setActiveTab(ownTab(m_contentType));
    co_await runLoadSystems();
}

void TagSystemsSheetState::loadSystems()
{
    (void)runLoadSystems();
}

QCoro::Task<> TagSystemsSheetState::runLoadSystems()
{
    // The sheet may be closed while the request runs. The result and the failure flag live in the
    // coroutine frame, so they can be written without the object, and the check after the wait
    // covers both outcomes.
    const QPointer<TagSystemsSheetState> self(this);
    setIsLoading(true);
    setLoadFailed(false);
    TagSystemsServicing &service = m_service;
    QList<TagSystemResponse> systems;
    bool failed = false;
    try {
        QCoro::Task<QList<TagSystemResponse>> loading = service.loadTagSystems();
        systems = co_await std::move(loading);
    } catch (...) {
        failed = true;
    }
    if (!self)
        co_return;
    if (failed) {
        // The failure is set before loading ends, so a listener to the loading change already sees
        // it. The rows and the catalogue of an earlier load stay as they were.
        setLoadFailed(true);
        setIsLoading(false);
        co_return;
    }
    m_systems = std::move(systems);
    // The rows are in place before loading is reported as over.
    rebuildItems(m_activeTab);
    setIsLoading(false);
}

void TagSystemsSheetState::rebuildItems(const QString &tab)
{
    QList<TagSystemResponse> applicable;
    for (const TagSystemResponse &system : std::as_const(m_systems)) {
        if (system.applies(tab))
            applicable.append(system);
    }
    // The preferences are read from storage on every rebuild and not cached, which is what lets a
    // rebuild after a failed save show the stored state.
    const CardTagPrefsByType prefs
        = CardTagPrefsByType::decode(m_defaults.string(LexoSettingsKeys::cardTagPrefs).value_or(QStringLiteral("{}")));
    const QList<CardTagPref> &list = tab == u"sentence" ? prefs.sentence : tab == u"phrase" ? prefs.phrase : prefs.word;
    // The word's tags are matched only on the tab of its own kind; on the other tabs no row is
    // lit.
    const QList<LexiconTag> tags = tab == ownTab(m_contentType) ? m_wordTags : QList<LexiconTag>();
    setItems(buildItems(applicable, list, tags));
}

void TagSystemsSheetState::toggle(const QString &key)
{
    // The edit is made on a copy, so the model changes only through setItems, when the save
    // begins. An unknown key saves nothing.
    QList<TagSystemsSheetItem> rows = items();
    const auto row
        = std::find_if(rows.begin(), rows.end(), [&key](const TagSystemsSheetItem &r) { return r.key == key; });
    if (row == rows.end())
        return;
    row->enabled = !row->enabled;
    (void)runSavePrefs(std::move(rows));
}

void TagSystemsSheetState::move(const QList<int> &fromOffsets, int toOffset)
{
    (void)runSavePrefs(moved(items(), fromOffsets, toOffset));
}

QCoro::Task<> TagSystemsSheetState::runSavePrefs(QList<TagSystemsSheetItem> rows)
{
    const QPointer<TagSystemsSheetState> self(this);
    // The new rows show before the service is called, so the sheet does not wait for the save.
    setItems(rows);
    QList<CardTagPref> prefs;
    prefs.reserve(rows.size());
    for (const TagSystemsSheetItem &row : std::as_const(rows))
        prefs.append(CardTagPref::make(row.key, row.enabled));
    // Numbers rise in starting order, so a later save can be told from an earlier one whichever
    // ends first.
    const quint64 save = ++m_saveCount;
    m_pendingSaves.insert(save);
    TagSystemsServicing &service = m_service;
    // Copied before the wait, so switching tabs meanwhile cannot redirect this save to another
    // tab.
    const QString tab = m_activeTab;
    bool failed = false;
    try {
        QCoro::Task<> saving = service.setPrefs(std::move(prefs), tab);
        co_await std::move(saving);
    } catch (...) {
        failed = true;
    }
    if (!self)
        co_return;
    m_pendingSaves.remove(save);
    // The service has put the stored text back; the rows follow it once no newer save can still
    // change it, so what the sheet shows is what is stored.
    const bool newerPending
        = std::any_of(m_pendingSaves.cbegin(), m_pendingSaves.cend(), [save](quint64 s) { return s > save; });
    // If save 1 fails while 2 is pending, the rows of 2 stay; if 2 then fails as well, the rows
    // are rebuilt. The rebuild uses the tab active now, which may differ from the one saved.
    if (failed && !newerPending)
        rebuildItems(m_activeTab);
}

void TagSystemsSheetState::setItems(const QList<TagSystemsSheetItem> &items)
{
    m_items.setItems(items);
}

void TagSystemsSheetState::setIsLoading(bool loading)
{
    if (loading == m_isLoading)
        return;
    m_isLoading = loading;
    Q_EMIT isLoadingChanged();
}

void TagSystemsSheetState::setLoadFailed(bool failed)
{
    if (failed == m_loadFailed)
        return;
    m_loadFailed = failed;
    Q_EMIT loadFailedChanged();
}

} // namespace lexo
