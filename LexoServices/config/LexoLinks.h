#pragma once

#include <QString>
#include <QUrl>

namespace lexo {

class LexoConfig;

// The links and texts the screens show about the product itself. The values depend only on the
// configuration's web base URL, region and deployment keys.
class LexoLinks {
public:
    // The China deployment's generative-AI model filing.
    struct AiModelFiling {
        QString modelName;
        QString filingNumber;
        QUrl registryURL;
    };

    explicit LexoLinks(const LexoConfig &config);

    [[nodiscard]] QUrl termsURL() const;
    [[nodiscard]] QUrl privacyURL() const;
    [[nodiscard]] QUrl appStoreURL() const;
    [[nodiscard]] QString shareText() const;
    [[nodiscard]] QUrl icpFilingURL() const;
    [[nodiscard]] AiModelFiling aiModelFiling() const;
    [[nodiscard]] QString aiDataDisclosure() const;
    // The mailbox where a user undoes an account deletion within its grace period.
    [[nodiscard]] QString supportEmail() const;

private:
    const LexoConfig &m_config;
};

} // namespace lexo
