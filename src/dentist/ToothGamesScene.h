#pragma once
// The screens of the tools that open popups: the filling game behind the filling pen, the two
// replacement-tooth choices behind the pliers, and the lock of a tool a video opens. Built into
// the dentist screen's popups holder once its tools exist; each tool of the asset that names a
// popup gets it here.
#include <map>
#include <string>

namespace engine {
class Transform;
}

namespace DentistGame {

class DentistSceneData;
class HoldItemOverItem;

void BuildToolPopups(const DentistSceneData& d, engine::Transform* popups, const std::map<std::string, HoldItemOverItem*>& tools);

}  // namespace DentistGame
