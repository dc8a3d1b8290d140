#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <optional>

namespace lexo {

// A file of ours that can no longer be used (damaged, not ours, too large) is kept, not deleted or
// overwritten: it is renamed "<name>.corrupt-<UTC yyyyMMddTHHmmss>" ("-2", "-3"… after it when that
// name is taken), and whoever owns it starts again beside it.
namespace UnusableFile {

// Renames the file at `path` as above, with the time `now`. Each of `companions` (suffixes such as
// "-wal") that exists beside it goes with it, as "<new name><suffix>", or is deleted when it cannot
// be moved. The new path; none when the file itself could not be renamed (nothing is changed then).
[[nodiscard]] std::optional<QString> moveAside(
    const QString &path, const QDateTime &now, const QStringList &companions = {});

} // namespace UnusableFile

} // namespace lexo
