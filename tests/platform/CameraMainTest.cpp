// The main camera is looked up once and kept; every change that could make the lookup find another
// camera (one switched on or off, destroyed, renamed, a new one) must be seen on the very next ask.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "EngineFixture.h"
#include "platform/Camera.h"
#include "platform/GameObject.h"

using namespace engine;

namespace {

class CameraMain : public testing_support::EngineTest {
protected:
    static Camera* Make(const std::string& name, float depth = 0) {
        GameObject* go = GameObject::Create(name);
        auto* cam = go->AddComponent<Camera>();
        cam->depth = depth;
        cam->set_enabled(false);  // taken into the list again so the depth counts
        cam->set_enabled(true);
        return cam;
    }
};

TEST_F(CameraMain, TheKeptCameraFollowsEveryChangeThatPicksAnother) {
    Camera* low = Make("Low", -1);
    Camera* side = Make("Side", 0);
    Camera* named = nullptr;
    Camera* late = nullptr;
    const struct {
        const char* what;
        std::function<void()> change;
        std::function<Camera*()> want;
    } steps[] = {
        {"none named: the first by depth", [] {}, [&] { return low; }},
        {"asked again", [] {}, [&] { return low; }},
        {"the first switched off", [&] { low->set_enabled(false); }, [&] { return side; }},
        {"and back on", [&] { low->set_enabled(true); }, [&] { return low; }},
        {"one renamed to the main name", [&] { side->gameObject()->set_name("Main Camera"); },
         [&] { return side; }},
        {"its object switched off", [&] { side->gameObject()->SetActive(false); }, [&] { return low; }},
        {"its object back on", [&] { side->gameObject()->SetActive(true); }, [&] { return side; }},
        {"renamed away again", [&] { side->gameObject()->set_name("Side"); }, [&] { return low; }},
        {"a new one made with the main name", [&] { named = Make("Main Camera", 5); }, [&] { return named; }},
        {"the named one destroyed", [&] {
             GameObject::Destroy(named->gameObject());
             Frames(1);
         },
         [&] { return low; }},
        {"a later one made", [&] { late = Make("Late", -5); }, [&] { return late; }},
        {"every camera off", [&] {
             for (Camera* c : {low, side, late}) c->set_enabled(false);
         },
         [] { return static_cast<Camera*>(nullptr); }},
    };
    for (const auto& s : steps) {
        s.change();
        EXPECT_EQ(Camera::main(), s.want()) << s.what;
    }
}

}  // namespace
