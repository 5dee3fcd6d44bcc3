#pragma once
// Builds the stitching panel from its description in the scene asset: hidden under `parent` until
// the needle tool opens it, with the wound, its threads (each with its start and end point and its
// finished stitch), the needle and the close button that shows when the wound is closed. The
// needle tool's spots in the mouth get the wound's small pictures, open and stitched.
//
// And the blood-pressure meter's readout, on the taping tool the asset names.
#include "dentist/DentistSceneData.h"
#include "platform/GameObject.h"

namespace engine {
class Transform;
}

namespace DentistGame {

class HoldItemOverItem;

engine::GameObject* BuildNeedleStitchingPanel(const NeedleStitchingDef& def, engine::Transform* parent, HoldItemOverItem* needleTool);
void BuildBloodPressureReadout(const BloodPressureDef& def, engine::GameObject* meter);

}  // namespace DentistGame
