#pragma once
// The side-tools bar beside the mouth and the dressing tool, built from the scene asset.
//
//   LevelLayer/SideToolsBar        the bar (the treatment's sidetoolsHolder); shown, and its
//     WaterRemovalTool, ...        tools taken, only while the mouth is open
//   Injuries/WaterRemovalPlace     each side tool's place in the mouth; the water place's
//     Water                        collider is on only while water stands there
//   PopUps/WatchVideoDialog, PopUps/VideoNotAvailable
//
// A locked side tool (videoTool) wears the lock until a rewarded video opens it; the water tool
// is the treatment's TreatmentToolWater, kept only in treatments whose tools leave water.
#include <map>
#include <string>

#include "dentist/DentistSceneData.h"
#include "platform/Component.h"
#include "platform/GameObject.h"

namespace engine {
class Transform;
}

namespace DentistGame {

class HoldItemOverItem;

// The bar with its tools under `layer`, their places under `injuries`, the two video popups under
// `popups`; `itemBar` is what a working side tool hides. Returns the bar.
engine::GameObject* BuildSideToolsBar(const SideToolsDef& def, const std::string& indicatorSprite, engine::Transform* layer,
                                      engine::Transform* injuries, engine::Transform* popups, engine::GameObject* itemBar);

// Every dressing tool of the data: its DressingItem waits for its two prerequisites, dressing puts
// the clothes on the patient, and the finished tool reports its complaint (it is the group's last
// step, so the treatment ends with the patient dressed).
void WireDressingTools(const DentistSceneData& d, const std::map<std::string, HoldItemOverItem*>& tools,
                       const std::map<std::string, engine::GameObject*>& objects);

// Shows the bar and lets its tools be taken only while the patient's mouth is open.
class SideToolsBar : public engine::Behaviour {
public:
    void LateUpdate() override;
    // The tools left in `bar` once `leaving` goes (a treatment without water has no use for the
    // water tool) move together, keeping their spacing, to the tray's middle, and take that place
    // as their home: a lone tool does not sit in its slot beside an empty one.
    static void CentreTheToolsLeft(engine::GameObject* bar, const engine::GameObject* leaving);

private:
    int m_Shown = -1;
};

}  // namespace DentistGame
