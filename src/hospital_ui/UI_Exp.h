#pragma once
// The HUD's level and experience bar. It shows the player's total experience against the next
// level threshold (the previous threshold is not subtracted) and stretches the bar between its
// empty and full widths; past the last threshold the bar stays full at the top level.
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "framework/MessageSystem.h"
#include "platform/Component.h"
#include "platform/GameObject.h"

namespace engine {
class RectTransform;
class Text;
}  // namespace engine

class UI_Exp : public engine::Behaviour {
public:
    engine::ObjectRef<engine::Text> m_ExpTxt;
    engine::ObjectRef<engine::Text> m_LevelTxt;
    engine::ObjectRef<engine::RectTransform> m_Bar;  // the fill, growing from its left edge
    glm::vec2 m_BarSize{0.0f, 100.0f};       // x: width when empty, y: width when full

    struct View {
        int level = 0;
        int value = 0;
        int maximum = 0;
        float barWidth = 0;
        std::string expText;    // "value/maximum"
        std::string levelText;  // the level
    };
    // What the counter shows for `exp` with the ascending `levelExps` and the bar's two widths.
    static View Compute(int exp, const std::vector<int>& levelExps, const glm::vec2& barSize);

    void Refresh(const MessageArgs* values);

    void Awake() override;
    void OnDestroy() override;
};
