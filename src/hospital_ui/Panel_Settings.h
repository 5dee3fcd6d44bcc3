#pragma once
// The settings panel: music and effect volume (each a toggle and a slider), mute, full screen,
// analytics, and quit. It opens from the HUD's gear button or with Esc, and Esc, the close button or
// "Resume" close it. While it is open the game holds still (time scale 0, as behind an advert card)
// and the panel takes every press.
//
// Keyboard: Tab or Up/Down choose a row (so does moving the mouse over one), Left/Right change it (a volume by a tenth, a switch or the
// two buttons at the bottom), Enter switches it or presses the button.
//
// Every choice is stored at once: the volumes and mute by the sound manager, full screen under
// kFullScreenPreference (it also follows F11), analytics under the analytics preference.
#include <array>
#include <string>

#include "platform/Component.h"
#include "platform/GameObject.h"

namespace engine {
class Button;
class GameObject;
class Image;
class Slider;
class Text;
class Transform;
}  // namespace engine

class UI_Sound;
class VolumeToggleButton;

class Panel_Settings : public engine::Behaviour {
public:
    // 1 = full screen, 0 = windowed (absent: windowed).
    static constexpr const char* kFullScreenPreference = "game.fullScreen";

    enum class Row { music, effects, mute, fullScreen, analytics, resume, quit };
    static constexpr int kRows = 7;

    static Panel_Settings* GetInstance() { return m_Instance; }
    // The gear button under `hud` (the HUD's overlay, top right beside the sound toggle) and the
    // hidden panel on a canvas of its own above the HUD. `hudSound` is refreshed when mute changes.
    static Panel_Settings* Build(engine::Transform* hud, UI_Sound* hudSound);
    // At start (main): asks the window for the stored full-screen choice.
    static void ApplyStoredWindowMode();

    bool isOpen() const { return m_Open; }
    // False (and nothing happens) while something else holds the game still (an advert card) or
    // the HUD is switched off (a mini-game covers the hospital).
    bool Open();
    void Close();
    Row focus() const { return m_Focus; }
    void set_focus(Row row);

    // What a row's Enter, Left and Right do (the keyboard, and tests).
    void Activate(Row row);
    void Step(Row row, int direction);

    // The panel's objects (tests and screenshots).
    engine::GameObject* panelRoot() const { return m_Root.get(); }
    engine::Button* gearButton() const { return m_Gear.get(); }
    engine::Slider* slider(Row row) const;
    engine::Button* button(Row row) const;

    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    struct RowParts {
        engine::ObjectRef<engine::Image> plate;
        engine::ObjectRef<engine::Slider> slider;
        engine::ObjectRef<engine::Text> value;  // "80%", "On", "Off"
        engine::ObjectRef<engine::Button> button;
        engine::ObjectRef<engine::Image> buttonPlate;
        engine::ObjectRef<VolumeToggleButton> toggle;
    };
    void BuildPanel();
    void Keys();
    void FollowPointer();
    void Refresh();
    void SetVolume(Row row, float v);
    void Click();
    void SetFullScreen(bool on);

    static inline Panel_Settings* m_Instance = nullptr;
    engine::ObjectRef<engine::Button> m_Gear;
    engine::ObjectRef<engine::GameObject> m_Root;
    engine::ObjectRef<engine::Text> m_AnalyticsNote;
    engine::ObjectRef<UI_Sound> m_HudSound;
    std::array<RowParts, kRows> m_Rows;
    Row m_Focus = Row::music;
    bool m_Open = false;
    float m_HeldTimeScale = 1.0f;
    bool m_SeenFullScreen = false;
};
