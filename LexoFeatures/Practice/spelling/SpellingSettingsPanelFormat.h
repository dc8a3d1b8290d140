#pragma once

#include "LexoFeatures/Practice/spelling/layout/SpellingInfoConfig.h"

#include <QObject>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

namespace lexo {

// The spelling settings panel's layout row over the stored layout text: one chip per layout (its
// name, its description as help), the active one, the active one's description as the row's
// subtitle, and the text to store when a chip is chosen (also the chip already chosen: the stored
// text then carries whatever decoding upgraded).
class SpellingSettingsPanelFormat : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString infoLayoutJSON READ infoLayoutJSON WRITE setInfoLayoutJSON NOTIFY changed)
    // [{value (the layout's id), label, help}]
    Q_PROPERTY(QVariantList layoutOptions READ layoutOptions NOTIFY changed)
    Q_PROPERTY(QString activeID READ activeID NOTIFY changed)
    Q_PROPERTY(QString layoutSubtitle READ layoutSubtitle NOTIFY changed)

public:
    explicit SpellingSettingsPanelFormat(QObject *parent = nullptr);

    [[nodiscard]] QString infoLayoutJSON() const { return m_json; }
    void setInfoLayoutJSON(const QString &json);
    [[nodiscard]] QVariantList layoutOptions() const;
    [[nodiscard]] QString activeID() const;
    [[nodiscard]] QString layoutSubtitle() const;
    // The stored text with the layout `id` active.
    Q_INVOKABLE [[nodiscard]] QString chosen(const QString &id) const;

    // A layout's name: its own when it has one, else its built-in's or the unnamed text.
    [[nodiscard]] static QString displayName(const SpellingInfoConfig &config);
    // The description of a built-in, or the help of the learner's own layouts.
    [[nodiscard]] static QString description(const SpellingInfoConfig &config);

Q_SIGNALS:
    void changed();

private:
    QString m_json;
};

} // namespace lexo
