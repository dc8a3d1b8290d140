#include "LexoFeatures/Shell/AppScreen.h"

#include <QJSEngine>

namespace lexo {

namespace {

// The page reads the inputs, the root keeps them: QML never takes an object of them over. What only
// this screen uses goes with the screen.
AppScreen::Inputs appScreenKeptByTheRoot(AppScreen::Inputs inputs, QObject *screen)
{
    for (const QVariant &value : std::as_const(inputs.properties)) {
        if (QObject *object = value.value<QObject *>())
            QJSEngine::setObjectOwnership(object, QJSEngine::CppOwnership);
    }
    for (std::unique_ptr<QObject> &owned : inputs.owned)
        owned.release()->setParent(screen);
    inputs.owned.clear();
    return inputs;
}

} // namespace

AppScreen::AppScreen(AppSidebar section, const QString &page, MakeInputs makeInputs, QObject *parent)
    : QObject(parent)
    , m_section(section)
    , m_page(QUrl(QStringLiteral("qrc:/Lexo/Features/")).resolved(QUrl(page)))
    , m_inputs([this, make = std::move(makeInputs)] {
        return std::make_unique<Inputs>(appScreenKeptByTheRoot(make(), this));
    })
{
}

AppScreen::~AppScreen() = default;

QObject *AppScreen::input(const QString &name) const
{
    return m_inputs.get().properties.value(name).value<QObject *>();
}

SignOutResetting *AppScreen::builtSignOutPart() const
{
    const Inputs *inputs = m_inputs.ifBuilt();
    return inputs ? inputs->signOutPart : nullptr;
}

} // namespace lexo
