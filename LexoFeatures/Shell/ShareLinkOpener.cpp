/*
 * Parses a URL for a share code and, if it finds one, passes it to the library and brings that
 * section forward.
 */
#include "LexoFeatures/Shell/ShareLinkOpener.h"

#include "LexoFeatures/Library/LibraryLaunching.h"
#include "LexoFeatures/Shell/AppRouter.h"
#include "LexoServices/library/ShareCodeParser.h"

namespace lexo {

void ShareLinkOpener::open(const QUrl &url) const
{
    const std::optional<QString> code = ShareCodeParser::parse(url.toString(QUrl::FullyEncoded));
    if (!code || !m_library)
        return;
    m_library->setPendingShareSlug(*code);
    m_router.setSelectedSidebar(AppSidebar::library);
}

void ShareLinkOpener::openArguments(const QStringList &arguments) const
{
    for (const QString &argument : arguments) {
        // A bare word such as "open" is a valid relative URL, so the scheme test is what drops it.
        const QUrl url(argument, QUrl::StrictMode);
        if (url.isValid() && !url.scheme().isEmpty())
            open(url);
    }
}

} // namespace lexo
