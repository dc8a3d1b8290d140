#pragma once

#include <QStringList>
#include <QUrl>

namespace lexo {

class AppRouter;
class LibraryLaunching;

// Opens the URLs the app is handed: a share link becomes the library's pending share and selects
// the library; every other URL, and any URL before the library exists, changes nothing.
class ShareLinkOpener final {
public:
    explicit ShareLinkOpener(AppRouter &router)
        : m_router(router)
    {
    }

    void setLibrary(LibraryLaunching *library) { m_library = library; }
    void open(const QUrl &url) const;
    // Arguments of a launch (this one's or a later one's): every one that parses as a URL.
    void openArguments(const QStringList &arguments) const;

private:
    AppRouter &m_router;
    LibraryLaunching *m_library = nullptr;
};

} // namespace lexo
