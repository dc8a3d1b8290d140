/*
 * Presents the stored layout text as rows for an editor and turns user actions into new text.
 * Reads decode the current text, while edits go through mutate, which changes a decoded set and
 * emits the result without storing it. The new state becomes visible once the host passes that
 * text to setConfigsJSON, whose signal also refreshes the module lists. The edited content type
 * selects which module list is read and written.
 */
#include "LexoFeatures/Practice/spelling/layout/SpellingInfoSheetState.h"

#include "LexoDesignSystem/tokens/LexoTexts.h"
#include "LexoFeatures/Library/LibraryWordItem.h"
#include "LexoFeatures/Practice/spelling/SpellingSettingsPanelFormat.h"
#include "LexoFeatures/Practice/spelling/layout/SpellingPreviewSamples.h"

#include <QVariantMap>

namespace lexo {

namespace {

// Every module but meaning, phonetic and tags may show English text.
bool showsEnglish(SpellingInfoModule module)
{
    // The test lists the exceptions, so a newly added module counts as showing English until it is
    // named here.
    return module != SpellingInfoModule::meaning && module != SpellingInfoModule::phonetic
        && module != SpellingInfoModule::tags;
}

QVariantMap moduleRow(SpellingInfoModule module)
{
    // The case name identifies the row: toggleModule and moveModule parse this same text back into
    // a module.
    return { { QStringLiteral("module"), rawValue(module) },
        { QStringLiteral("title"), SpellingInfoModules::title(module) },
        { QStringLiteral("containsEnglish"), showsEnglish(module) } };
}

} // namespace

SpellingInfoSheetState::SpellingInfoSheetState(QObject *parent)
    : QObject(parent)
{
    // The module lists depend on both the text and the edited type, so either signal is forwarded
    // to modulesChanged. Without this, bindings to those lists would not be read again.
    connect(this, &SpellingInfoSheetState::configsJSONChanged, this, &SpellingInfoSheetState::modulesChanged);
    connect(this, &SpellingInfoSheetState::editingTypeChanged, this, &SpellingInfoSheetState::modulesChanged);
}

void SpellingInfoSheetState::setConfigsJSON(const QString &json)
{
    // Handing back text that is already held ends here, so it triggers no second round of
    // notifications.
    if (json == m_json)
        return;
    m_json = json;
    Q_EMIT configsJSONChanged();
}

QString SpellingInfoSheetState::editingType() const
{
    return rawValue(m_editingType);
}

void SpellingInfoSheetState::setEditingType(const QString &type)
{
    // An unknown type text falls back to word. The comparison uses the parsed value, so an unknown
    // text sends no signal when word is already being edited.
    const DetailContentType parsed = fromRawValue<DetailContentType>(type).value_or(DetailContentType::word);
    if (parsed == m_editingType)
        return;
    m_editingType = parsed;
    Q_EMIT editingTypeChanged();
}

void SpellingInfoSheetState::setRenameText(const QString &text)
{
    if (text == m_renameText)
        return;
    m_renameText = text;
    Q_EMIT renameChanged();
}

// m_json is left alone here, so the host must hand the emitted text back before the next edit,
// which otherwise starts from the old layouts. The signal is sent even when the change did
// nothing; callers that want silence have to return before calling this.
void SpellingInfoSheetState::mutate(const std::function<void(SpellingInfoConfigSet &)> &change)
{
    SpellingInfoConfigSet changed = set();
    change(changed);
    Q_EMIT configsJSONEdited(changed.encoded());
}

qsizetype SpellingInfoSheetState::indexOf(const SpellingInfoConfigSet &set, const QString &id)
{
    // Comparing parsed ids makes differences in letter case or braces in the text irrelevant. Text
    // that is not a UUID parses to the null id.
    const QUuid uuid(id);
    for (qsizetype at = 0; at < set.configs.size(); ++at) {
        if (set.configs.at(at).id == uuid)
            return at;
    }
    return -1;
}

QVariantList SpellingInfoSheetState::chips() const
{
    // One decoded set supplies both the layouts and the active id, so the two agree and the text
    // is decoded once.
    const SpellingInfoConfigSet current = set();
    QVariantList chips;
    for (const SpellingInfoConfig &config : current.configs)
        chips.append(QVariantMap { { QStringLiteral("id"), SpellingInfoConfig::uuidText(config.id) },
            { QStringLiteral("label"), SpellingSettingsPanelFormat::displayName(config) },
            { QStringLiteral("help"), SpellingSettingsPanelFormat::description(config) },
            { QStringLiteral("active"), config.id == current.activeID } });
    return chips;
}

QList<SpellingInfoModule> SpellingInfoSheetState::hiddenModuleList() const
{
    const QList<SpellingInfoModule> shown = currentModules();
    QList<SpellingInfoModule> hidden;
    for (const SpellingInfoModule module : SpellingInfoModules::all()) {
        // The type filter applies to hidden modules only: a stored module that does not fit the
        // type is still shown. The result follows declaration order, not the order in which
        // modules were hidden.
        if (SpellingInfoModules::appliesTo(module, m_editingType) && !shown.contains(module))
            hidden.append(module);
    }
    return hidden;
}

QVariantList SpellingInfoSheetState::visibleModules() const
{
    const QList<SpellingInfoModule> shown = currentModules();
    QVariantList rows;
    for (const SpellingInfoModule module : shown) {
        QVariantMap row = moduleRow(module);
        row.insert(QStringLiteral("first"), shown.first() == module);
        row.insert(QStringLiteral("last"), shown.last() == module);
        rows.append(row);
    }
    return rows;
}

QVariantList SpellingInfoSheetState::hiddenModules() const
{
    QVariantList rows;
    for (const SpellingInfoModule module : hiddenModuleList())
        rows.append(moduleRow(module));
    return rows;
}

QStringList SpellingInfoSheetState::currentModuleNames() const
{
    QStringList names;
    for (const SpellingInfoModule module : currentModules())
        names.append(rawValue(module));
    return names;
}

QVariant SpellingInfoSheetState::sampleWord() const
{
    const std::optional<SpellingPreviewSamples::Sample> sample = SpellingPreviewSamples::sample(m_editingType);
    // The sample entry is wrapped in the same item type as a library word; without a sample the
    // variant is invalid.
    return sample ? QVariant::fromValue(LibraryWordItem(sample->entry)) : QVariant();
}

QVariant SpellingInfoSheetState::sampleDetail() const
{
    const std::optional<SpellingPreviewSamples::Sample> sample = SpellingPreviewSamples::sample(m_editingType);
    return sample ? QVariant::fromValue(sample->detail) : QVariant();
}

void SpellingInfoSheetState::selectLayout(const QString &id)
{
    // Capturing the id by reference works because mutate runs the function before it returns.
    mutate([&id](SpellingInfoConfigSet &set) { set.setActive(QUuid(id)); });
}

void SpellingInfoSheetState::newLayout()
{
    mutate([](SpellingInfoConfigSet &set) {
        set.addLayout(LexoTexts::string(QStringLiteral("spellingInfo.newLoadout")));
    });
}

void SpellingInfoSheetState::beginRename(const QString &id)
{
    const SpellingInfoConfigSet current = set();
    const qsizetype index = indexOf(current, id);
    // An unknown id leaves a rename that is already open untouched.
    if (index < 0)
        return;
    m_renamingID = id;
    m_renameText = SpellingSettingsPanelFormat::displayName(current.configs.at(index));
    Q_EMIT renameChanged();
}

void SpellingInfoSheetState::commitRename(const QString &id)
{
    // Opening a second field changes m_renamingID, so a late commit from the first no longer
    // matches and is dropped. The empty check stops an empty id from matching when no field is
    // open.
    if (m_renamingID.isEmpty() || m_renamingID != id)
        return;
    const QString name = m_renameText;
    mutate([&id, &name](SpellingInfoConfigSet &set) { set.rename(QUuid(id), name); });
    // The field is closed after the edit has been reported, so handlers of configsJSONEdited still
    // see the rename as open.
    m_renamingID.clear();
    m_renameText.clear();
    Q_EMIT renameChanged();
}

void SpellingInfoSheetState::duplicateLayout(const QString &id)
{
    mutate([&id](SpellingInfoConfigSet &set) {
        // The lookup runs on the set being changed, so the index fits it. An unknown id leaves the
        // set as it was, though its text is still reported.
        const qsizetype index = indexOf(set, id);
        if (index < 0)
            return;
        const QString name = LexoTexts::formatted(
            QStringLiteral("spellingInfo.copyOf"), { SpellingSettingsPanelFormat::displayName(set.configs.at(index)) });
        set.duplicate(set.configs.at(index).id, name);
    });
}

void SpellingInfoSheetState::moveLayout(const QString &id, int step)
{
    const qsizetype index = indexOf(set(), id);
    const qsizetype target = index + step;
    // The index needs its own check: an unknown id gives -1, and a step of +1 would turn that into
    // the valid target 0.
    if (index < 0 || target < 0 || target >= set().configs.size())
        return;
    // The destination is counted before the layout is taken out, so a move down passes the place
    // after the target: from 1 with step +1 it is 3, from 1 with step -1 it is 0.
    mutate([index, target, step](SpellingInfoConfigSet &set) { set.move({ index }, step > 0 ? target + 1 : target); });
}

void SpellingInfoSheetState::restoreBuiltIns()
{
    mutate([](SpellingInfoConfigSet &set) { set.restoreSeeds(); });
}

void SpellingInfoSheetState::deleteLayout(const QString &id)
{
    mutate([&id](SpellingInfoConfigSet &set) { set.remove(QUuid(id)); });
}

void SpellingInfoSheetState::syncToOtherTypes()
{
    // The edited type is the source, so its modules in the active layout are the ones copied.
    mutate([source = m_editingType](SpellingInfoConfigSet &set) { set.copyActiveToOtherTypes(source); });
}

void SpellingInfoSheetState::storeModules(const QList<SpellingInfoModule> &modules)
{
    // Only the list of the edited type is replaced, and the list given here must be complete, not
    // a difference.
    mutate([&modules, type = m_editingType](SpellingInfoConfigSet &set) { set.setModules(modules, type); });
}

void SpellingInfoSheetState::toggleModule(const QString &name)
{
    const std::optional<SpellingInfoModule> module = fromRawValue<SpellingInfoModule>(name);
    if (!module)
        return;
    // The edit is made on a copy of the shown list, which is then stored whole.
    QList<SpellingInfoModule> modules = currentModules();
    if (modules.contains(*module))
        modules.removeAll(*module);
    else
        modules.append(*module);
    storeModules(modules);
}

void SpellingInfoSheetState::moveModule(const QString &name, int step)
{
    const std::optional<SpellingInfoModule> module = fromRawValue<SpellingInfoModule>(name);
    QList<SpellingInfoModule> modules = currentModules();
    // An unknown name and a module that is not shown both give -1 and end at the same check. With
    // three modules, index 2 and step +1 reach 3 and are refused.
    const qsizetype index = module ? modules.indexOf(*module) : -1;
    if (index < 0 || index + step < 0 || index + step >= modules.size())
        return;
    modules.swapItemsAt(index, index + step);
    storeModules(modules);
}

void SpellingInfoSheetState::reorderModules(int from, int to)
{
    QList<SpellingInfoModule> modules = currentModules();
    // Equal positions return early, so dropping a row where it started reports no edit.
    if (from < 0 || from >= modules.size() || to < 0 || to >= modules.size() || from == to)
        return;
    // QList::move takes the final position, so no adjustment is needed when moving down, unlike in
    // moveLayout: moving 0 to 2 in [a, b, c] gives [b, c, a].
    modules.move(from, to);
    storeModules(modules);
}

} // namespace lexo
