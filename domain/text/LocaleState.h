#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace lexo {

// The resolved UI language: the user's explicit choice, else their native language, else the
// system's preferred languages, limited to the supported ones. Bind to `language` to redraw texts.
class LocaleState : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString language READ language NOTIFY languageChanged)

public:
    // Where the two language keys live (the app wires its user defaults in).
    struct Defaults {
        std::function<std::optional<QString>(const QString &key)> string;
        std::function<void(const QString &key, const QString &value)> setString;
        std::function<void(const QString &key)> remove;
    };
    using SystemLocales = std::function<QStringList()>;

    static inline const QStringList supportedLanguages = { QStringLiteral("zh") };

    // Resolves the language at once, without notifying.
    LocaleState(Defaults defaults, SystemLocales systemLocales, QStringList supported = supportedLanguages,
        QObject *parent = nullptr);

    [[nodiscard]] const QString &language() const { return m_language; }

    // Stores the explicit choice (absent removes it) and the native language (absent keeps the stored
    // one), then re-resolves; languageChanged only when the result differs.
    void setUILanguage(const std::optional<QString> &explicitCode, std::optional<QString> native);

    [[nodiscard]] static QString resolveLanguage(const std::optional<QString> &explicitCode,
        const std::optional<QString> &native, const QStringList &preferred, const QStringList &supported);
    // Lower-cased, up to the first "-" or "_": "zh-Hans" → "zh", "en_GB" → "en", "PT" → "pt".
    [[nodiscard]] static QString normalizeLanguageCode(const QString &code);
    // The desktop's preferred UI languages, most preferred first.
    [[nodiscard]] static QStringList systemPreferredLanguages();

Q_SIGNALS:
    void languageChanged();

private:
    Defaults m_defaults;
    SystemLocales m_systemLocales;
    QStringList m_supported;
    QString m_language;
};

} // namespace lexo
