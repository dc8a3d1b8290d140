#pragma once

#include "LexoFeatures/Practice/spelling/layout/SpellingInfoConfigSet.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <functional>

namespace lexo {

// The layout editor's state over the stored layout text (`configsJSON`, the host's input): it keeps no
// copy of the layouts. Every read decodes the text; every edit decodes it, changes the set and reports
// the whole re-encoded text (`configsJSONEdited`), which the host stores and hands back, so the drill
// follows each edit. Only the edited content type and an open rename are its own.
class SpellingInfoSheetState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString configsJSON READ configsJSON WRITE setConfigsJSON NOTIFY configsJSONChanged)
    // "WORD", "PHRASE" or "SENTENCE".
    Q_PROPERTY(QString editingType READ editingType WRITE setEditingType NOTIFY editingTypeChanged)
    // The layout whose chip is the rename field, or empty.
    Q_PROPERTY(QString renamingID READ renamingID NOTIFY renameChanged)
    Q_PROPERTY(QString renameText READ renameText WRITE setRenameText NOTIFY renameChanged)
    // [{id, label, help, active}] in the stored order.
    Q_PROPERTY(QVariantList chips READ chips NOTIFY configsJSONChanged)
    // Whether a layout may be deleted: not the last one.
    Q_PROPERTY(bool canDelete READ canDelete NOTIFY configsJSONChanged)
    // [{module, title, containsEnglish, first, last}] of the edited type, as stored (duplicates too).
    Q_PROPERTY(QVariantList visibleModules READ visibleModules NOTIFY modulesChanged)
    // [{module, title, containsEnglish}]: the modules that apply to the type and are not shown.
    Q_PROPERTY(QVariantList hiddenModules READ hiddenModules NOTIFY modulesChanged)
    // The edited type's shown modules by case name, for the preview.
    Q_PROPERTY(QStringList currentModuleNames READ currentModuleNames NOTIFY modulesChanged)
    // The preview sample of the edited type: a libraryWord value and a CaptureDetail, or null.
    Q_PROPERTY(QVariant sampleWord READ sampleWord NOTIFY editingTypeChanged)
    Q_PROPERTY(QVariant sampleDetail READ sampleDetail NOTIFY editingTypeChanged)

public:
    explicit SpellingInfoSheetState(QObject *parent = nullptr);

    [[nodiscard]] QString configsJSON() const { return m_json; }
    void setConfigsJSON(const QString &json);
    [[nodiscard]] QString editingType() const;
    void setEditingType(const QString &type);
    [[nodiscard]] QString renamingID() const { return m_renamingID; }
    [[nodiscard]] QString renameText() const { return m_renameText; }
    void setRenameText(const QString &text);

    [[nodiscard]] SpellingInfoConfigSet set() const { return SpellingInfoConfigSet::decoded(m_json); }
    [[nodiscard]] QVariantList chips() const;
    [[nodiscard]] bool canDelete() const { return set().configs.size() >= 2; }
    [[nodiscard]] QList<SpellingInfoModule> currentModules() const { return set().modules(m_editingType); }
    [[nodiscard]] QList<SpellingInfoModule> hiddenModuleList() const;
    [[nodiscard]] QVariantList visibleModules() const;
    [[nodiscard]] QVariantList hiddenModules() const;
    [[nodiscard]] QStringList currentModuleNames() const;
    [[nodiscard]] QVariant sampleWord() const;
    [[nodiscard]] QVariant sampleDetail() const;

    Q_INVOKABLE void selectLayout(const QString &id);
    Q_INVOKABLE void newLayout();
    // Opens the rename field on a layout with its shown name; a field open on another layout closes
    // without storing.
    Q_INVOKABLE void beginRename(const QString &id);
    // Stores the typed name (trimmed; an empty one removes the name) when the field is still open on
    // `id`, and closes it; a field that was replaced stores nothing.
    Q_INVOKABLE void commitRename(const QString &id);
    Q_INVOKABLE void duplicateLayout(const QString &id);
    // Moves a layout one place (`step` −1 or +1); nothing is stored at either end.
    Q_INVOKABLE void moveLayout(const QString &id, int step);
    Q_INVOKABLE void restoreBuiltIns();
    Q_INVOKABLE void deleteLayout(const QString &id);
    Q_INVOKABLE void syncToOtherTypes();
    // Hides every occurrence of a shown module, or shows a hidden one at the end.
    Q_INVOKABLE void toggleModule(const QString &module);
    // Swaps the module's first occurrence with its neighbour; nothing is stored at either end.
    Q_INVOKABLE void moveModule(const QString &module, int step);
    // Moves the shown row at `from` to stand at `to` (both positions in the shown list).
    Q_INVOKABLE void reorderModules(int from, int to);

Q_SIGNALS:
    void configsJSONChanged();
    // The whole new text of an edit, for the host to store.
    void configsJSONEdited(const QString &json);
    void editingTypeChanged();
    void renameChanged();
    void modulesChanged();

private:
    // Decodes the text, applies `change` and reports the re-encoded set.
    void mutate(const std::function<void(SpellingInfoConfigSet &)> &change);
    void storeModules(const QList<SpellingInfoModule> &modules);
    // The index of the layout with that id, or -1.
    [[nodiscard]] static qsizetype indexOf(const SpellingInfoConfigSet &set, const QString &id);

    QString m_json;
    DetailContentType m_editingType = DetailContentType::word;
    QString m_renamingID;
    QString m_renameText;
};

} // namespace lexo
