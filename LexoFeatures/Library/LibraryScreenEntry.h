#pragma once

#include "LexoServices/config/LexoRegion.h"

#include <QObject>
#include <QVariantMap>

#include <memory>

namespace lexo {

class FeedbackCenter;
class LibraryApiClienting;
class LibraryShares;
class LibraryViewModel;
class TagSystemsSheets;

// The library screen's entry: its page over the application-wide library model, with the sharing
// sheets' role over that model (built with the screen) and the tag sheets.
class LibraryScreenEntry final : public QObject {
    Q_OBJECT

public:
    static constexpr const char *page = "Library/LibraryPage.qml";

    // The references outlive the entry.
    struct Needs {
        // The application-wide library model and the library screen's toasts.
        LibraryViewModel &library;
        FeedbackCenter &libraryToasts;
        LibraryApiClienting &libraryApi;
        TagSystemsSheets &tagSheets;
        // The edition, which the page tells its sharing sheets.
        LexoRegion region;
    };

    explicit LibraryScreenEntry(const Needs &needs, QObject *parent = nullptr);
    ~LibraryScreenEntry() override;

    // The page's required properties: `viewModel`, `sharing`, `tagSheets` and the edition's `region`.
    [[nodiscard]] QVariantMap pageInputs() const;

private:
    LibraryViewModel &m_library;
    TagSystemsSheets &m_tagSheets;
    QString m_region;
    std::unique_ptr<LibraryShares> m_sharing;
};

} // namespace lexo
