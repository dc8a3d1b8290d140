/*
 * Passes the parent on to LoginModelKeeper, which runs the presentation.
 */
#include "LexoFeatures/Accounts/OTPLoginPresenter.h"

namespace lexo {

OTPLoginPresenter::OTPLoginPresenter(QObject *parent)
    : LoginModelKeeper(parent)
{
}

} // namespace lexo
