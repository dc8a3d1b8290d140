/*
 * Builds the product's links and texts from the configuration on every call. The legal pages hang
 * off the web base URL, while the store, filing and support values come from bundle keys, with an
 * empty URL or string when a key is missing. The region selects the store key and the data
 * disclosure text.
 */
#include "LexoLinks.h"

#include "LexoServices/config/LexoConfig.h"

namespace lexo {

namespace {

QUrl appendingPathComponent(const QUrl &base, const QString &component)
{
    QUrl url = base;
    // The path is read encoded and set in strict mode, so an escape such as %2F survives instead
    // of turning into a separator.
    QString path = base.path(QUrl::FullyEncoded);
    // Strips every final slash before one is added: "/app//" gives "/app/terms", and "/" gives
    // "/terms".
    while (path.endsWith(u'/'))
        path.chop(1);
    url.setPath(path + u'/' + component, QUrl::StrictMode);
    return url;
}

} // namespace

// Only a reference is kept, so the configuration must outlive this object.
LexoLinks::LexoLinks(const LexoConfig &config)
    : m_config(config)
{
}

QUrl LexoLinks::termsURL() const
{
    return appendingPathComponent(m_config.webBaseURL(), QStringLiteral("terms"));
}

QUrl LexoLinks::privacyURL() const
{
    return appendingPathComponent(m_config.webBaseURL(), QStringLiteral("privacy"));
}

QUrl LexoLinks::appStoreURL() const
{
    const auto key = m_config.region() == LexoRegion::cn ? QStringLiteral("LexoAppStoreURLCn")
                                                         : QStringLiteral("LexoAppStoreURLIntl");
    return QUrl(m_config.sources().bundleString(key).value_or(QString()), QUrl::StrictMode);
}

QString LexoLinks::supportEmail() const
{
    return m_config.sources().bundleString(QStringLiteral("LexoSupportEmail")).value_or(QString());
}

QString LexoLinks::shareText() const
{
    // Without a store address for the region, the text simply ends after its line break and colon.
    return QStringLiteral("我在用 Lexo 学英语（AI 自动给词卡解析 · 含词源、搭配、陷阱）\n推荐你也试试：")
        + appStoreURL().toString(QUrl::FullyEncoded);
}

QUrl LexoLinks::icpFilingURL() const
{
    return QUrl(
        m_config.sources().bundleString(QStringLiteral("LexoIcpFilingURL")).value_or(QString()), QUrl::StrictMode);
}

LexoLinks::AiModelFiling LexoLinks::aiModelFiling() const
{
    const ConfigSources &sources = m_config.sources();
    return {
        QStringLiteral("vovarudodidad"),
        sources.bundleString(QStringLiteral("LexoAiModelFilingNumber")).value_or(QString()),
        QUrl(
            sources.bundleString(QStringLiteral("LexoAiModelFilingRegistryURL")).value_or(QString()), QUrl::StrictMode),
    };
}

QString LexoLinks::aiDataDisclosure() const
{
    if (m_config.region() == LexoRegion::cn)
        return QStringLiteral("你输入的待翻译内容会发到 Lexo 境内后端 · 后端调用阿里云通义千问生成翻译 · 数据不出境");
    return QStringLiteral("你输入的待翻译内容会发到 Lexo 后端 · 后端调用 Google Gemini / 类似服务生成翻译");
}

} // namespace lexo
