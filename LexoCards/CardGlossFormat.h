#pragma once

#include "LexoCards/CardGloss.h"
#include "LexoCards/QmlBuildGate.h"

#include <QObject>
#include <QString>
#include <QVariant>
#include <QtQml/qqmlparserstatus.h>
#include <QtQml/qqmlregistration.h>

namespace lexo {

// What a gloss view draws for its senses: one plain line, or sense lines (each {mark, partOfSpeech,
// translation}) and the count of senses still hidden.
class CardGlossFormat : public QObject, public QQmlParserStatus {
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_ELEMENT
    // A list of {translation, partOfSpeech}.
    Q_PROPERTY(QVariant meanings READ meanings WRITE setMeanings NOTIFY inputChanged)
    // "word", "phrase" or "sentence"; anything else reads as "word".
    Q_PROPERTY(QString contentType READ contentType WRITE setContentType NOTIFY inputChanged)
    Q_PROPERTY(QString fallbackTranslation READ fallbackTranslation WRITE setFallbackTranslation NOTIFY inputChanged)
    // A string, or undefined/null when there is none.
    Q_PROPERTY(
        QVariant fallbackPartOfSpeech READ fallbackPartOfSpeech WRITE setFallbackPartOfSpeech NOTIFY inputChanged)
    Q_PROPERTY(bool expanded READ expanded WRITE setExpanded NOTIFY inputChanged)
    Q_PROPERTY(bool plain READ plain NOTIFY outputChanged)
    Q_PROPERTY(QString plainText READ plainText NOTIFY outputChanged)
    Q_PROPERTY(QVariantList rows READ rows NOTIFY outputChanged)
    Q_PROPERTY(int hiddenCount READ hiddenCount NOTIFY outputChanged)
    Q_PROPERTY(QString showMoreLabel READ showMoreLabel NOTIFY outputChanged)

public:
    explicit CardGlossFormat(QObject *parent = nullptr);

    // The sense lines as the {mark, partOfSpeech, translation} objects that `rows` holds.
    [[nodiscard]] static QVariantList rowObjects(const QList<CardGloss::Row> &rows);

    // Created by QML, the inputs set while the object is built are taken in once, when it is complete.
    void classBegin() override;
    void componentComplete() override;

    [[nodiscard]] const QVariant &meanings() const { return m_meanings; }
    void setMeanings(const QVariant &meanings);
    [[nodiscard]] const QString &contentType() const { return m_contentType; }
    void setContentType(const QString &contentType);
    [[nodiscard]] const QString &fallbackTranslation() const { return m_fallbackTranslation; }
    void setFallbackTranslation(const QString &text);
    [[nodiscard]] const QVariant &fallbackPartOfSpeech() const { return m_fallbackPartOfSpeech; }
    void setFallbackPartOfSpeech(const QVariant &partOfSpeech);
    [[nodiscard]] bool expanded() const { return m_expanded; }
    void setExpanded(bool expanded);

    [[nodiscard]] bool plain() const;
    [[nodiscard]] QString plainText() const;
    [[nodiscard]] QVariantList rows() const;
    [[nodiscard]] int hiddenCount() const;
    [[nodiscard]] QString showMoreLabel() const;

Q_SIGNALS:
    void inputChanged();
    void outputChanged();

private:
    // Emits inputChanged, or only notes the change while QML builds the object.
    void noteInputChange();

    void recompute();

    QVariant m_meanings;
    QString m_contentType = QStringLiteral("word");
    QString m_fallbackTranslation;
    QVariant m_fallbackPartOfSpeech;
    bool m_expanded = false;

    bool m_plain = false;
    QString m_plainText;
    QVariantList m_rows;
    int m_hiddenCount = 0;
    QmlBuildGate m_gate;
};

} // namespace lexo
