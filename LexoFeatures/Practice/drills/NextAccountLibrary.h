#pragma once

#include <QObject>

namespace lexo {

class LibraryStore;
class LibraryViewModel;

// A drill reset by a sign-out waits here for the library to hold the next account's groups, which
// the launch tasks load once that account's session is there: `loaded` then tells the drill's screen,
// if one shows, to open the drill again. The library empties before the drills reset; a load that
// landed in between counts too, while a drill reset on its own (the library never emptied) waits for
// the library's next load.
class NextAccountLibrary final : public QObject {
    Q_OBJECT

public:
    explicit NextAccountLibrary(LibraryViewModel &library, QObject *parent = nullptr);

    // The drill let go of the old account's groups and words.
    void await();

Q_SIGNALS:
    void loaded();

private:
    void groupsLoadedChanged();

    LibraryStore &m_library;
    // The library emptied (a sign-out) and its groups were not yet handed on.
    bool m_emptied = false;
    bool m_waiting = false;
};

} // namespace lexo
