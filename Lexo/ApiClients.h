#pragma once

#include "LexoServices/api/ApiClient.h"
#include "LexoServices/config/LexoRegion.h"
#include "domain/core/Lazy.h"

#include <QUrl>

#include <functional>
#include <memory>

namespace lexo {

class AuthHeaderInjecting;
class CachingPreviewService;
class CnOtpClient;
class ConnectivityWatching;
class DetailCaching;
class PreviewStreamService;
class PreviewStreaming;
class SignOutResetting;

// The application's clients of the backend, each on an HTTP session of its own: the main client
// (short timeouts, the AI request gate, the identity's headers) with the word-detail preview over
// it, the practice warm-up client (long timeouts, no gate; built the first time it is asked for) and,
// in the China edition only, the sign-in code client (no identity headers, no retries), which the
// edition's identity is built over before anything signs a request.
class ApiClients {
public:
    struct Parts {
        LexoRegion edition = LexoRegion::intl;
        QUrl baseURL;
        // Requests made while offline wait for the network; none: they go at once.
        ConnectivityWatching *connectivity = nullptr;
        // Run before each stream and upload of the main client; throws to refuse.
        ApiClient::Gate aiRequestGate;
        // The stored word details the preview answers from first; none: every detail is fetched.
        DetailCaching *detailCache = nullptr;
    };
    // Builds the edition's identity over the sign-in code client (null outside China) and gives the
    // header injector that signs the main and warm-up clients' requests; it outlives the clients.
    using BuildIdentity = std::function<AuthHeaderInjecting &(CnOtpClient *cnOtp)>;

    ApiClients(Parts parts, const BuildIdentity &buildIdentity);
    ~ApiClients();
    ApiClients(const ApiClients &) = delete;
    ApiClients &operator=(const ApiClients &) = delete;

    [[nodiscard]] ApiClient &main() const { return *m_main; }
    [[nodiscard]] ApiClient &warmUp() const { return m_warmUp.get(); }
    [[nodiscard]] CnOtpClient *cnOtp() const { return m_cnOtp.get(); }
    // Word details: the stored ones first when there is a cache, else straight from the server.
    [[nodiscard]] PreviewStreaming &preview() const { return *m_preview; }
    // The stored details in the sign-out clean-up's role; null without a cache.
    [[nodiscard]] SignOutResetting *storedDetails() const;

    // Ends every request, stream and retry wait of every client still in flight as cancelled, at
    // once, and every later one the same way: for the owner before it destroys the clients' callers.
    void cancelInFlight();

private:
    Parts m_parts;
    std::unique_ptr<CnOtpClient> m_cnOtp;
    AuthHeaderInjecting *m_headerInjector = nullptr;
    std::unique_ptr<ApiClient> m_main;
    std::unique_ptr<PreviewStreamService> m_previewStream;
    std::unique_ptr<CachingPreviewService> m_cachingPreview;
    PreviewStreaming *m_preview = nullptr;
    bool m_cancelled = false;
    Lazy<ApiClient> m_warmUp;
};

} // namespace lexo
