#pragma once

#include <QLibrary>
#include <QString>
#include <QStringList>

#include <mutex>

namespace lexo {

// A library of devices (devices/: LexoSound, LexoKeychain) loaded the first time one of its devices
// is needed, so that starting the application maps neither it nor the system libraries it links.
// The file is looked for in each folder in turn and loaded with every symbol resolved at once: a
// library left from another build fails here, not at its first call. A library that cannot be loaded
// is logged once and not tried again; its devices then report themselves unavailable. Once loaded it
// stays loaded: objects it made may outlive this.
class DeviceLibrary {
public:
    DeviceLibrary(QString fileName, QStringList folders);
    DeviceLibrary(const DeviceLibrary &) = delete;
    DeviceLibrary &operator=(const DeviceLibrary &) = delete;

    // The folders of a built or installed application: the executable's own, then lib/lexo beside
    // its bin folder.
    [[nodiscard]] static QStringList applicationFolders();

    // The table of makers the library's entry point `Devices::entry` hands out (a struct whose first
    // member is its `int version`), loaded at the first call; nullptr when the library cannot be
    // loaded or was built with another version of the table (errorString() says why).
    template <typename Devices> [[nodiscard]] const Devices *devices()
    {
        return static_cast<const Devices *>(table(Devices::entry, Devices::currentVersion));
    }
    [[nodiscard]] QString errorString() const;
    [[nodiscard]] QString fileName() const { return m_fileName; }

private:
    using Entry = const void *(*)();
    const void *table(const char *entry, int version);
    const void *load(const char *entry, int version);

    QString m_fileName;
    QStringList m_folders;
    mutable std::mutex m_mutex;
    bool m_tried = false;
    const void *m_table = nullptr;
    QString m_error;
    QLibrary m_library;
};

} // namespace lexo
