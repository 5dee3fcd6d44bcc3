#include "framework/TipManager.h"

#include "framework/TipCellWorld.h"
#include "platform/Camera.h"
#include "platform/Input.h"
#include "platform/Log.h"
#include "platform/Prefab.h"
#include "platform/Transform.h"

namespace Wren {

void TipManager::Show(const glm::vec2& size, const std::string& context, engine::Camera* camera) {
    if (!camera) camera = engine::Camera::main();
    if (!camera) {
        // No world is in view (the dentist game covers the hospital, its camera off): a world tip
        // has nowhere to appear. The screen in front answers the press itself (the dentist shows
        // its "no video" popup), so this is no error.
        engine::Log::Info("TipManager: no world in view for the tip \"" + context + "\"; not shown");
        return;
    }
    const glm::vec2 touch = engine::Input::mousePosition();
    const glm::vec3 world = camera->ScreenToWorldPoint(glm::vec3(touch, 10.0f));
    for (int i = static_cast<int>(m_Cells.size()) - 1; i >= 0; --i)
        if (!m_Cells[static_cast<size_t>(i)]) m_Cells.erase(m_Cells.begin() + i);
    TipCellWorld* cell = nullptr;
    if (!m_Cells.empty()) {
        cell = m_Cells.front().get();
        m_Cells.erase(m_Cells.begin());
    } else {
        const engine::Prefab* prefab = engine::Prefabs::Find("TipCellWorld");
        if (!prefab) {
            TipCellWorld::RegisterTemplate();
            prefab = engine::Prefabs::Find("TipCellWorld");
        }
        engine::GameObject* go = engine::Instantiate(*prefab);
        cell = go ? go->GetComponent<TipCellWorld>() : nullptr;
        if (!cell) {
            engine::Log::Error("TipManager: the template \"TipCellWorld\" has no TipCellWorld");
            return;
        }
    }
    engine::ObjectRef<TipCellWorld> ref(cell);
    cell->Show(glm::vec3(world.x, world.y + 0.5f, world.z), size, context, [ref] {
        if (ref) m_Cells.push_back(ref);
    });
}

}  // namespace Wren
