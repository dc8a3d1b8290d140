#pragma once

#include <QElapsedTimer>
#include <QLoggingCategory>
#include <QString>
#include <QStringView>

#include <initializer_list>
#include <type_traits>

namespace lexo {

// One argument of a log line, turned into text once. Whether it shows in the log is decided by its
// placeholder in the pattern, not here.
class LogArg {
public:
    LogArg(const QString &text)
        : m_text(text)
    {
    }
    LogArg(QStringView text)
        : m_text(text.toString())
    {
    }
    LogArg(const char *utf8)
        : m_text(QString::fromUtf8(utf8))
    {
    }
    template <typename T>
    requires std::is_arithmetic_v<T> LogArg(T number)
        : m_text(QString::number(number))
    {
    }

    [[nodiscard]] const QString &text() const { return m_text; }

private:
    QString m_text;
};

// The application's log: one Qt logging category per area ("lexo.app", "lexo.network", "lexo.sync",
// "lexo.auth", "lexo.persistence") and "lexo.perf" for signpost intervals.
//
// Messages are written with os_log-style patterns whose placeholders carry a privacy mark:
// "%{public}s" shows its argument, "%{private}s" and an unmarked "%s" or "%@" show "<private>"
// unless private values are revealed (the debug switch: environment LEXO_LOG_PRIVATE=1, or
// setRevealPrivate). Numbers ("%d", "%ld", "%f", ...) are public unless marked private.
namespace LexoLog {

[[nodiscard]] const QLoggingCategory &app();
[[nodiscard]] const QLoggingCategory &network();
[[nodiscard]] const QLoggingCategory &sync();
[[nodiscard]] const QLoggingCategory &auth();
[[nodiscard]] const QLoggingCategory &persistence();
[[nodiscard]] const QLoggingCategory &perf();

// The platform levels: notice is the unified log's default level.
enum class Level { debug, info, notice, warning, error };

inline constexpr QStringView redacted = u"<private>";

[[nodiscard]] QString format(QStringView pattern, std::initializer_list<LogArg> args, bool revealPrivate);
void write(const QLoggingCategory &category, Level level, QStringView pattern, std::initializer_list<LogArg> args = {});

inline void debug(const QLoggingCategory &c, QStringView pattern, std::initializer_list<LogArg> args = {})
{
    write(c, Level::debug, pattern, args);
}
inline void info(const QLoggingCategory &c, QStringView pattern, std::initializer_list<LogArg> args = {})
{
    write(c, Level::info, pattern, args);
}
inline void notice(const QLoggingCategory &c, QStringView pattern, std::initializer_list<LogArg> args = {})
{
    write(c, Level::notice, pattern, args);
}
inline void warning(const QLoggingCategory &c, QStringView pattern, std::initializer_list<LogArg> args = {})
{
    write(c, Level::warning, pattern, args);
}
inline void error(const QLoggingCategory &c, QStringView pattern, std::initializer_list<LogArg> args = {})
{
    write(c, Level::error, pattern, args);
}

void setRevealPrivate(bool reveal);
[[nodiscard]] bool revealsPrivate();

} // namespace LexoLog

// A signpost interval on "lexo.perf": a debug line "signpost begin · <name> · id=<n>" when made and
// "signpost end · <name> · id=<n> · elapsed=<ms> ms" exactly once, at end() or destruction.
// Nothing is written while the category's debug level is off.
class SignpostInterval {
public:
    explicit SignpostInterval(const char *name);
    ~SignpostInterval();
    SignpostInterval(const SignpostInterval &) = delete;
    SignpostInterval &operator=(const SignpostInterval &) = delete;

    void end();

private:
    const char *m_name;
    quint64 m_id = 0;
    QElapsedTimer m_timer;
    bool m_open = false;
};

} // namespace lexo
