#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <optional>

class QJSEngine;
class QQmlEngine;

namespace lexo {

// The accent chosen for speech, as stored under "lexo.settings.audioAccent", for labels that show
// the transcription of that accent. The composition root owns the one instance and keeps it equal
// to the stored value (also after a settings pull); QML reaches it as a singleton.
class AudioAccentSetting : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    // The stored text; "en-US" when nothing is stored.
    Q_PROPERTY(QString raw READ raw NOTIFY rawChanged)

public:
    explicit AudioAccentSetting(QObject *parent = nullptr);

    [[nodiscard]] const QString &raw() const { return m_raw; }
    // An absent value reads as the default "en-US".
    void setRaw(const std::optional<QString> &raw);

    // The instance QML gets; set by its owner before the first QML load.
    static void install(AudioAccentSetting *instance);
    static AudioAccentSetting *create(QQmlEngine *, QJSEngine *);

Q_SIGNALS:
    void rawChanged();

private:
    QString m_raw = QStringLiteral("en-US");
};

} // namespace lexo
