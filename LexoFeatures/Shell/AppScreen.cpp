#include "LexoFeatures/Shell/AppScreen.h"

namespace lexo {

AppScreen::AppScreen(AppSidebar section, const QString &page, Lazy<QObject>::Make makeViewModel, QObject *parent)
    : QObject(parent)
    , m_section(section)
    , m_page(QUrl(QStringLiteral("qrc:/Lexo/Features/")).resolved(QUrl(page)))
    , m_viewModel(std::move(makeViewModel))
{
}

AppScreen::~AppScreen() = default;

} // namespace lexo
