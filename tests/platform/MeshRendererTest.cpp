// The renderer list the 3D drawing reads: figures are shown and hidden all the time, and the list
// must stay exactly the enabled renderers on active objects, in the order they were enabled.
#include <algorithm>
#include <vector>

#include "EngineFixture.h"
#include "platform/GameObject.h"
#include "platform/MeshRenderer.h"

using namespace engine;

namespace {

class MeshRendererList : public testing_support::EngineTest {};

TEST_F(MeshRendererList, HoldsTheEnabledInEnableOrderThroughShowsHidesAndDestroys) {
    std::vector<MeshRenderer*> r;
    for (int i = 0; i < 8; ++i) r.push_back(GameObject::Create("m")->AddComponent<MeshRenderer>());
    EXPECT_EQ(MeshRenderer::All(), r);
    r[1]->gameObject()->SetActive(false);
    r[3]->set_enabled(false);
    GameObject::DestroyImmediate(r[5]->gameObject());
    EXPECT_EQ(MeshRenderer::All(), (std::vector<MeshRenderer*>{r[0], r[2], r[4], r[6], r[7]}));
    r[3]->set_enabled(true);  // enabled again: now the last
    EXPECT_EQ(MeshRenderer::All(), (std::vector<MeshRenderer*>{r[0], r[2], r[4], r[6], r[7], r[3]}));
    // Many hides and shows between reads (a headless game never reads the list) keep it small.
    const size_t capacity = std::max<size_t>(MeshRenderer::All().capacity(), 64);
    for (size_t k = 0; k < 4 * capacity; ++k) {
        r[0]->gameObject()->SetActive(false);
        r[0]->gameObject()->SetActive(true);
    }
    EXPECT_EQ(MeshRenderer::All(), (std::vector<MeshRenderer*>{r[2], r[4], r[6], r[7], r[3], r[0]}));
    EXPECT_LE(MeshRenderer::All().capacity(), capacity) << "the holes were not closed";
    Engine::ResetWorld();
    EXPECT_TRUE(MeshRenderer::All().empty());
}

}  // namespace
