#pragma once

#include <QMap>
#include <QString>

#include <exception>
#include <optional>

namespace lexo {

class LexoError;

// The crash, error and breadcrumb reporter as the services see it.
class CrashReporter {
public:
    enum class Level { debug, info, warning, error, fatal };

    virtual ~CrashReporter() = default;

    // An empty map attaches no data.
    virtual void addBreadcrumb(
        const QString &category, const QString &message, Level level, const QMap<QString, QString> &data = {})
        = 0;
    // Reports the error with its code as a tag and its diagnostics as extras; never fails.
    virtual void capture(const LexoError &error, const std::optional<QString> &hint = std::nullopt) = 0;
};

// A failure that is logged and not shown: its description, for the log line; one of ours is also
// reported, with the operation's hint.
[[nodiscard]] QString reportedFailure(
    const std::exception_ptr &failure, CrashReporter &reporter, const std::optional<QString> &hint = std::nullopt);

} // namespace lexo
