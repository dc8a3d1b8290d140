/*
 * Hands the parent to the keeper, which does the work.
 */
#include "LexoFeatures/Accounts/CnLoginPresenter.h"

namespace lexo {

CnLoginPresenter::CnLoginPresenter(QObject *parent)
    : LoginModelKeeper(parent)
{
}

} // namespace lexo
