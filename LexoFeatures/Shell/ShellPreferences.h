#pragma once

#include <QObject>
#include <QString>

namespace lexo {

class LocaleState;
class UserDefaults;

// The stored preferences the main window reads live: the ambient style behind its screens and the
// interface language. Each one notifies when its value is written, wherever that happens.
class ShellPreferences final : public QObject {
    Q_OBJECT

public:
    ShellPreferences(UserDefaults &defaults, LocaleState &locale, QObject *parent = nullptr);

    // "solid", "breath" or "rain": the stored style, any other value "rain".
    [[nodiscard]] QString ambientStyle() const;
    [[nodiscard]] QString language() const;
    // "zh-Hans" for Chinese, else the language code itself.
    [[nodiscard]] QString localeName() const;

Q_SIGNALS:
    void ambientStyleChanged();
    void languageChanged();

private:
    UserDefaults &m_defaults;
    LocaleState &m_locale;
};

} // namespace lexo
