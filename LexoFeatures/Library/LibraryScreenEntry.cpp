/*
 * Hands the library page its inputs as a map of properties: the model and the tag sheets it only
 * refers to, and the sharing object it creates and owns.
 */
#include "LexoFeatures/Library/LibraryScreenEntry.h"

#include "LexoFeatures/Library/LibraryShares.h"
#include "LexoFeatures/Library/LibraryViewModel.h"
#include "LexoFeatures/WordDetail/TagSystemsSheets.h"

namespace lexo {

LibraryScreenEntry::LibraryScreenEntry(const Needs &needs, QObject *parent)
    : QObject(parent)
    , m_library(needs.library)
    , m_tagSheets(needs.tagSheets)
    , m_region(rawValue(needs.region))
    , m_sharing(std::make_unique<LibraryShares>(needs.library, needs.libraryApi, &needs.libraryToasts))
{
}

// Defined here, where LibraryShares is a complete type: the header only declares it, and
// unique_ptr needs the full type to delete it.
LibraryScreenEntry::~LibraryScreenEntry() = default;

QVariantMap LibraryScreenEntry::pageInputs() const
{
    return { { QStringLiteral("viewModel"), QVariant::fromValue<QObject *>(&m_library) },
        { QStringLiteral("sharing"), QVariant::fromValue<QObject *>(m_sharing.get()) },
        { QStringLiteral("tagSheets"), QVariant::fromValue<QObject *>(&m_tagSheets) },
        { QStringLiteral("region"), m_region } };
}

} // namespace lexo
