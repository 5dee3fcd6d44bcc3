#pragma once
// The readout of the blood-pressure meter, a taping tool (TapingItem) put on the patient's arm and
// tapped. From the first tap on the arm it shows a new reading every 0.1 s, as a meter pumping
// up does: the upper and the lower pressure and the heart rate, one to a line. 0.7 s after the
// last tap it stops, and the last reading stays on the display.
//
// The readings only show: they come from the cosmetic random stream.
#include <string>

#include "platform/Component.h"
#include "platform/GameObject.h"
#include "platform/Routine.h"
#include "platform/ui/EventData.h"

namespace engine {
class Text;
}

namespace DentistGame {

class TapingItem;

class BloodPressureGenerator : public engine::Behaviour, public engine::IPointerDownHandler, public engine::IPointerUpHandler {
public:
    static constexpr int kUpperMin = 100, kUpperMax = 139;  // upper bounds excluded
    static constexpr int kLowerMin = 65, kLowerMax = 95;
    static constexpr int kHeartMin = 55, kHeartMax = 90;
    static constexpr float kChangeEvery = 0.1f;
    static constexpr float kStopAfter = 0.7f;

    int upperPressure = 0, lowerPressure = 0, heartRate = 0;
    engine::ObjectRef<engine::Text> bloodPressureText;

    // Whether the readings are changing now.
    bool changing() const { return m_Changing; }

    void StartChangingValues();
    // The three readings as the display shows them.
    static std::string Format(int upper, int lower, int heart);

    void OnPointerDown(engine::PointerEventData&) override;
    void OnPointerUp(engine::PointerEventData&) override {}

private:
    TapingItem* taping() const;
    engine::Routine ChangeValues();
    engine::Routine StopAfterLastTap();

    bool m_Changing = false;
};

// A picture of the patient's own skin (the arm the meter goes on): drawn in white and greys, it
// takes the patient's skin colour each time it shows.
class PatientSkin : public engine::Behaviour {
public:
    void OnEnable() override;
};

}  // namespace DentistGame
