#pragma once

#include <QList>
#include <QMutex>
#include <QString>
#include <QtGlobal>

namespace lexo::test {

// Records every message sent through Qt's logging while it is alive (all threads), and passes them on
// to the handler that was installed before it. Captures nest.
class LogCapture {
public:
    struct Entry {
        QtMsgType type;
        QString category;
        QString message;
    };

    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture &) = delete;
    LogCapture &operator=(const LogCapture &) = delete;

    [[nodiscard]] QList<Entry> entries() const;
    [[nodiscard]] QList<Entry> entries(const QString &category) const;
    // Number of messages that contain `needle` (in the given category when one is named).
    [[nodiscard]] int count(const QString &needle, const QString &category = {}) const;
    [[nodiscard]] bool contains(const QString &needle, const QString &category = {}) const;
    // Every message joined by newlines, for scanning a whole log for secrets.
    [[nodiscard]] QString allText() const;
    void clear();

private:
    static void handler(QtMsgType type, const QMessageLogContext &context, const QString &message);

    mutable QMutex m_mutex;
    QList<Entry> m_entries;
    QtMessageHandler m_previous = nullptr;
    LogCapture *m_outer = nullptr;
};

} // namespace lexo::test
