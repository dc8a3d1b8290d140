#pragma once

#include "LexoServices/capture/MobileCaptureItem.h"
#include "LexoServices/capture/MobileCaptureResponse.h"

#include <QCoro/QCoroTask>

namespace lexo {

// Saves one captured translation into a library group. Throws the API client's errors.
class MobileCapturing {
public:
    virtual ~MobileCapturing() = default;

    // The server's answer as it came; an answer without saved items is the caller's to judge.
    virtual QCoro::Task<MobileCaptureResponse> upload(MobileCaptureItem item, QString targetGroupId) = 0;
};

} // namespace lexo
