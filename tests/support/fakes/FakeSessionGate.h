#pragma once

#include "LexoServices/identity/SessionOnDemand.h"

namespace lexo::test {

// A session that may be missing: the test says whether there is one; asks for it are counted.
class FakeSessionGate final : public SessionOnDemand {
public:
    explicit FakeSessionGate(bool present = false)
        : session(present)
    {
    }

    bool session;
    int needs = 0;

    [[nodiscard]] bool hasSession() const override { return session; }
    void sessionNeeded() override { ++needs; }
};

} // namespace lexo::test
