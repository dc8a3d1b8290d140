#include "LexoFeatures/Library/LibraryScreenEntry.h"

#include "LexoFeatures/Library/LibraryShares.h"
#include "LexoFeatures/Library/LibraryViewModel.h"
#include "LexoFeatures/ScreenServices.h"
#include "LexoFeatures/WordDetail/TagSystemsSheets.h"
#include "LexoServices/config/LexoConfig.h"

namespace lexo {

LibraryScreenEntry::LibraryScreenEntry(const ScreenServices &services, QObject *parent)
    : QObject(parent)
    , m_library(services.library)
    , m_tagSheets(services.tagSheets)
    , m_region(rawValue(services.config.region()))
    , m_sharing(std::make_unique<LibraryShares>(services.library, services.libraryApi, &services.libraryToasts))
{
}

LibraryScreenEntry::~LibraryScreenEntry() = default;

QVariantMap LibraryScreenEntry::pageInputs() const
{
    return { { QStringLiteral("viewModel"), QVariant::fromValue<QObject *>(&m_library) },
        { QStringLiteral("sharing"), QVariant::fromValue<QObject *>(m_sharing.get()) },
        { QStringLiteral("tagSheets"), QVariant::fromValue<QObject *>(&m_tagSheets) },
        { QStringLiteral("region"), m_region } };
}

} // namespace lexo
