#pragma once

#include "LexoCards/CardTagPrefsItem.h"
#include "LexoFeatures/Practice/spelling/layout/SpellingInfoModule.h"
#include "LexoFeatures/WordDetail/CaptureDetail.h"
#include "LexoFeatures/WordDetail/WordDetailViewModel.h"

#include <QList>
#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

namespace lexo {

// What the spelling information panel shows of one word under a layout (`modules`, case names): the
// head rows in layout order, the meaning line, the tag chips, and the detail card's sections and
// status. The card draws `staticDetail` when one is given, else `detail` (the live model, followed
// field by field as it streams) over the word's stored fields.
class SpellingInfoViewFormat : public QObject {
    Q_OBJECT
    QML_ELEMENT
    // A libraryWord value (or null).
    Q_PROPERTY(QVariant word READ word WRITE setWord NOTIFY inputsChanged)
    Q_PROPERTY(lexo::WordDetailViewModel *detail READ detail WRITE setDetail NOTIFY inputsChanged)
    // A fixed CaptureDetail (the layout editor's sample), or null.
    Q_PROPERTY(QVariant staticDetail READ staticDetail WRITE setStaticDetail NOTIFY inputsChanged)
    Q_PROPERTY(QStringList modules READ modules WRITE setModules NOTIFY inputsChanged)
    Q_PROPERTY(lexo::CardTagPrefsItem tagPrefs READ tagPrefs WRITE setTagPrefs NOTIFY inputsChanged)

    // The head rows in layout order (a module listed twice shows once), each {part (a Head), name
    // (the module's case name)}.
    Q_PROPERTY(QVariantList headModules READ headModules NOTIFY shownChanged)
    Q_PROPERTY(QString meaningLine READ meaningLine NOTIFY shownChanged)
    // [{label, tone}]
    Q_PROPERTY(QVariantList tagChips READ tagChips NOTIFY shownChanged)
    // The word's stress marks for a sentence that has them, else undefined.
    Q_PROPERTY(QVariant stress READ stress NOTIFY shownChanged)
    // The detail card's sections (the rows DetailSectionsView draws).
    Q_PROPERTY(QVariantList sections READ sections NOTIFY shownChanged)
    Q_PROPERTY(bool cardShown READ cardShown NOTIFY shownChanged)
    Q_PROPERTY(CardStatus cardStatus READ cardStatus NOTIFY shownChanged)

public:
    // The detail card's status: nothing to wait for, loading, or failed (`SpellingInfoViewFormat.CardStatus.error`).
    enum class CardStatus { none, loading, error };
    Q_ENUM(CardStatus)
    // The head modules as QML reads them by name (`SpellingInfoViewFormat.Head.tags`), case for case
    // the first cases of SpellingInfoModule.
    enum class Head { target, meaning, phonetic, tags };
    Q_ENUM(Head)

    explicit SpellingInfoViewFormat(QObject *parent = nullptr);

    [[nodiscard]] QVariant word() const { return m_word; }
    void setWord(const QVariant &word);
    [[nodiscard]] WordDetailViewModel *detail() const { return m_detail; }
    void setDetail(WordDetailViewModel *detail);
    [[nodiscard]] QVariant staticDetail() const { return m_staticDetail; }
    void setStaticDetail(const QVariant &detail);
    [[nodiscard]] QStringList modules() const { return m_modules; }
    void setModules(const QStringList &modules);
    [[nodiscard]] const CardTagPrefsItem &tagPrefs() const { return m_tagPrefs; }
    void setTagPrefs(const CardTagPrefsItem &prefs);

    [[nodiscard]] QVariantList headModules() const { return m_shown.headModules; }
    [[nodiscard]] QString meaningLine() const { return m_shown.meaningLine; }
    [[nodiscard]] QVariantList tagChips() const { return m_shown.tagChips; }
    [[nodiscard]] QVariant stress() const { return m_shown.stress; }
    [[nodiscard]] QVariantList sections() const { return m_shown.sections; }
    [[nodiscard]] bool cardShown() const { return m_shown.cardShown; }
    [[nodiscard]] CardStatus cardStatus() const { return m_shown.cardStatus; }

    // The live model's detail fields.
    [[nodiscard]] static CaptureDetail fieldsOf(const WordDetailViewModel &detail);

Q_SIGNALS:
    void inputsChanged();
    void shownChanged();

private Q_SLOTS:
    void refresh();

private:
    struct Shown {
        QVariantList headModules;
        QString meaningLine;
        QVariantList tagChips;
        QVariant stress;
        QVariantList sections;
        bool cardShown = false;
        CardStatus cardStatus = CardStatus::none;
        friend bool operator==(const Shown &, const Shown &) = default;
    };

    QVariant m_word;
    QPointer<WordDetailViewModel> m_detail;
    QVariant m_staticDetail;
    QStringList m_modules;
    CardTagPrefsItem m_tagPrefs;
    Shown m_shown;
    QList<QMetaObject::Connection> m_detailConnections;
};

static_assert(int(SpellingInfoViewFormat::Head::target) == int(SpellingInfoModule::target)
    && int(SpellingInfoViewFormat::Head::meaning) == int(SpellingInfoModule::meaning)
    && int(SpellingInfoViewFormat::Head::phonetic) == int(SpellingInfoModule::phonetic)
    && int(SpellingInfoViewFormat::Head::tags) == int(SpellingInfoModule::tags));

} // namespace lexo
