#include "SettingsUserDefaults.h"

#include <QCoreApplication>
#include <QEvent>
#include <QFileInfo>
#include <QSettings>
#include <QTimer>

namespace lexo {

// Holds back the file write QSettings asks for after a change (its update request, which would
// write on the next turn of the event loop) and writes once the burst of changes has rested.
class SettingsUserDefaults::DelayedWrite final : public QObject {
public:
    explicit DelayedWrite(QSettings &settings)
        : m_settings(settings)
    {
        m_timer.setSingleShot(true);
        m_timer.setInterval(writeDelayMs);
        connect(&m_timer, &QTimer::timeout, this, [this] { m_settings.sync(); });
        if (QCoreApplication *application = QCoreApplication::instance())
            connect(application, &QCoreApplication::aboutToQuit, this, &DelayedWrite::writeNow);
        m_settings.installEventFilter(this);
    }

    ~DelayedWrite() override
    {
        m_settings.removeEventFilter(this);
        writeNow();
    }

    void writeNow()
    {
        if (!m_timer.isActive())
            return;
        m_timer.stop();
        m_settings.sync();
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched != &m_settings || event->type() != QEvent::UpdateRequest)
            return false;
        if (!m_timer.isActive())
            m_timer.start();
        return true;
    }

private:
    QSettings &m_settings;
    QTimer m_timer;
};

SettingsUserDefaults::SettingsUserDefaults(QSettings &settings)
    : m_settings(settings)
    , m_delayedWrite(std::make_unique<DelayedWrite>(settings))
{
}

SettingsUserDefaults::~SettingsUserDefaults() = default;

std::unique_ptr<QSettings> SettingsUserDefaults::openStandardSettings()
{
    auto settings = std::make_unique<QSettings>(QSettings::IniFormat, QSettings::UserScope,
        QCoreApplication::organizationName(), QCoreApplication::applicationName());
    // Builds that set no organisation name kept their file under Qt's stand-in name; a first start
    // under the real name takes its keys over once, so no preference is lost.
    const QSettings unnamed(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Unknown Organization"),
        QCoreApplication::applicationName());
    if (unnamed.fileName() != settings->fileName() && !QFileInfo::exists(settings->fileName())
        && QFileInfo::exists(unnamed.fileName())) {
        const QStringList keys = unnamed.allKeys();
        for (const QString &key : keys)
            settings->setValue(key, unnamed.value(key));
        settings->sync();
    }
    return settings;
}

QVariant SettingsUserDefaults::value(const QString &key) const
{
    return m_settings.value(key);
}

void SettingsUserDefaults::setValue(const QString &key, const QVariant &value)
{
    const QVariant previous = m_settings.value(key);
    m_settings.setValue(key, value);
    // Text read back from the file equals the number or boolean it was written from.
    if (previous.isValid() && previous == value)
        return;
    notifyChanged(key);
}

void SettingsUserDefaults::removeValue(const QString &key)
{
    if (!m_settings.contains(key))
        return;
    m_settings.remove(key);
    notifyChanged(key);
}

} // namespace lexo
