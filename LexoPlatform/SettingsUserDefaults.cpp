#include "SettingsUserDefaults.h"

#include "LexoPlatform/ModelWorkerThread.h"
#include "LexoPlatform/SerialExecutor.h"

#include <QCoreApplication>
#include <QEvent>
#include <QFileInfo>
#include <QSettings>
#include <QTimer>

#include <utility>

namespace lexo {

// Holds back the file write QSettings asks for after a change (its update request, which would
// write on the next turn of the event loop; it asks once until this object syncs, so every change
// schedules the write itself) and writes once the burst of changes has rested, on a thread of its
// own: writing syncs the file to the disk, which this thread must not wait for. There a QSettings of
// the same file writes it; the objects of one file in a process share its unwritten changes, so that
// object's write holds every change made through this one. As the application quits and when this
// goes, the file is written here and at once.
class SettingsUserDefaults::DelayedWrite final : public QObject {
public:
    explicit DelayedWrite(QSettings &settings)
        : m_settings(settings)
    {
        m_timer.setSingleShot(true);
        m_timer.setInterval(writeDelayMs);
        connect(&m_timer, &QTimer::timeout, this, &DelayedWrite::writeOnTheWriter);
        if (QCoreApplication *application = QCoreApplication::instance())
            connect(application, &QCoreApplication::aboutToQuit, this, &DelayedWrite::writeNow);
        m_settings.installEventFilter(this);
    }

    ~DelayedWrite() override
    {
        m_settings.removeEventFilter(this);
        writeNow();
        // After any write still queued, the writer's file goes on its thread.
        m_writes.post([file = &m_writerFile] { delete std::exchange(*file, nullptr); });
    }

    // From any thread.
    void schedule()
    {
        QMetaObject::invokeMethod(
            this,
            [this] {
                if (!m_timer.isActive())
                    m_timer.start();
            },
            Qt::AutoConnection);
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
        return watched == &m_settings && event->type() == QEvent::UpdateRequest;
    }

private:
    void writeOnTheWriter()
    {
        m_writes.post([file = &m_writerFile, name = m_settings.fileName(), format = m_settings.format()] {
            // Made on the writer's thread at its first write, and used only there.
            if (!*file)
                *file = new QSettings(name, format);
            (*file)->sync();
        });
    }

    QSettings &m_settings;
    QTimer m_timer;
    // Touched only on the writer's thread.
    QSettings *m_writerFile = nullptr;
    ModelWorkerThread m_writer { QStringLiteral("lexo.settings") };
    // Goes before the thread, after its last job.
    SerialExecutor m_writes { m_writer };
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
    m_delayedWrite->schedule();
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
    m_delayedWrite->schedule();
    notifyChanged(key);
}

} // namespace lexo
