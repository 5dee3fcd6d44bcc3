#pragma once
// The persistent listener object the sound manager creates at start. Sound here is not placed in
// space, so the object only marks where a listener would be; it survives scene loads.
#include "platform/Component.h"

class AudioListenerPro : public engine::Behaviour {
public:
    // The listener created last, while it lives.
    static AudioListenerPro* Instance();

    void Awake() override;
    void OnDestroy() override;

private:
    static AudioListenerPro* s_Instance;
};
