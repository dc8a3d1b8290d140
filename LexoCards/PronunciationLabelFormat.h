#pragma once

#include "LexoCards/IPAWordToken.h"
#include "LexoCards/LexoStressSpec.h"
#include "LexoCards/QmlBuildGate.h"
#include "domain/word/Accent.h"
#include "domain/word/Pronunciation.h"
#include "domain/word/PronunciationStatus.h"
#include "domain/word/SentenceToken.h"

#include <QColor>
#include <QObject>
#include <QString>
#include <QVariant>
#include <QtQml/qqmlparserstatus.h>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace lexo {

// What a pronunciation label shows for the accent chosen for speech: the accent badge with the
// transcription (or with the "no standard transcription" hint), or nothing; and whether the shared
// player is speaking the label's text right now.
class PronunciationLabelFormat : public QObject, public QQmlParserStatus {
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_ELEMENT
    Q_PROPERTY(QString accentRaw READ accentRaw WRITE setAccentRaw NOTIFY inputChanged)
    // The backend's form: a string, an object of strings by accent code, or undefined/null.
    Q_PROPERTY(QVariant value READ value WRITE setValue NOTIFY inputChanged)
    Q_PROPERTY(QString utterance READ utterance WRITE setUtterance NOTIFY inputChanged)
    // A list of {word, stressed}, or undefined/null.
    Q_PROPERTY(QVariant stress READ stress WRITE setStress NOTIFY inputChanged)
    // A list of {word, ipaUS, ipaGB, linkUS, linkGB, stressed}, or undefined/null.
    Q_PROPERTY(QVariant sentenceTokens READ sentenceTokens WRITE setSentenceTokens NOTIFY inputChanged)
    // The text the player speaks; undefined/null while it is idle.
    Q_PROPERTY(QVariant currentUtterance READ currentUtterance WRITE setCurrentUtterance NOTIFY inputChanged)
    Q_PROPERTY(QColor liaisonColor READ liaisonColor WRITE setLiaisonColor NOTIFY inputChanged)
    Q_PROPERTY(Status status READ status NOTIFY outputChanged)
    Q_PROPERTY(QString badge READ badge NOTIFY outputChanged)
    Q_PROPERTY(QString hint READ hint CONSTANT)
    Q_PROPERTY(QString html READ html NOTIFY outputChanged)
    Q_PROPERTY(bool playing READ playing NOTIFY outputChanged)

public:
    // What the label shows: a transcription, the hint that the accent has none, or nothing.
    enum class Status { hasIPA, unsupported, noData };
    Q_ENUM(Status)

    explicit PronunciationLabelFormat(QObject *parent = nullptr);

    // Created by QML, the inputs set while the object is built are taken in once, when it is complete.
    void classBegin() override;
    void componentComplete() override;

    // A stored string that is not one of the four accents counts as American English.
    [[nodiscard]] static Accent accent(const QString &accentRaw);
    // Playing: the player speaks a text equal to `utterance` under canonical equivalence (no
    // trimming, no case folding).
    [[nodiscard]] static bool isPlaying(const std::optional<QString> &currentUtterance, const QString &utterance);
    // A sentence's words in the British reading under "en-GB", the American one otherwise.
    [[nodiscard]] static QList<IPAWordToken> words(const QList<SentenceToken> &tokens, const QString &accentRaw);
    // The transcription of a hasIPA status as rich text: a sentence's words in place of it when there
    // are any, else the transcription with the stressed words bold; liaison marks in `liaisonColor`.
    [[nodiscard]] static QString html(const PronunciationStatus &status, const QList<SentenceToken> &tokens,
        const std::optional<QList<LexoStressSpec>> &stress, const QString &accentRaw, const QColor &liaisonColor);

    [[nodiscard]] const QString &accentRaw() const { return m_accentRaw; }
    void setAccentRaw(const QString &accentRaw);
    [[nodiscard]] const QVariant &value() const { return m_value; }
    void setValue(const QVariant &value);
    [[nodiscard]] const QString &utterance() const { return m_utterance; }
    void setUtterance(const QString &utterance);
    [[nodiscard]] const QVariant &stress() const { return m_stress; }
    void setStress(const QVariant &stress);
    [[nodiscard]] const QVariant &sentenceTokens() const { return m_sentenceTokens; }
    void setSentenceTokens(const QVariant &tokens);
    [[nodiscard]] const QVariant &currentUtterance() const { return m_currentUtterance; }
    void setCurrentUtterance(const QVariant &utterance);
    [[nodiscard]] const QColor &liaisonColor() const { return m_liaisonColor; }
    void setLiaisonColor(const QColor &color);

    [[nodiscard]] Status status() const { return m_shown.status; }
    [[nodiscard]] QString badge() const;
    [[nodiscard]] QString hint() const;
    [[nodiscard]] QString html() const;
    [[nodiscard]] bool playing() const;

Q_SIGNALS:
    void inputChanged();
    // Only when an output changed: an input set again to its value, or to one that shows the same,
    // has nothing laid out anew.
    void outputChanged();

private:
    // Emits inputChanged, or only notes the change while QML builds the object.
    void noteInputChange();

    void recompute();

    QString m_accentRaw = QStringLiteral("en-US");
    QVariant m_value;
    QString m_utterance;
    QVariant m_stress;
    QVariant m_sentenceTokens;
    QVariant m_currentUtterance;
    QColor m_liaisonColor { QStringLiteral("#F59E0B") };

    struct Shown {
        Status status = Status::noData;
        QString badge;
        QString html;
        bool playing = false;
        friend bool operator==(const Shown &, const Shown &) = default;
    };
    Shown m_shown;
    QmlBuildGate m_gate;
};

} // namespace lexo
