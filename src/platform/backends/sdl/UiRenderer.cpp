#include "platform/backends/sdl/UiRenderer.h"

namespace engine {

UiRenderer::~UiRenderer() = default;
bool UiRenderer::Init(std::string*) { return true; }
void UiRenderer::Render(int, int) { m_Drawn = 0; }

}  // namespace engine
