/*
 * Collects Qt log messages through a process-wide message handler, which finds its target in
 * g_current. m_outer links each capture to the one that was current before it, so captures must be
 * destroyed in the reverse order of their creation. Each list of entries has its own mutex,
 * because messages can arrive on other threads than the one that reads them.
 */
#include "LogCapture.h"

#include <QMutexLocker>

#include <atomic>

namespace lexo::test {

namespace {
std::atomic<LogCapture *> g_current { nullptr };
}

LogCapture::LogCapture()
{
    // Set before the handler goes in, so the first message it gets already finds this capture.
    m_outer = g_current.exchange(this);
    m_previous = qInstallMessageHandler(&LogCapture::handler);
}

LogCapture::~LogCapture()
{
    qInstallMessageHandler(m_previous);
    g_current.store(m_outer);
}

void LogCapture::handler(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    LogCapture *self = g_current.load();
    if (!self)
        return;
    const QString category = QString::fromUtf8(context.category ? context.category : "default");
    // The innermost capture gets the message first, then each one around it.
    for (LogCapture *c = self; c; c = c->m_outer) {
        QMutexLocker lock(&c->m_mutex);
        c->m_entries.append({ type, category, message });
    }
    // Debug lines stay quiet; the rest still reaches the console for failure diagnosis.
    if (type != QtDebugMsg && type != QtInfoMsg && self->m_previous)
        self->m_previous(type, context, message);
}

QList<LogCapture::Entry> LogCapture::entries() const
{
    QMutexLocker lock(&m_mutex);
    return m_entries;
}

QList<LogCapture::Entry> LogCapture::entries(const QString &category) const
{
    QMutexLocker lock(&m_mutex);
    QList<Entry> out;
    for (const Entry &e : m_entries) {
        if (e.category == category)
            out.append(e);
    }
    return out;
}

int LogCapture::count(const QString &needle, const QString &category) const
{
    QMutexLocker lock(&m_mutex);
    int n = 0;
    for (const Entry &e : m_entries) {
        // An empty category matches messages of every category.
        if ((category.isEmpty() || e.category == category) && e.message.contains(needle))
            ++n;
    }
    return n;
}

bool LogCapture::contains(const QString &needle, const QString &category) const
{
    // count() takes the lock itself, so none is held here.
    return count(needle, category) > 0;
}

QString LogCapture::allText() const
{
    QMutexLocker lock(&m_mutex);
    QStringList lines;
    for (const Entry &e : m_entries)
        lines.append(e.category + QStringLiteral(": ") + e.message);
    return lines.join(QLatin1Char('\n'));
}

void LogCapture::clear()
{
    QMutexLocker lock(&m_mutex);
    m_entries.clear();
}

} // namespace lexo::test
