#include "dentist/BloodPressureGenerator.h"

#include "dentist/LevelManager.h"
#include "dentist/TapingItem.h"
#include "platform/Animator.h"
#include "platform/Random.h"
#include "platform/Transform.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace DentistGame {

namespace {
constexpr const char* kRoutine = "ChangeValues";
}

TapingItem* BloodPressureGenerator::taping() const { return gameObject()->GetComponent<TapingItem>(); }

std::string BloodPressureGenerator::Format(int upper, int lower, int heart) {
    return std::to_string(upper) + "\n" + std::to_string(lower) + "\n" + std::to_string(heart);
}

void BloodPressureGenerator::OnPointerDown(engine::PointerEventData&) {
    TapingItem* t = taping();
    if (!t) return;
    // The taping tool counts a tap only once its animation has run, so every press during the first
    // tap still reads no tap counted: one set of readings runs, however often the meter is pressed.
    if (t->tapsOnItem == 0 && t->readyForTapping && !m_Changing) StartChangingValues();
    if (t->readyForTapping && t->tapsOnItem + 1 == t->tapsNeeded) StartCoroutine(StopAfterLastTap());
}

void BloodPressureGenerator::StartChangingValues() {
    m_Changing = true;
    StartCoroutine(ChangeValues(), kRoutine);
}

engine::Routine BloodPressureGenerator::ChangeValues() {
    // One routine that loops (rather than one that starts itself again) keeps stopping it by name
    // a single stop.
    for (;;) {
        engine::RandomStream& r = engine::Random::cosmetic();
        upperPressure = r.Range(kUpperMin, kUpperMax);
        lowerPressure = r.Range(kLowerMin, kLowerMax);
        heartRate = r.Range(kHeartMin, kHeartMax);
        if (engine::Text* text = bloodPressureText.get()) text->set_text(Format(upperPressure, lowerPressure, heartRate));
        co_await engine::WaitForSeconds{kChangeEvery};
    }
}

engine::Routine BloodPressureGenerator::StopAfterLastTap() {
    co_await engine::WaitForSeconds{kStopAfter};
    StopCoroutine(kRoutine);
    m_Changing = false;
}

void PatientSkin::OnEnable() {
    LevelManager* lm = LevelManager::levelManager();
    engine::Animator* body = lm ? lm->characterAnimator.get() : nullptr;
    engine::Transform* face = body ? body->transform()->Find("Face") : nullptr;
    auto* skin = face ? face->gameObject()->GetComponent<engine::Image>() : nullptr;
    if (auto* img = gameObject()->GetComponent<engine::Image>(); img && skin) img->set_color(skin->color());
}

}  // namespace DentistGame
