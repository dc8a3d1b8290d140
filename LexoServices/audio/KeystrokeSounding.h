#pragma once

namespace lexo {

// The typing drill's feedback sounds: a click per accepted keystroke, a low tone for a wrong key.
class KeystrokeSounding {
public:
    virtual ~KeystrokeSounding() = default;

    virtual void playClick() = 0;
    virtual void playError() = 0;
};

} // namespace lexo
