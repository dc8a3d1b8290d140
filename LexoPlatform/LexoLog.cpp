/*
 * Turns os_log-style patterns and their arguments into Qt log messages, hiding private values, and
 * times intervals on the perf category. Each line goes through LexoLog::write, which drops it if
 * its category is off and otherwise has format fill the pattern according to the process-wide
 * reveal switch. SignpostInterval writes its begin and end lines by the same path.
 */
#include "LexoLog.h"

#include <QtGlobal>

#include <atomic>

Q_LOGGING_CATEGORY(lexoApp, "lexo.app")
Q_LOGGING_CATEGORY(lexoNetwork, "lexo.network")
Q_LOGGING_CATEGORY(lexoSync, "lexo.sync")
Q_LOGGING_CATEGORY(lexoAuth, "lexo.auth")
Q_LOGGING_CATEGORY(lexoPersistence, "lexo.persistence")
Q_LOGGING_CATEGORY(lexoPerf, "lexo.perf")

namespace lexo {

namespace {

std::atomic<int> &revealState()
{
    // -1: not decided yet; read from the environment on first use.
    static std::atomic<int> state { -1 };
    return state;
}

// Characters that may stand between '%' and the conversion letter: in "%.3f" the '.' and '3' are
// skipped and 'f' is the conversion. Arguments are already text, so widths and precisions do not
// alter them.
bool isLengthOrFlag(QChar c)
{
    return c.isDigit() || c == u'.' || c == u'-' || c == u'+' || c == u' ' || c == u'#' || c == u'l' || c == u'h'
        || c == u'q' || c == u'j' || c == u'z' || c == u't';
}

// Qt has no notice level, so info and notice share one type and are switched on and off together.
QtMsgType messageType(LexoLog::Level level)
{
    switch (level) {
    case LexoLog::Level::debug:
        return QtDebugMsg;
    case LexoLog::Level::info:
    case LexoLog::Level::notice:
        return QtInfoMsg;
    case LexoLog::Level::warning:
        return QtWarningMsg;
    case LexoLog::Level::error:
        return QtCriticalMsg;
    }
    return QtInfoMsg;
}

} // namespace

const QLoggingCategory &LexoLog::app()
{
    return lexoApp();
}
const QLoggingCategory &LexoLog::network()
{
    return lexoNetwork();
}
const QLoggingCategory &LexoLog::sync()
{
    return lexoSync();
}
const QLoggingCategory &LexoLog::auth()
{
    return lexoAuth();
}
const QLoggingCategory &LexoLog::persistence()
{
    return lexoPersistence();
}
const QLoggingCategory &LexoLog::perf()
{
    return lexoPerf();
}

QString LexoLog::format(QStringView pattern, std::initializer_list<LogArg> args, bool revealPrivate)
{
    QString out;
    out.reserve(pattern.size() + 32);
    const LogArg *next = args.begin();
    qsizetype i = 0;
    while (i < pattern.size()) {
        const QChar c = pattern[i];
        // A '%' at the very end of the pattern is kept as plain text.
        if (c != u'%' || i + 1 >= pattern.size()) {
            out += c;
            ++i;
            continue;
        }
        if (pattern[i + 1] == u'%') {
            out += u'%';
            i += 2;
            continue;
        }
        qsizetype j = i + 1;
        QStringView mark;
        if (pattern[j] == u'{') {
            const qsizetype close = pattern.indexOf(u'}', j);
            if (close < 0) {
                out += pattern.mid(i);
                break;
            }
            mark = pattern.mid(j + 1, close - j - 1);
            j = close + 1;
        }
        while (j < pattern.size() && isLengthOrFlag(pattern[j]))
            ++j;
        // The pattern ended before a conversion letter, so the rest is copied as it stands and no
        // argument is used.
        if (j >= pattern.size()) {
            out += pattern.mid(i);
            break;
        }
        const QChar conversion = pattern[j];
        const bool isTextConversion = conversion == u's' || conversion == u'@';
        // An explicit mark wins; without one, 's' and '@' are private and other conversions
        // public.
        const bool isPublic = mark.startsWith(u"public") || (!mark.startsWith(u"private") && !isTextConversion);
        if (next == args.end())
            out += u"(missing)";
        else if (isPublic || revealPrivate)
            out += next->text();
        else
            out += redacted;
        // A redacted argument is used up too, which keeps later placeholders matched to their own
        // arguments. Surplus arguments are ignored.
        if (next != args.end())
            ++next;
        i = j + 1;
    }
    return out;
}

void LexoLog::write(
    const QLoggingCategory &category, Level level, QStringView pattern, std::initializer_list<LogArg> args)
{
    const QtMsgType type = messageType(level);
    // Checked before formatting, so a disabled line costs no pattern work.
    if (!category.isEnabled(type))
        return;
    const QMessageLogContext context(nullptr, 0, nullptr, category.categoryName());
    qt_message_output(type, context, format(pattern, args, revealsPrivate()));
}

void LexoLog::setRevealPrivate(bool reveal)
{
    revealState().store(reveal ? 1 : 0);
}

bool LexoLog::revealsPrivate()
{
    int state = revealState().load();
    if (state < 0) {
        state = qEnvironmentVariableIntValue("LEXO_LOG_PRIVATE") != 0 ? 1 : 0;
        int expected = -1;
        // Stores the environment's answer only if the state is still undecided; a setRevealPrivate
        // call that came in between wins, and the reload picks up its value.
        revealState().compare_exchange_strong(expected, state);
        state = revealState().load();
    }
    return state == 1;
}

namespace {
std::atomic<quint64> g_nextSignpostId { 1 };
}

SignpostInterval::SignpostInterval(const char *name)
    : m_name(name)
{
    // An interval made while debug is off stays closed, so its end writes nothing even if debug is
    // switched on meanwhile. The name is kept as a bare pointer and must outlive the interval.
    if (!LexoLog::perf().isDebugEnabled())
        return;
    m_id = g_nextSignpostId.fetch_add(1);
    m_open = true;
    m_timer.start();
    LexoLog::debug(LexoLog::perf(), u"signpost begin · %{public}s · id=%ld", { m_name, qint64(m_id) });
}

SignpostInterval::~SignpostInterval()
{
    end();
}

void SignpostInterval::end()
{
    if (!m_open)
        return;
    // Cleared first so that the destructor's call after an explicit end() does nothing.
    m_open = false;
    // Nanoseconds to milliseconds: 2500000 becomes 2.5.
    const double elapsedMs = double(m_timer.nsecsElapsed()) / 1e6;
    LexoLog::debug(
        LexoLog::perf(), u"signpost end · %{public}s · id=%ld · elapsed=%.3f ms", { m_name, qint64(m_id), elapsedMs });
}

} // namespace lexo
