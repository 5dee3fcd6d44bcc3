/*
 * Checks easing curves against a table of values, Catmull-Rom paths by the points they must meet,
 * and tweens by running them through engine frames. A tween test starts one or more tweens,
 * advances the clock with Frames or ManualUpdate, and then compares the moved value and the
 * callback counts with what the elapsed time should give. The Tweening fixture supplies a fresh
 * object to move and a frame length that makes those times exact. Locals that tweens write to are
 * captured by address or reference, so they have to stay alive for as long as their tweens run.
 */
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "EngineFixture.h"
#include "platform/CatmullRom.h"
#include "platform/Ease.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/Time.h"
#include "platform/Tween.h"

using namespace engine;

namespace {

// ---------------------------------------------------------------- easing curves

struct EaseCase {
    Ease ease;
    float at[5];  // at t = 0.1, 0.25, 0.5, 0.75, 0.9, from the textbook formulas
};

// The out curves mirror the in curves: outBack at 0.25 is 1 - inBack(0.75) = 1 - 0.1825903 =
// 0.8174097. The inOutBack row is not simply inBack at half size: at 0.25 it is -0.0997, where
// half of inBack(0.5) would be -0.0438, so it needs its own stronger overshoot.
const EaseCase kEaseTable[] = {
    {Ease::linear, {0.1000000f, 0.2500000f, 0.5000000f, 0.7500000f, 0.9000000f}},
    {Ease::inQuad, {0.0100000f, 0.0625000f, 0.2500000f, 0.5625000f, 0.8100000f}},
    {Ease::outQuad, {0.1900000f, 0.4375000f, 0.7500000f, 0.9375000f, 0.9900000f}},
    {Ease::inOutQuad, {0.0200000f, 0.1250000f, 0.5000000f, 0.8750000f, 0.9800000f}},
    {Ease::inCubic, {0.0010000f, 0.0156250f, 0.1250000f, 0.4218750f, 0.7290000f}},
    {Ease::outCubic, {0.2710000f, 0.5781250f, 0.8750000f, 0.9843750f, 0.9990000f}},
    {Ease::inOutCubic, {0.0040000f, 0.0625000f, 0.5000000f, 0.9375000f, 0.9960000f}},
    {Ease::inBack, {-0.0143142f, -0.0641366f, -0.0876975f, 0.1825903f, 0.5911720f}},
    {Ease::outBack, {0.4088280f, 0.8174097f, 1.0876975f, 1.0641366f, 1.0143142f}},
    {Ease::inOutBack, {-0.0375186f, -0.0996818f, 0.5000000f, 1.0996818f, 1.0375186f}},
    {Ease::inBounce, {0.0118750f, 0.0273438f, 0.2343750f, 0.5273438f, 0.9243750f}},
    {Ease::outBounce, {0.0756250f, 0.4726562f, 0.7656250f, 0.9726562f, 0.9881250f}},
    {Ease::inOutBounce, {0.0300000f, 0.1171875f, 0.5000000f, 0.8828125f, 0.9700000f}},
};

TEST(Ease, MatchesTheStandardCurves) {
    // The order must match the columns of EaseCase::at, which are compared by index.
    const float ts[5] = {0.1f, 0.25f, 0.5f, 0.75f, 0.9f};
    for (const EaseCase& c : kEaseTable) {
        SCOPED_TRACE(EaseName(c.ease));
        // Both ends are compared exactly, without a tolerance, and times outside 0 to 1 give the
        // value of the nearer end.
        EXPECT_EQ(EaseValue(c.ease, 0.0f), 0.0f);
        EXPECT_EQ(EaseValue(c.ease, 1.0f), 1.0f);
        EXPECT_EQ(EaseValue(c.ease, -0.5f), 0.0f);
        EXPECT_EQ(EaseValue(c.ease, 2.0f), 1.0f);
        for (int i = 0; i < 5; ++i) EXPECT_NEAR(EaseValue(c.ease, ts[i]), c.at[i], 1e-5f) << "t = " << ts[i];
    }
}

// The lowest point of inBack lies near t = 0.42, so a scan in steps of 0.001 comes close enough to
// it for the tolerance. outBack peaks at the mirrored place, near 0.58.
TEST(Ease, BackCurvesOvershootByTenPercent) {
    float lowIn = 1, highOut = 0;
    for (int i = 0; i <= 1000; ++i) {
        const float t = static_cast<float>(i) / 1000.0f;
        lowIn = std::min(lowIn, EaseValue(Ease::inBack, t));
        highOut = std::max(highOut, EaseValue(Ease::outBack, t));
    }
    EXPECT_NEAR(lowIn, -0.1f, 1e-3f);
    EXPECT_NEAR(highOut, 1.1f, 1e-3f);
}

// ---------------------------------------------------------------- Catmull-Rom

TEST(CatmullRomPath, PassesThroughItsControlPoints) {
    const std::vector<glm::vec3> pts = {{0, 0, 0}, {2, 1.5f, 1}, {4, 0, -1}, {5, 2, 3}};
    CatmullRomPath path;
    path.Build(pts, 10);
    // Four points make three segments, and segment i starts at point i.
    ASSERT_EQ(path.segmentCount(), 3);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(path.PointOnSegment(i, 0.0f), pts[i]);
    EXPECT_EQ(path.PointOnSegment(2, 1.0f), pts[3]);
    EXPECT_EQ(path.PointAt(0.0f), pts.front());
    EXPECT_EQ(path.PointAt(1.0f), pts.back());
    EXPECT_EQ(path.PointAt(7.0f), pts.back()) << "fractions are clamped";

    // Walking the curve by length meets every inner point on the way.
    for (int i = 1; i < 3; ++i) {
        float best = 1e9f;
        // The straight lines between the points add up to about 10.5, so 2000 steps are a little
        // over 0.005 apart. Some sample therefore falls well within 0.01 of a point the curve
        // really passes through.
        for (int k = 0; k <= 2000; ++k) best = std::min(best, glm::length(path.PointAt(k / 2000.0f) - pts[i]));
        EXPECT_LT(best, 0.01f) << "point " << i;
    }
}

TEST(CatmullRomPath, MovesAtConstantSpeedAndHandlesDegenerateInput) {
    CatmullRomPath line;
    const std::vector<glm::vec3> two = {{0, 0, 0}, {4, 0, 0}};
    line.Build(two, 10);
    EXPECT_NEAR(line.length(), 4.0f, 1e-5f);
    EXPECT_NEAR(line.PointAt(0.25f).x, 1.0f, 1e-4f) << "two points make a straight line";

    CatmullRomPath empty;
    const std::vector<glm::vec3> one = {{1, 2, 3}};
    empty.Build(one, 10);
    // A single point makes no segment, so the path counts as empty, yet PointAt still answers with
    // that point.
    EXPECT_TRUE(empty.empty());
    EXPECT_EQ(empty.PointAt(0.5f), glm::vec3(1, 2, 3));

    CatmullRomPath still;  // all points equal: no length, no division by zero
    const std::vector<glm::vec3> same = {{1, 1, 1}, {1, 1, 1}, {1, 1, 1}};
    still.Build(same, 10);
    EXPECT_EQ(still.PointAt(0.5f), glm::vec3(1, 1, 1));
}

// ---------------------------------------------------------------- tweens

class Tweening : public testing_support::EngineTest {
protected:
    // Four frames make 0.5 s and eight make 1 s, so a test can name the very frame on which a
    // tween ends.
    static constexpr float kDt = 0.125f;  // exact in binary, so elapsed times add up exactly
    GameObject* go = nullptr;
    Transform* tr = nullptr;
    void SetUp() override {
        EngineTest::SetUp();
        go = GameObject::Create("tweened");
        tr = go->transform();
    }
};

// The end is compared with ==, so the last step has to land on the asked value itself and not on a
// rounded result of the curve. The cases share one transform but move different parts of it, so an
// earlier case cannot put a later one at its end beforehand.
TEST_F(Tweening, ReachesItsEndExactlyCallsEachStepAndCompletesOnce) {
    struct Case {
        std::string name;
        std::function<Tween(Transform*)> make;
        std::function<bool(Transform*)> atEnd;
    };
    float f = 0.1f;
    glm::quat q(1, 0, 0, 0);
    const glm::quat qEnd = QuatFromEuler({0, 90, 0});
    const std::vector<Case> cases = {
        {"float pointer", [&](Transform*) { return Tweens::To(&f, 0.3f, 0.5f).SetEase(Ease::outBack); },
         [&](Transform*) { return f == 0.3f; }},
        {"getter/setter quat", [&](Transform*) {
             return Tweens::To([&] { return q; }, [&](const glm::quat& v) { q = v; }, qEnd, 0.5f);
         },
         [&](Transform*) { return q == qEnd; }},
        {"world position",
         [](Transform* t) { return Tweens::Move(t, {1.1f, -2.3f, 7.7f}, 0.5f).SetEase(Ease::inOutBounce); },
         [](Transform* t) { return t->position() == glm::vec3(1.1f, -2.3f, 7.7f); }},
        {"local scale", [](Transform* t) { return Tweens::Scale(t, 0.8f, 0.5f).SetEase(Ease::outBack); },
         [](Transform* t) { return t->localScale() == glm::vec3(0.8f); }},
        {"local euler", [](Transform* t) { return Tweens::LocalRotate(t, glm::vec3(0, 180, 0), 0.5f); },
         [](Transform* t) { return t->localRotation() == glm::normalize(QuatFromEuler({0, 180, 0})); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int steps = 0, completions = 0;
        Tween tw = c.make(tr).OnUpdate([&] { ++steps; }).OnComplete([&] {
            ++completions;
            EXPECT_TRUE(c.atEnd(tr)) << "the end value is written before the completion";
        });
        EXPECT_TRUE(tw.IsActive());
        // Three frames are 0.375 s of 0.5 s; the fourth frame ends the tween.
        Frames(3, kDt);
        EXPECT_FALSE(c.atEnd(tr));
        EXPECT_EQ(completions, 0);
        Frames(1, kDt);
        EXPECT_TRUE(c.atEnd(tr));
        // The frame that ends the tween also calls OnUpdate, so four frames give four steps.
        EXPECT_EQ(steps, 4);
        EXPECT_EQ(completions, 1);
        EXPECT_FALSE(tw.IsActive());
        Frames(3, kDt);
        EXPECT_EQ(completions, 1);
        EXPECT_EQ(steps, 4);
    }
}

TEST_F(Tweening, DelayWaitsThenStartsFromTheValueAtThatMoment) {
    float v = 0;
    int steps = 0;
    // The returned handle is dropped, which does not stop the tween.
    Tweens::To(&v, 10.0f, 0.5f).SetEase(Ease::linear).SetDelay(0.25f).OnUpdate([&] { ++steps; });
    Frames(1, kDt);
    v = 2;  // changed during the delay: the tween must start from here
    // The second frame uses up the delay exactly and leaves no time for motion, so v keeps the 2
    // written from outside.
    Frames(1, kDt);
    EXPECT_EQ(v, 2.0f);
    Frames(1, kDt);
    // One frame is a quarter of the 0.5 s, so v has gone a quarter of the way from 2 to 10, which
    // is 4.
    EXPECT_FLOAT_EQ(v, 2.0f + 8.0f * 0.25f);
    Frames(3, kDt);
    EXPECT_EQ(v, 10.0f);

    // The part of a frame beyond the delay goes into the motion; From overrides the start at once.
    float w = 5;
    Tweens::To(&w, 1.0f, 1.0f).SetEase(Ease::linear).SetDelay(0.1f).From(0.0f);
    EXPECT_EQ(w, 0.0f);
    Frames(1, kDt);
    // The frame lasts 0.125 s and the delay takes 0.1 s of it, so 0.025 s of the one-second motion
    // is done.
    EXPECT_NEAR(w, 0.025f, 1e-6f);
}

TEST_F(Tweening, ZeroDurationEndsOnTheNextStep) {
    float v = 0;
    int done = 0;
    Tweens::To(&v, 4.0f, 0.0f).OnComplete([&] { ++done; });
    // Creating the tween writes nothing, even with no duration: the value and the completion both
    // wait for the next frame.
    EXPECT_EQ(v, 0.0f);
    Frames(1, kDt);
    EXPECT_EQ(v, 4.0f);
    EXPECT_EQ(done, 1);
}

TEST_F(Tweening, KillByTargetCountsAndOptionallyCompletes) {
    GameObject* other = GameObject::Create("other");
    int completions = 0;
    auto count = [&] { ++completions; };
    Tweens::Move(tr, {1, 0, 0}, 1.0f).OnComplete(count);
    Tweens::Scale(tr, 2.0f, 1.0f).OnComplete(count);
    Tweens::LocalRotate(tr, glm::vec3(0, 90, 0), 1.0f).OnComplete(count);
    Tween kept = Tweens::Move(other->transform(), {0, 0, 5}, 0.5f);
    Frames(1, kDt);
    const glm::vec3 where = tr->position();
    EXPECT_TRUE(Tweens::IsTweening(tr));

    EXPECT_EQ(Tweens::Kill(tr), 3);
    EXPECT_FALSE(Tweens::IsTweening(tr));
    EXPECT_EQ(Tweens::Kill(tr), 0);
    // Ten frames are 1.25 s, longer than the killed tweens would have needed, so a survivor would
    // show in the position or the count.
    Frames(10, kDt);
    EXPECT_EQ(tr->position(), where) << "killed tweens stop where they are";
    EXPECT_EQ(completions, 0) << "a plain kill calls nothing";
    EXPECT_FALSE(kept.IsActive());
    EXPECT_EQ(other->transform()->position(), glm::vec3(0, 0, 5)) << "the other target's tween ran on";

    Tweens::Scale(tr, 3.0f, 1.0f).SetDelay(0.5f).OnComplete(count);
    Tweens::Move(tr, {0, 4, 0}, 1.0f).OnComplete(count);
    // No frame has run since these two were started, so their end values can only come from the
    // kill itself.
    EXPECT_EQ(Tweens::Kill(tr, true), 2);
    EXPECT_EQ(completions, 2) << "completing kills deliver the completion, even within the delay";
    EXPECT_EQ(tr->localScale(), glm::vec3(3.0f));
    EXPECT_EQ(tr->position(), glm::vec3(0, 4, 0));
    EXPECT_EQ(Tweens::activeCount(), 0);
}

TEST_F(Tweening, KillFromInsideCallbacks) {
    // A step callback that kills its own tween: no further steps, no completion.
    float a = 0;
    int stepsA = 0, doneA = 0;
    // The handle is declared before the tween is made so that the callback can capture it by
    // reference; it is filled long before the first step runs.
    Tween ta;
    ta = Tweens::To(&a, 1.0f, 1.0f).OnComplete([&] { ++doneA; }).OnUpdate([&] {
        if (++stepsA == 2) ta.Kill();
    });
    // A completion that stops every tween of its target and starts the next one (the game's usual
    // chaining), and a later tween killed by an earlier one's step within the same frame.
    int chained = 0;
    // The order inside the completion matters: killing first and starting the next tween
    // afterwards keeps the new one out of the kill.
    Tweens::Scale(tr, 2.0f, 0.25f).OnComplete([&] {
        EXPECT_EQ(Tweens::Kill(tr), 1) << "the move; the finishing tween is not counted";
        Tweens::Scale(tr, 0.0f, 0.25f).OnComplete([&] { ++chained; });
    });
    Tweens::Move(tr, {9, 9, 9}, 5.0f);
    float b = 0, c = 0;
    Tween tc;
    // This tween is created before the one it kills and takes its step first, so c is never
    // written. On later frames it kills through a handle that has already ended, which must do
    // nothing.
    Tweens::To(&b, 1.0f, 1.0f).OnUpdate([&] { tc.Kill(); });
    tc = Tweens::To(&c, 1.0f, 1.0f);

    Frames(1, kDt);
    EXPECT_EQ(c, 0.0f) << "killed before its turn in the same step";
    Frames(1, kDt);
    // The shrinking tween started by the completion has not moved the scale within the same frame;
    // it takes the two frames after this one.
    EXPECT_EQ(tr->localScale(), glm::vec3(2.0f));
    Frames(2, kDt);
    EXPECT_EQ(tr->localScale(), glm::vec3(0.0f));
    EXPECT_EQ(chained, 1);
    Frames(8, kDt);
    EXPECT_EQ(stepsA, 2);
    EXPECT_EQ(doneA, 0);

    // Kill(true) from the tween's own step callback completes it once.
    float d = 0;
    int doneD = 0;
    Tween td;
    td = Tweens::To(&d, 3.0f, 1.0f).OnUpdate([&] { td.Kill(true); }).OnComplete([&] { ++doneD; });
    // The kill happens during the first frame. The second shows that neither the callback nor the
    // completion comes again.
    Frames(2, kDt);
    EXPECT_EQ(d, 3.0f);
    EXPECT_EQ(doneD, 1);
}

TEST_F(Tweening, ChangeEndValueRetargetsARunningFade) {
    float alpha = 0;
    int firstDone = 0, secondDone = 0;
    Tween fade = Tweens::To(&alpha, 1.0f, 1.0f).SetEase(Ease::linear).OnComplete([&] { ++firstDone; });
    Frames(4, kDt);
    ASSERT_FLOAT_EQ(alpha, 0.5f);
    ASSERT_TRUE(fade.IsActive() && fade.IsPlaying());

    // Fade out instead, over 0.5 s, starting again from the present alpha.
    fade.ChangeEndValue(0.0f, 0.5f, true).SetEase(Ease::linear).OnComplete([&] { ++secondDone; });
    // The restart takes the new duration and sets the elapsed time back to zero, so the four
    // frames already played do not count.
    EXPECT_EQ(fade.duration(), 0.5f);
    EXPECT_EQ(fade.elapsed(), 0.0f);
    Frames(2, kDt);
    EXPECT_FLOAT_EQ(alpha, 0.25f);
    Frames(2, kDt);
    EXPECT_EQ(alpha, 0.0f);
    // The second OnComplete replaced the first, so the handler of the abandoned fade in is not
    // called.
    EXPECT_EQ(firstDone, 0);
    EXPECT_EQ(secondDone, 1);

    // Without restarting, the start value and the elapsed time stay.
    float x = 0;
    Tween move = Tweens::To(&x, 1.0f, 1.0f).SetEase(Ease::linear);
    Frames(4, kDt);
    move.ChangeEndValue(2.0f);
    Frames(1, kDt);
    // Five frames are 0.625 of the way from the old start 0 to the new end 2, which gives 1.25.
    // The value was 0.5 a frame earlier, so a retarget without a restart can jump.
    EXPECT_FLOAT_EQ(x, 2.0f * 0.625f);

    // The wrong value type is refused and said so.
    move.ChangeEndValue(glm::vec3(1, 2, 3));
    EXPECT_TRUE(Log::Contains("ChangeEndValue", LogLevel::error));
    // These frames complete the 1 s, and x ends on 2: the refused vec3 left the earlier end value
    // in place.
    Frames(3, kDt);
    EXPECT_EQ(x, 2.0f);
}

TEST_F(Tweening, FollowingRetargetsTheCameraEveryFrame) {
    // A follower retargeted each frame from where it is settles on a target that stops.
    Tween follow;
    glm::vec3 target(0, 0, 0);
    for (int i = 0; i < 20; ++i) {
        target.x += 0.5f;
        // A tween that has ended cannot be retargeted, so the loop starts a new one in that case,
        // as it does on the first pass with a default handle.
        if (follow.IsActive() && follow.IsPlaying() && !follow.IsComplete())
            follow.ChangeEndValue(target, -1.0f, true);
        else
            follow = Tweens::Move(tr, target, 0.25f).SetEase(Ease::outCubic);
        Frames(1, 1.0f / 60.0f);
    }
    // Each restart plays only the first 1/60 s of a 0.25 s outCubic, which covers 1 - (14/15)^3,
    // about 19 percent of the remaining distance. The follower therefore trails for as long as the
    // target keeps moving.
    EXPECT_LT(tr->position().x, target.x);
    // Twenty frames are a third of a second, more than the 0.25 s the last retarget needs to
    // finish.
    Frames(20, 1.0f / 60.0f);
    EXPECT_EQ(tr->position(), target);
    EXPECT_FALSE(follow.IsActive());
}

TEST_F(Tweening, ManualClockMovesOnlyInManualUpdate) {
    float manual = 0, normal = 0, manualUnscaled = 0;
    Tweens::To(&manual, 1.0f, 1.0f).SetEase(Ease::linear).SetUpdate(UpdateType::manual);
    Tweens::To(&manualUnscaled, 1.0f, 1.0f).SetEase(Ease::linear).SetUpdate(UpdateType::manual, true);
    Tweens::To(&normal, 1.0f, 1.0f).SetEase(Ease::linear);
    Frames(2, kDt);
    EXPECT_EQ(manual, 0.0f);
    EXPECT_EQ(manualUnscaled, 0.0f);
    EXPECT_FLOAT_EQ(normal, 0.25f);

    // The first argument is the scaled time step and the second the unscaled one. Each manual
    // tween takes the one its SetUpdate call chose.
    Tweens::ManualUpdate(0.25f, 0.5f);
    EXPECT_FLOAT_EQ(manual, 0.25f);
    EXPECT_FLOAT_EQ(manualUnscaled, 0.5f);
    EXPECT_FLOAT_EQ(normal, 0.25f) << "the manual clock leaves normal tweens alone";
    Tweens::ManualUpdate(0.0f, 0.0f);  // a paused hospital frame: nothing moves
    EXPECT_FLOAT_EQ(manual, 0.25f);
}

TEST_F(Tweening, TimeScaleZeroStopsNormalTweensUnlessUnscaled) {
    float scaled = 0, unscaled = 0;
    Tweens::To(&scaled, 1.0f, 1.0f).SetEase(Ease::linear);
    Tweens::To(&unscaled, 1.0f, 1.0f).SetEase(Ease::linear).SetUpdate(true);
    Time::set_timeScale(0.0f);
    Frames(2, kDt);
    EXPECT_EQ(scaled, 0.0f);
    EXPECT_FLOAT_EQ(unscaled, 0.25f);
    Time::set_timeScale(0.5f);
    Frames(2, kDt);
    // Two frames at half speed give 2 * 0.125 * 0.5 = 0.125, while the unscaled tween has by now
    // run through all four frames for 0.5.
    EXPECT_FLOAT_EQ(scaled, 0.125f);
    EXPECT_FLOAT_EQ(unscaled, 0.5f);
}

TEST_F(Tweening, PauseAndPlay) {
    float v = 0;
    Tween tw = Tweens::To(&v, 1.0f, 1.0f).SetEase(Ease::linear);
    Frames(1, kDt);
    tw.Pause();
    // A paused tween stays active, so only IsPlaying tells it from a running one.
    EXPECT_TRUE(tw.IsActive());
    EXPECT_FALSE(tw.IsPlaying());
    Frames(3, kDt);
    EXPECT_FLOAT_EQ(v, 0.125f);
    tw.Play();
    Frames(1, kDt);
    EXPECT_FLOAT_EQ(v, 0.25f);
    // Complete writes the end value and ends the tween at once, without waiting for a frame.
    tw.Complete();
    EXPECT_EQ(v, 1.0f);
    EXPECT_FALSE(tw.IsActive());
}

TEST_F(Tweening, DestroyedTargetEndsTheTweenSilently) {
    int calls = 0;
    Tweens::Move(tr, {5, 0, 0}, 1.0f).OnUpdate([&] { ++calls; }).OnComplete([&] { ++calls; });
    // A getter/setter tween into a component, linked to it.
    struct Fader : Behaviour {
        float alpha = 1;
    };
    GameObject* ui = GameObject::Create("ui");
    Fader* fader = ui->AddComponent<Fader>();
    // These lambdas hold a bare pointer to the component, which is gone right after
    // DestroyImmediate. The link is what ties the tween's life to it; without one, the next step
    // would read and write freed memory.
    Tweens::To([fader] { return fader->alpha; }, [fader, &calls](float a) {
                    fader->alpha = a;
                    ++calls;
                }, 0.0f, 1.0f)
        .SetLink(fader)
        .SetTarget(fader);
    Frames(1, kDt);
    const int before = calls;
    GameObject::Destroy(go);
    GameObject::DestroyImmediate(ui);
    Frames(1, kDt);  // the object goes at the end of this frame; the frame's step still runs on it
    Frames(20, kDt);
    // The one extra call allowed is the move's step in the frame at whose end its object goes. A
    // completion on top of it would break the limit.
    EXPECT_LE(calls, before + 1);
    EXPECT_EQ(Tweens::activeCount(), 0);
    EXPECT_FALSE(Tweens::IsTweening(fader));
}

TEST_F(Tweening, StaleHandlesDoNotReachTheRecordsReuse) {
    float a = 0, b = 0;
    // The duration is exactly one frame, so this tween has ended before the second is created.
    Tween first = Tweens::To(&a, 1.0f, 0.125f);
    Frames(1, kDt);
    ASSERT_FALSE(first.IsActive());
    Tween second = Tweens::To(&b, 1.0f, 1.0f).SetEase(Ease::linear);  // takes the freed record
    first.Kill();
    first.SetEase(Ease::inBack).ChangeEndValue(50.0f);
    EXPECT_TRUE(second.IsActive());
    EXPECT_NE(first, second);
    Frames(8, kDt);
    // Had the stale handle reached the second tween, it would have been killed or would be heading
    // for 50.
    EXPECT_EQ(b, 1.0f);
    EXPECT_FALSE(Tween().IsActive());
    Tween().Kill();  // a default handle is harmless
}

TEST_F(Tweening, AxisAndRotationTweensTouchOnlyWhatTheyMove) {
    tr->set_localPosition({1, 0, 2});
    Tweens::LocalMoveY(tr, 1.5f, 0.5f).SetEase(Ease::inBack);
    Tweens::LocalRotate(tr, glm::vec3(0, 90, 0), 0.5f).SetEase(Ease::linear);
    Frames(2, kDt);
    // The y just reached by the tween is passed back unchanged, so only x and z differ. A tween
    // that wrote the whole position would put 1 and 2 back.
    tr->set_localPosition({3, tr->localPosition().y, 4});  // someone else moves x and z meanwhile
    EXPECT_NEAR(tr->localEulerAngles().y, 45.0f, 0.01f);
    Frames(2, kDt);
    EXPECT_EQ(tr->localPosition(), glm::vec3(3, 1.5f, 4));
    EXPECT_NEAR(tr->localEulerAngles().y, 90.0f, 0.01f);
}

TEST_F(Tweening, PathTweenFliesThroughTheMiddlePoint) {
    // A bill from a spot to the money stack: up and over, 0.4 s.
    const glm::vec3 start(0, 0, 0), end(4, 0, 2);
    // This is (2, 1.5, 1). The path's two halves mirror each other around it and have the same
    // length, so with a linear ease the object is here after half the time.
    const glm::vec3 mid = start + (end - start) * 0.5f + glm::vec3(0, 1.5f, 0);
    const std::vector<glm::vec3> pts = {start, mid, end};
    int done = 0;
    float highest = -1;
    Tweens::Path(tr, pts, 0.4f, 10)
        .SetEase(Ease::linear)
        .OnUpdate([&] { highest = std::max(highest, tr->position().y); })
        .OnComplete([&] { ++done; });
    Frames(1, 0.2f);
    EXPECT_NEAR(glm::length(tr->position() - mid), 0.0f, 1e-3f) << "half the time is half the length";
    Frames(1, 0.2f);
    EXPECT_EQ(tr->position(), end);
    EXPECT_EQ(done, 1);
    EXPECT_NEAR(highest, 1.5f, 1e-3f);

    // Cleared so that the message looked for below can only come from the refused call.
    Log::ClearCapture();
    const std::vector<glm::vec3> one = {start};
    // A refused tween still returns a handle, one that is simply not active, so callers can go on
    // chaining or checking it.
    EXPECT_FALSE(Tweens::Path(tr, one, 1.0f).IsActive());
    EXPECT_TRUE(Log::Contains("at least two points", LogLevel::error));
    EXPECT_FALSE(Tweens::Move(nullptr, end, 1.0f).IsActive());
}

TEST_F(Tweening, WorldResetDropsTweensAndTheClockStillRunsOncePerFrame) {
    static float stale = 0;  // outlives the world on purpose
    int calls = 0;
    Tweens::To(&stale, 1.0f, 1.0f).OnUpdate([&] { ++calls; });
    // The fixture's go and tr belong to the world dropped here, so the rest of the test uses plain
    // floats only.
    Engine::ResetWorld();
    Frames(4, kDt);
    EXPECT_EQ(stale, 0.0f);
    EXPECT_EQ(calls, 0);

    // After the reset the afterUpdate step is still there, once: one frame moves a tween one frame.
    float v = 0;
    Tweens::To(&v, 1.0f, 1.0f).SetEase(Ease::linear);
    Frames(1, kDt);
    // A clock step lost in the reset would leave v at 0, and one hooked in twice would take it to
    // 0.25.
    EXPECT_FLOAT_EQ(v, 0.125f);
}

}  // namespace
