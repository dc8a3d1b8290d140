#include "LexoFeatures/Shell/AppScreen.h"

#include <QJSEngine>

namespace lexo {

namespace {

// The page reads the inputs, the root keeps them: QML never takes an object of them over.
AppScreen::Inputs appScreenKeptByTheRoot(AppScreen::Inputs inputs)
{
    for (const QVariant &value : std::as_const(inputs.properties)) {
        if (QObject *object = value.value<QObject *>())
            QJSEngine::setObjectOwnership(object, QJSEngine::CppOwnership);
    }
    return inputs;
}

} // namespace

AppScreen::AppScreen(AppSidebar section, const QString &page, MakeInputs makeInputs, QObject *parent)
    : QObject(parent)
    , m_section(section)
    , m_page(QUrl(QStringLiteral("qrc:/Lexo/Features/")).resolved(QUrl(page)))
    , m_inputs([make = std::move(makeInputs)] { return std::make_unique<Inputs>(appScreenKeptByTheRoot(make())); })
{
}

AppScreen::AppScreen(AppSidebar section, const QString &page, Lazy<QObject>::Make makeViewModel, QObject *parent)
    : AppScreen(
        section, page,
        [make = std::move(makeViewModel)] {
            Inputs inputs;
            std::unique_ptr<QObject> viewModel = make();
            inputs.properties.insert(QStringLiteral("viewModel"), QVariant::fromValue(viewModel.get()));
            inputs.owned.push_back(std::move(viewModel));
            return inputs;
        },
        parent)
{
}

AppScreen::~AppScreen() = default;

QObject *AppScreen::input(const QString &name) const
{
    return m_inputs.get().properties.value(name).value<QObject *>();
}

QObject *AppScreen::builtViewModel() const
{
    const Inputs *inputs = m_inputs.ifBuilt();
    return inputs ? inputs->properties.value(QStringLiteral("viewModel")).value<QObject *>() : nullptr;
}

SignOutResetting *AppScreen::builtSignOutPart() const
{
    const Inputs *inputs = m_inputs.ifBuilt();
    return inputs ? inputs->signOutPart : nullptr;
}

} // namespace lexo
