#include "framework/FPSIndicator.h"

#include <cmath>
#include <cstdio>

#include "platform/Camera.h"
#include "platform/Screen.h"
#include "platform/Time.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

void FPSIndicator::Awake() {
    engine::GameObject* canvasGo = engine::CreateUIObject("FPSCanvas", transform());
    auto* canvas = canvasGo->AddComponent<engine::Canvas>();
    canvas->renderMode = engine::RenderMode::screenSpaceOverlay;
    canvas->uiScaleMode = engine::ScaleMode::constantPixelSize;  // its sizes are screen pixels
    canvas->constantScaleFactor = 1.0f;
    canvas->sortingOrder = 30000;  // above every scene's UI
    engine::GameObject* labelGo = engine::CreateUIObject("Label", canvasGo->transform());
    auto* text = labelGo->AddComponent<engine::Text>();
    text->set_color({1.0f, 0.0f, 0.0f, 1.0f});
    text->set_alignment(engine::TextAnchor::upperRight);
    text->set_supportRichText(false);
    text->horizontalOverflow = engine::HorizontalWrapMode::overflow;
    text->verticalOverflow = engine::VerticalWrapMode::overflow;
    text->set_raycastTarget(false);
    m_Label = text;
    Layout();
    text->set_text(Text(deltaTime));
}

// The rectangle of the label, from the screen's top-left corner as the display was first laid out:
// x = -10, y = height - h - 20, the screen's width wide and h high; here in pixels from the bottom
// left, which puts its lower edge 20 pixels above the bottom of the screen.
void FPSIndicator::Layout() {
    engine::Text* text = m_Label.get();
    if (!text) return;
    const int w = engine::Screen::width();
    const int h = engine::Screen::height();
    if (w == m_LaidOutWidth && h == m_LaidOutHeight) return;
    m_LaidOutWidth = w;
    m_LaidOutHeight = h;
    const int lh = LabelHeight(h);
    engine::RectTransform* rt = engine::RectTransform::Of(text->gameObject());
    rt->SetAnchors({0.0f, 0.0f}, {0.0f, 0.0f});
    rt->set_pivot({0.0f, 0.0f});
    rt->set_sizeDelta({static_cast<float>(w), static_cast<float>(lh)});
    rt->set_anchoredPosition({-10.0f, 20.0f});
    text->set_fontSize(lh > 0 ? lh : 1);
}

void FPSIndicator::Update() {
    deltaTime += (engine::Time::unscaledDeltaTime() - deltaTime) * 0.1f;
    Layout();
    if (engine::Text* text = m_Label.get()) {
        std::string now = Text(deltaTime);
        if (now != text->text()) text->set_text(std::move(now));
    }
}

std::string FPSIndicator::Text(float dt) {
    const double ms = static_cast<double>(dt) * 1000.0;
    const double fps = dt > 0 ? 1.0 / static_cast<double>(dt) : 0.0;
    char buf[64];
    // "0.0" and "0." round half away from zero.
    std::snprintf(buf, sizeof buf, "%.1f ms (%.0f FPS)", std::round(ms * 10.0) / 10.0, std::round(fps));
    return buf;
}
