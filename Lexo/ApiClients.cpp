/*
 * Builds the backend clients in dependency order and cancels their traffic together. The
 * constructor goes from the sign-in code client through the identity callback to the main client
 * and its preview, while the warm-up client waits for its first use. A cancelled flag joins the
 * two phases, so a client built late starts out cancelled.
 */
#include "Lexo/ApiClients.h"

#include "LexoServices/api/HttpSession.h"
#include "LexoServices/capture/CachingPreviewService.h"
#include "LexoServices/capture/PreviewStreamService.h"
#include "LexoServices/china/CnOtpClient.h"

namespace lexo {

ApiClients::ApiClients(Parts parts, const BuildIdentity &buildIdentity)
    : m_parts(std::move(parts))
    , m_warmUp([this] {
        auto client = std::make_unique<ApiClient>(
            m_parts.baseURL, *m_headerInjector, ApiClient::makeSession(m_parts.connectivity));
        // Built after the clients were cancelled: it is cancelled as it is made.
        if (m_cancelled)
            client->cancelInFlight();
        return client;
    })
{
    if (m_parts.edition == LexoRegion::cn) {
        m_cnOtp = std::make_unique<CnOtpClient>(m_parts.baseURL, ApiClient::makeShortSession(m_parts.connectivity));
    }
    // The callback has to run before the main client is made, which dereferences the injector; the
    // warm-up factory reads the same pointer when it runs.
    m_headerInjector = &buildIdentity(m_cnOtp.get());
    m_main = std::make_unique<ApiClient>(
        m_parts.baseURL, *m_headerInjector, ApiClient::makeShortSession(m_parts.connectivity), m_parts.aiRequestGate);
    m_previewStream = std::make_unique<PreviewStreamService>(*m_main);
    if (m_parts.detailCache) {
        m_cachingPreview = std::make_unique<CachingPreviewService>(*m_previewStream, *m_parts.detailCache, *m_main);
        m_preview = m_cachingPreview.get();
    } else {
        m_preview = m_previewStream.get();
    }
}

ApiClients::~ApiClients() = default;

SignOutResetting *ApiClients::storedDetails() const
{
    return m_cachingPreview.get();
}

void ApiClients::cancelInFlight()
{
    m_cancelled = true;
    m_main->cancelInFlight();
    // `ifBuilt` keeps this from building a client only to cancel it.
    if (ApiClient *warmUp = m_warmUp.ifBuilt())
        warmUp->cancelInFlight();
    if (m_cnOtp)
        m_cnOtp->session()->cancelAll();
}

} // namespace lexo
