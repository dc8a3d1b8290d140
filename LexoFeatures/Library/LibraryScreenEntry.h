#pragma once

#include <QObject>
#include <QVariantMap>

#include <memory>

namespace lexo {

class LibraryShares;
class LibraryViewModel;
class TagSystemsSheets;
struct ScreenServices;

// The library screen's entry: its page over the application-wide library model, with the sharing
// sheets' role over that model (built with the screen) and the tag sheets.
class LibraryScreenEntry final : public QObject {
    Q_OBJECT

public:
    static constexpr const char *page = "Library/LibraryPage.qml";

    explicit LibraryScreenEntry(const ScreenServices &services, QObject *parent = nullptr);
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
