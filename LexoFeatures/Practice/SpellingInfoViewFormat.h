#pragma once

#include "LexoFeatures/WordDetail/WordDetailViewModel.h"

#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

namespace lexo {

// The detail sections of the spelling information panel for one word: for each detail module of
// `modules` (case names, in order) that applies to the word's content type and has text, its title
// and its lines, read from `detail` and then from the word's own fields. Follows every change of the
// detail model, so a streamed field appears as it arrives.
class SpellingInfoViewFormat : public QObject {
    Q_OBJECT
    QML_ELEMENT
    // A libraryWord value (or null).
    Q_PROPERTY(QVariant word READ word WRITE setWord NOTIFY inputsChanged)
    Q_PROPERTY(lexo::WordDetailViewModel *detail READ detail WRITE setDetail NOTIFY inputsChanged)
    Q_PROPERTY(QStringList modules READ modules WRITE setModules NOTIFY inputsChanged)
    // [{ module, title, lines: [text] }]
    Q_PROPERTY(QVariantList sections READ sections NOTIFY sectionsChanged)
    // "word", "phrase" or "sentence", for the card parts.
    Q_PROPERTY(QString contentType READ contentType NOTIFY inputsChanged)

public:
    explicit SpellingInfoViewFormat(QObject *parent = nullptr);

    [[nodiscard]] QVariant word() const { return m_word; }
    void setWord(const QVariant &word);
    [[nodiscard]] WordDetailViewModel *detail() const { return m_detail; }
    void setDetail(WordDetailViewModel *detail);
    [[nodiscard]] QStringList modules() const { return m_modules; }
    void setModules(const QStringList &modules);
    [[nodiscard]] QVariantList sections() const { return m_sections; }
    [[nodiscard]] QString contentType() const;

Q_SIGNALS:
    void inputsChanged();
    void sectionsChanged();

private Q_SLOTS:
    void refreshSections();

private:
    void refresh();
    [[nodiscard]] QStringList linesOf(const QString &module) const;

    QVariant m_word;
    QPointer<WordDetailViewModel> m_detail;
    QStringList m_modules;
    QVariantList m_sections;
    QList<QMetaObject::Connection> m_detailConnections;
};

} // namespace lexo
