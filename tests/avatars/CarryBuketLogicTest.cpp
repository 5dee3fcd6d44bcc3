/*
 * Checks the stack of buckets a carrier holds: loading, unloading and the return of buckets to
 * their pool. Reload and Unload change the count at once, while the pop-in and the flight away run
 * as tweens over the following engine frames. Tests therefore check the count straight after the
 * call and the scale, height and pool only after running Frames. The pool's free count tells which
 * buckets have really come back.
 */
#include "avatars/CarryBuketLogic.h"

#include "EngineFixture.h"
#include "data/GameSettings.h"
#include "platform/GameObject.h"
#include "platform/MeshRenderer.h"
#include "platform/ObjectPool.h"
#include "platform/Prefab.h"
#include "platform/Transform.h"
#include "platform/Tween.h"

using engine::GameObject;
using engine::Transform;

namespace {

class CarryBuketLogicTest : public testing_support::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        GameSettings s;
        s.restroomData.carryNum = 3;
        // With a height of 0.4, the three buckets stand at y = 0, 0.4 and 0.8 on the carrier.
        s.restroomData.bucketHeight = 0.4f;
        GameSettings::SetInstanceForTests(s);
        const engine::Prefab* bucket = engine::Prefabs::Register("Bucket", [](Transform* parent) {
            GameObject* go = GameObject::Create("Bucket", parent);
            go->AddComponent<engine::MeshRenderer>(engine::Primitive::Cylinder, glm::vec4(0.3f, 0.5f, 0.9f, 1));
            return go;
        });
        pool = engine::ObjectPools::Create("Game");
        engine::PoolTemplateSettings t;
        t.prefab = bucket;
        // Nothing is preloaded, so the free count starts at 0 and later shows just the buckets
        // that were returned.
        t.preloadAmount = 0;
        pool->AddTemplate(t);
        prefab = bucket;
        layer = GameObject::Create("Carrier")->transform();
    }
    void TearDown() override {
        GameSettings::ResetForTests();
        engine::Prefabs::Clear();
        EngineTest::TearDown();
    }

    // k must be below bucketNum(), as the index is not checked.
    Transform* Bucket(int k) const { return logic.buckets()[static_cast<size_t>(k)].get()->transform(); }

    CarryBuketLogic logic;
    engine::ObjectPool* pool = nullptr;
    const engine::Prefab* prefab = nullptr;
    Transform* layer = nullptr;
};

TEST_F(CarryBuketLogicTest, ReloadStacksBucketsThatPopInBottomFirst) {
    logic.Reload(layer);
    ASSERT_EQ(logic.bucketNum(), 3);  // at once, before any pop-in
    for (int k = 0; k < 3; ++k) {
        EXPECT_EQ(Bucket(k)->parent(), layer);
        EXPECT_NEAR(Bucket(k)->localPosition().y, 0.4f * static_cast<float>(k), 1e-6f);
        EXPECT_NEAR(Bucket(k)->localEulerAngles().y, 270.0f, 1e-3f);
        // The buckets are in place and counted already but have scale 0, so they cannot be seen
        // until their pop-in starts.
        EXPECT_EQ(Bucket(k)->localScale(), glm::vec3(0.0f));
    }
    // Pop-ins end at 0.25 s, 0.35 s and 0.45 s: check just before and just after each, in 10 ms frames.
    const float dt = 0.01f;
    int frame = 0;
    for (int k = 0; k < 3; ++k) {
        // The end is counted in 10 ms frames: 25, 35 and 45 for k = 0, 1 and 2. One frame of
        // margin on each side absorbs rounding in the summed time, and frame runs on across the
        // buckets, so the second is checked at frames 34 and 36.
        const int end = 25 + 10 * k;
        for (; frame < end - 1; ++frame) Frames(1, dt);
        EXPECT_TRUE(engine::Tweens::IsTweening(Bucket(k))) << k;
        for (; frame < end + 1; ++frame) Frames(1, dt);
        EXPECT_FALSE(engine::Tweens::IsTweening(Bucket(k))) << k;
        EXPECT_EQ(Bucket(k)->localScale(), glm::vec3(2.0f)) << k;
    }
}

TEST_F(CarryBuketLogicTest, UnloadTakesFromTheTopAndTheBucketsFlyBackToThePool) {
    logic.Reload(layer);
    Frames(50, 0.01f);
    // The pointer is taken before unloading, because the logic drops the bucket from its list at
    // once while the object is still flying.
    GameObject* top = logic.buckets()[2].get();

    logic.Unload(1);
    EXPECT_TRUE(engine::Log::Contains("卸载桶数：1"));
    ASSERT_EQ(logic.bucketNum(), 2);
    EXPECT_NEAR(Bucket(0)->localPosition().y, 0.0f, 1e-6f);
    EXPECT_NEAR(Bucket(1)->localPosition().y, 0.4f, 1e-6f);
    Frames(26, 0.01f);
    // The top bucket starts at 2 * 0.4 = 0.8 and rises by 1.5, so it ends at 2.3 and is then
    // switched off and handed back.
    EXPECT_NEAR(top->transform()->localPosition().y, 0.8f + 1.5f, 1e-4f);
    EXPECT_FALSE(top->activeSelf());
    EXPECT_EQ(pool->CountFree(prefab), 1);

    logic.Unload(5);  // more than carried: all of them
    EXPECT_TRUE(engine::Log::Contains("卸载桶数：5"));
    EXPECT_EQ(logic.bucketNum(), 0);
    Frames(40, 0.01f);
    // One bucket came back earlier and two more now, which makes all three.
    EXPECT_EQ(pool->CountFree(prefab), 3);

    // Reloading reuses the returned buckets, fresh: on the stack, scaled from 0.
    logic.Reload(layer);
    EXPECT_EQ(pool->CountFree(prefab), 0);
    // The former top bucket went back to the pool at 2.3, so Reload has to set the height again
    // instead of trusting what the pool returns.
    EXPECT_NEAR(Bucket(2)->localPosition().y, 0.8f, 1e-6f);
}

TEST_F(CarryBuketLogicTest, NothingToDoIsSilent) {
    logic.Reload(layer);
    // The capture is emptied after Reload, so whatever it holds at the end must come from the two
    // Unload calls.
    engine::Log::ClearCapture();
    for (int n : {0, -1}) logic.Unload(n);
    EXPECT_EQ(logic.bucketNum(), 3);
    EXPECT_TRUE(engine::Log::Captured().empty());

    GameSettings s = GameSettings::GetInstance();
    s.restroomData.carryNum = 0;
    GameSettings::SetInstanceForTests(s);
    // A new carrier is used because the first one already holds three buckets.
    CarryBuketLogic other;
    other.Reload(layer);
    EXPECT_EQ(other.bucketNum(), 0);
}

}  // namespace
