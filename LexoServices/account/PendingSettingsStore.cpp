/*
 * Keeps unconfirmed settings changes as one JSON text in the user defaults, nested by section and
 * then field. Each operation reads and parses that text anew, and the changing ones write the
 * whole of it back, so there is no cached copy to keep in step. A change is put in with set and
 * leaves through confirmed or clear.
 */
#include "LexoServices/account/PendingSettingsStore.h"

#include "LexoPlatform/UserDefaults.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace lexo {

namespace {

// The stored sections; an unreadable text counts as nothing waiting.
QJsonObject pendingSettingsOf(const UserDefaults &defaults)
{
    // A missing key gives an empty text, which does not parse and so yields an empty object, as
    // does a text whose top level is not an object.
    const QString text = defaults.string(PendingSettingsStore::storageKey).value_or(QString());
    return QJsonDocument::fromJson(text.toUtf8()).object();
}

void storePendingSettings(UserDefaults &defaults, const QJsonObject &sections)
{
    if (sections.isEmpty())
        defaults.removeValue(PendingSettingsStore::storageKey);
    else
        defaults.setValue(PendingSettingsStore::storageKey,
            QString::fromUtf8(QJsonDocument(sections).toJson(QJsonDocument::Compact)));
}

} // namespace

PendingSettingsStore::PendingSettingsStore(UserDefaults &defaults)
    : m_defaults(defaults)
{
}

void PendingSettingsStore::set(const QString &section, const QString &field, const QJsonValue &value)
{
    QJsonObject sections = pendingSettingsOf(m_defaults);
    // A section not stored yet reads as an empty object, so its first field needs no special case.
    QJsonObject fields = sections.value(section).toObject();
    fields.insert(field, value);
    sections.insert(section, fields);
    storePendingSettings(m_defaults, sections);
}

void PendingSettingsStore::confirmed(const QString &section, const QString &field, const QJsonValue &value)
{
    QJsonObject sections = pendingSettingsOf(m_defaults);
    QJsonObject fields = sections.value(section).toObject();
    const auto found = fields.constFind(field);
    // With "off" sent and "on" set before the answer, confirming "off" finds "on" and leaves it
    // waiting.
    if (found == fields.constEnd() || *found != value)
        return;
    fields.remove(field);
    // Dropping an emptied section lets the outer object become empty too, which is what makes
    // storePendingSettings remove the key.
    if (fields.isEmpty())
        sections.remove(section);
    else
        sections.insert(section, fields);
    storePendingSettings(m_defaults, sections);
}

std::optional<QJsonValue> PendingSettingsStore::value(const QString &section, const QString &field) const
{
    const QJsonObject fields = pendingSettingsOf(m_defaults).value(section).toObject();
    const auto found = fields.constFind(field);
    // Only an absent field gives nullopt; a stored JSON null comes back as a value.
    if (found == fields.constEnd())
        return std::nullopt;
    return *found;
}

bool PendingSettingsStore::contains(const QString &section, const QString &field) const
{
    return value(section, field).has_value();
}

QList<PendingSettingsStore::Entry> PendingSettingsStore::entries() const
{
    QList<Entry> all;
    const QJsonObject sections = pendingSettingsOf(m_defaults);
    for (auto section = sections.constBegin(); section != sections.constEnd(); ++section) {
        const QJsonObject fields = section->toObject();
        for (auto field = fields.constBegin(); field != fields.constEnd(); ++field)
            all.append(Entry { section.key(), field.key(), *field });
    }
    return all;
}

void PendingSettingsStore::clear()
{
    m_defaults.removeValue(storageKey);
}

} // namespace lexo
