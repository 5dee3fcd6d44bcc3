/*
 * Runs the settings panel: it builds the gear and the card in code, stops the game's clock while
 * open, and turns mouse and keyboard input into changes of sound, window mode and analytics. Build
 * puts the component on the gear, which stays active, while the panel is a separate canvas
 * switched on by Open and off by Close. Buttons and keys meet in Activate, Step and SetVolume,
 * which change the stored setting and then call Refresh. Refresh redraws all rows from those
 * settings, so the rows keep no copy of a value. Open and Close must stay paired, because the held
 * time scale is given back on closing.
 */
#include "hospital_ui/Panel_Settings.h"

#include <algorithm>
#include <cmath>

#include <glm/glm.hpp>

#include "ads/AdsServices.h"
#include "framework/GameManager.h"
#include "framework/UIButton.h"
#include "framework/UIMusicButton.h"
#include "framework/UISoundButton.h"
#include "hospital_ui/PanelParts.h"
#include "hospital_ui/UI_Sound.h"
#include "platform/AdNetworkHouse.h"
#include "platform/Engine.h"
#include "platform/Input.h"
#include "platform/Log.h"
#include "platform/PlayerPrefs.h"
#include "platform/Screen.h"
#include "platform/Time.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"

namespace {

using engine::GameObject;
using engine::Image;
using engine::RectTransform;
using engine::Text;
using engine::Transform;
using Row = Panel_Settings::Row;

// Above the HUD (10) and below the advert cards and the frame-time display.
constexpr int kCanvasOrder = 200;

const glm::vec4 kShade{0.02f, 0.03f, 0.06f, 0.62f};
const glm::vec4 kSettingsCard{0.1f, 0.13f, 0.2f, 1.0f};
const glm::vec4 kRowPlate{1.0f, 1.0f, 1.0f, 0.06f};
const glm::vec4 kRowFocus{0.3f, 0.55f, 1.0f, 0.32f};
using PanelParts::kWhite;
const glm::vec4 kDim{0.75f, 0.8f, 0.9f, 1.0f};
const glm::vec4 kOn{0.22f, 0.68f, 0.36f, 1.0f};
const glm::vec4 kOff{0.36f, 0.39f, 0.46f, 1.0f};
const glm::vec4 kResume{0.22f, 0.6f, 0.95f, 1.0f};
const glm::vec4 kQuit{0.86f, 0.3f, 0.26f, 1.0f};
const glm::vec4 kCross{0.93f, 0.25f, 0.22f, 1.0f};
const glm::vec4 kHudPlate{0.06f, 0.08f, 0.13f, 0.55f};

// The offer panels' plate and label (PanelParts), with what this panel needs besides: plates the
// pointer can hit, labels aligned left or right and in plain weight.
Image* Box(const char* name, Transform* parent, glm::vec2 pos, glm::vec2 size, glm::vec4 color, float radius,
           bool hit = false) {
    // Plate makes every image ignore the pointer, so the choice is applied after it.
    Image* img = PanelParts::Plate(name, parent, pos, size, color, radius);
    img->set_raycastTarget(hit);
    return img;
}

Text* Words(const char* name, Transform* parent, glm::vec2 pos, glm::vec2 size, int fontSize, engine::TextAnchor align,
            const std::string& text, glm::vec4 color = kWhite, bool bold = true) {
    // Label comes centred and bold; alignment and weight are changed afterwards where a row needs
    // something else.
    Text* t = PanelParts::Label(name, parent, pos, size, fontSize, color, text);
    t->set_alignment(align);
    if (!bold) t->set_fontStyle(engine::FontStyle::normal);
    return t;
}

// A pressable plate; a plain button (no press tween: the game's clock stands still while the
// panel is open), tinted when pressed.
engine::Button* Press(Image* plate) {
    plate->set_raycastTarget(true);
    auto* b = plate->gameObject()->AddComponent<engine::Button>();
    b->set_targetGraphic(plate);
    return b;
}

// A loudspeaker of white bars, with a red bar across it for "off".
void Speaker(GameObject* on, GameObject* off) {
    // Both layers get the same body and cone. Only the "on" layer gets the waves, and only the
    // "off" one the cross.
    for (GameObject* g : {on, off}) {
        Transform* t = g->transform();
        Box("Body", t, {-9, 0}, {8, 12}, kWhite, 2);
        Box("Cone", t, {-2, 0}, {7, 24}, kWhite, 2);
        if (g == on) {
            Box("Wave1", t, {8, 0}, {3, 10}, kWhite, 1);
            Box("Wave2", t, {14, 0}, {3, 20}, kWhite, 1);
        }
    }
    Image* cross = Box("Cross", off->transform(), {2, 0}, {5, 40}, kCross, 0);
    cross->transform()->set_localEulerAngles({0, 0, 45});
}

// Stretched over its parent, so positions inside it count from the parent's centre and a whole
// icon can be switched as one object.
GameObject* Layer(const char* name, Transform* parent) {
    GameObject* go = engine::CreateUIObject(name, parent);
    RectTransform::Of(go)->Stretch();
    return go;
}

// To whole hundredths, the step the per cent text can show: 0.4567 becomes 0.46.
float Rounded(float v) { return std::round(v * 100.0f) / 100.0f; }

// An advert card over the panel holds the game itself; the panel waits under it.
bool AdvertCardShowing() {
    GameObject* card = GameObject::Find(engine::HouseAdNetwork::kCardName);
    return card && card->activeInHierarchy();
}

// The rows that are neither volume nor switch are resume and quit; Step and Refresh treat them as
// the remaining case.
bool IsVolume(Row r) { return r == Row::music || r == Row::effects; }
bool IsSwitch(Row r) { return r == Row::mute || r == Row::fullScreen || r == Row::analytics; }

}  // namespace

// --- building ---

Panel_Settings* Panel_Settings::Build(Transform* hud, UI_Sound* hudSound) {
    // The gear, left of the sound toggle: a ring of teeth, a white wheel and its hole.
    GameObject* gear = engine::CreateUIObject("Settings", hud);
    RectTransform::Of(gear, {1.0f, 1.0f}, {1.0f, 1.0f}, {-124, -20}, {72, 72});
    auto* plate = gear->AddComponent<Image>();
    plate->set_color(kHudPlate);
    plate->set_cornerRadius(36);
    auto* gearButton = gear->AddComponent<UIButton>();
    // Each bar crosses the centre and sticks out 6 units on both sides of the 32-unit wheel, so
    // four bars at 0, 45, 90 and 135 degrees make eight teeth.
    for (int k = 0; k < 4; ++k) {
        Image* tooth = Box("Teeth", gear->transform(), {0, 0}, {44, 10}, kWhite, 2);
        tooth->transform()->set_localEulerAngles({0, 0, 45.0f * static_cast<float>(k)});
    }
    Box("Wheel", gear->transform(), {0, 0}, {32, 32}, kWhite, 16);
    Box("Hole", gear->transform(), {0, 0}, {13, 13}, glm::vec4(0.2f, 0.24f, 0.32f, 1.0f), 6.5f);

    auto* panel = gear->AddComponent<Panel_Settings>();
    panel->m_Gear = gearButton;
    panel->m_HudSound = hudSound;
    // Button and panel are components of the same gear object, so the plain pointer captured here
    // goes when the button does.
    gearButton->onClick.AddListener([panel] {
        if (panel->isOpen()) panel->Close();
        else panel->Open();
    });
    panel->BuildPanel();
    return panel;
}

void Panel_Settings::BuildPanel() {
    // Created without a parent, so it doesn't go with the gear; OnDestroy has to destroy it.
    GameObject* root = engine::CreateUIObject("Settings Panel");
    auto* canvas = root->AddComponent<engine::Canvas>();
    canvas->renderMode = engine::RenderMode::screenSpaceOverlay;
    canvas->sortingOrder = kCanvasOrder;
    canvas->uiScaleMode = engine::ScaleMode::scaleWithScreenSize;
    canvas->referenceResolution = {1280.0f, 720.0f};
    canvas->matchWidthOrHeight = 0.5f;
    root->AddComponent<engine::GraphicRaycaster>();
    m_Root = root;
    Transform* rt = root->transform();

    // The shade over the whole screen takes every press the card does not: nothing reaches the
    // hospital (or starts the joystick) while the panel is open.
    PanelParts::Backdrop(rt)->set_color(kShade);

    Image* card = Box("Card", rt, {0, 0}, {620, 560}, kSettingsCard, 24, true);
    Transform* c = card->transform();
    Words("Title", c, {0, 236}, {560, 50}, 36, engine::TextAnchor::middleCenter, "Settings");
    Image* closePlate = Box("Close", c, {268, 236}, {52, 52}, glm::vec4(1, 1, 1, 0.1f), 26);
    Words("X", closePlate->transform(), {0, 2}, {52, 52}, 30, engine::TextAnchor::middleCenter, "\u00D7");
    // The cross plays its click here because Close itself is silent; Escape closes without a
    // sound.
    Press(closePlate)->onClick.AddListener([this] {
        Click();
        Close();
    });

    // The order must match the values of Row, since the loop turns the index straight into a row.
    const char* names[] = {"Music", "Effects", "Mute all sound", "Full screen", "Analytics"};
    for (int i = 0; i < 5; ++i) {
        const Row row = static_cast<Row>(i);
        RowParts& parts = m_Rows[static_cast<std::size_t>(i)];
        // Rows are 66 units apart from 160 down, so the fifth sits at 160 - 264 = -104, above the
        // two buttons at -176.
        const float y = 160.0f - 66.0f * static_cast<float>(i);
        Image* rowPlate = Box("Row", c, {0, y}, {560, 56}, kRowPlate, 14, true);  // hit: the mouse's focus
        rowPlate->gameObject()->set_name(names[i]);
        parts.plate = rowPlate;
        Transform* r = rowPlate->transform();
        // The analytics row has a note under its label.
        const float labelY = row == Row::analytics ? 9.0f : 0.0f;
        Words("Label", r, {-150, labelY}, {240, 36}, 24, engine::TextAnchor::middleLeft, names[i]);
        if (IsVolume(row)) {
            // The on/off toggle of this volume, its slider and the level in per cent.
            Image* togglePlate = Box("Toggle", r, {-2, 0}, {48, 44}, glm::vec4(1, 1, 1, 0.12f), 12);
            engine::Button* b = Press(togglePlate);
            GameObject* on = Layer("On", togglePlate->transform());
            GameObject* off = Layer("Off", togglePlate->transform());
            Speaker(on, off);
            VolumeToggleButton* toggle = row == Row::music
                                             ? static_cast<VolumeToggleButton*>(togglePlate->gameObject()->AddComponent<UIMusicButton>())
                                             : togglePlate->gameObject()->AddComponent<UISoundButton>();
            toggle->m_On = on;
            toggle->m_Off = off;
            // Adds just the click sound and the focus to a mouse press. For the keyboard, Activate
            // calls the toggle's OnClick itself.
            b->onClick.AddListener([this, row] {
                Click();
                set_focus(row);
            });
            parts.button = b;
            parts.toggle = toggle;

            engine::SliderLook look;
            look.size = {160, 22};
            look.background = glm::vec4(0, 0, 0, 0.45f);
            look.fill = row == Row::music ? glm::vec4(0.96f, 0.62f, 0.2f, 1) : glm::vec4(0.35f, 0.8f, 0.5f, 1);
            look.cornerRadius = 11;
            look.handle = true;
            engine::Slider* slider = engine::CreateSlider("Slider", r, look);
            RectTransform::Of(slider->gameObject())->set_anchoredPosition({113, 0});
            // The background is the slider's hit area.
            if (Transform* bg = slider->transform()->Find("Background"))
                if (auto* img = bg->gameObject()->GetComponent<Image>()) img->set_raycastTarget(true);
            auto* pointer = slider->gameObject()->AddComponent<engine::SliderPointer>();
            // A drag moves the focus to its own row first. SetVolume then rounds the value, and
            // its Refresh puts the slider on the volume that GameManager reports.
            pointer->onValueChanged.AddListener([this, row](float v) {
                set_focus(row);
                SetVolume(row, v);
            });
            parts.slider = slider;
            parts.value = Words("Value", r, {245, 0}, {62, 56}, 20, engine::TextAnchor::middleRight, "");
        } else {
            Image* pill = Box("Switch", r, {200, 0}, {130, 42}, kOff, 21);
            engine::Button* b = Press(pill);
            // No Click here, because Activate plays it for each kind of switch.
            b->onClick.AddListener([this, row] {
                set_focus(row);
                Activate(row);
            });
            parts.button = b;
            parts.buttonPlate = pill;
            parts.value = Words("State", pill->transform(), {0, 1}, {130, 42}, 22, engine::TextAnchor::middleCenter, "");
            if (row == Row::analytics)
                m_AnalyticsNote = Words("Note", r, {-150, -15}, {240, 20}, 15, engine::TextAnchor::middleLeft, "", kDim, false);
        }
    }

    struct Bottom {
        Row row;
        const char* name;
        const char* label;
        float x;
        glm::vec4 color;
    } bottoms[] = {{Row::resume, "Resume", "Resume", -130, kResume}, {Row::quit, "Quit", "Quit game", 130, kQuit}};
    for (const Bottom& b : bottoms) {
        RowParts& parts = m_Rows[static_cast<std::size_t>(b.row)];
        // The focus ring sits behind the button and shows only when the keyboard is on it.
        parts.plate = Box("Ring", c, {b.x, -176}, {232, 72}, glm::vec4(1, 1, 1, 0.0f), 22);
        // The button is 6 units smaller than the ring on each side, which leaves a visible border
        // when the ring is lit. The ring takes no pointer; hovering is recognised by the button
        // instead.
        Image* plate = Box(b.name, c, {b.x, -176}, {220, 60}, b.color, 18);
        Words("Label", plate->transform(), {0, 1}, {220, 60}, 26, engine::TextAnchor::middleCenter, b.label);
        engine::Button* button = Press(plate);
        const Row row = b.row;
        button->onClick.AddListener([this, row] { Activate(row); });
        parts.button = button;
    }
    Words("Keys", c, {0, -242}, {580, 30}, 16, engine::TextAnchor::middleCenter,
          "Tab or Up/Down: choose   Left/Right: change   Enter: switch   Esc: close", kDim, false);

    // Built complete but inactive; Open switches it on.
    root->SetActive(false);
}

// --- life ---

void Panel_Settings::ApplyStoredWindowMode() {
    // An absent choice counts as windowed. Only full screen is requested, so a stored 0 leaves the
    // window as it is.
    if (engine::PlayerPrefs::GetInt(kFullScreenPreference, 0) == 1) engine::Screen::RequestFullScreen(true);
}

void Panel_Settings::Start() {
    m_Instance = this;
    // The starting state is the baseline, so Update stores a choice only after the window has
    // changed from it.
    m_SeenFullScreen = engine::Screen::fullScreen();
}

void Panel_Settings::OnDestroy() {
    // Destroyed while open, the panel must still let the game run again, or the time scale would
    // stay at 0.
    if (m_Open) engine::Time::set_timeScale(m_HeldTimeScale);
    m_Open = false;
    if (m_Instance == this) m_Instance = nullptr;
    if (GameObject* root = m_Root.get()) GameObject::Destroy(root);
}

bool Panel_Settings::Open() {
    // The result tells whether the panel is open after the call, so a second call is a success and
    // doesn't overwrite the held time scale with 0.
    if (m_Open) return true;
    // Something else holds the game still (an advert card): its own release must find the time
    // scale it left, so the panel does not stack on top of it.
    if (engine::Time::timeScale() == 0.0f) return false;
    // Escape follows the same rule as the mouse: when the gear can't be pressed, the panel doesn't
    // open.
    if (engine::Button* gear = m_Gear.get(); gear && !gear->IsInteractable()) return false;
    GameObject* root = m_Root.get();
    if (!root) return false;
    // Read before the clock is stopped: a game running at 1 is held at 0 and gets 1 back from
    // Close.
    m_HeldTimeScale = engine::Time::timeScale();
    engine::Time::set_timeScale(0.0f);
    // Must be set before Refresh, which returns at once while the panel is closed.
    m_Open = true;
    root->SetActive(true);
    Refresh();
    engine::Log::Debug("Settings: open, the game holds still");
    return true;
}

void Panel_Settings::Close() {
    // While an advert card is up the panel stays open and the time scale stays untouched,
    // whichever key or button asked.
    if (!m_Open || AdvertCardShowing()) return;
    m_Open = false;
    if (GameObject* root = m_Root.get()) root->SetActive(false);
    // An advert card that came and went meanwhile gave back the scale it found (0).
    engine::Time::set_timeScale(m_HeldTimeScale);
    // The choices reach the disk now rather than at the next periodic flush.
    if (engine::PlayerPrefs::IsOpen()) engine::PlayerPrefs::Save();
    engine::Log::Debug("Settings: closed");
}

void Panel_Settings::Update() {
    // F11 changes the window too; the stored choice follows whatever the window is.
    if (const bool fs = engine::Screen::fullScreen(); fs != m_SeenFullScreen) {
        // Checked before the test for an open panel, so a change made during play is stored as
        // well.
        m_SeenFullScreen = fs;
        engine::PlayerPrefs::SetInt(kFullScreenPreference, fs ? 1 : 0);
    }
    if (engine::Input::GetKeyDown(engine::Key::Escape)) {
        // Opened from the keyboard, the panel starts on the music row; opened with the gear, it
        // keeps the row that had the focus last.
        if (m_Open) Close();
        else if (Open()) set_focus(Row::music);
        // Ends the frame here, so no other key is acted on together with Escape.
        return;
    }
    if (!m_Open) return;
    // The order matters: the pointer may move the focus first, the keys then act on that row, and
    // the redraw shows the result. Refreshing every frame also picks up settings changed outside
    // the panel.
    FollowPointer();
    Keys();
    Refresh();
}

void Panel_Settings::FollowPointer() {
    // The row the mouse moves over takes the keyboard's focus, so the two never point at
    // different rows; a pointer standing still leaves the keys alone.
    engine::EventSystem* events = engine::EventSystem::current();
    if (!events || !events->pointer().IsPointerMoving()) return;
    GameObject* over = events->pointer().pointerEnter.get();
    // Climbs from the object under the pointer until it meets a row's plate or button. Over a
    // slider's background it passes the slider and stops at the row's plate; over the card's empty
    // parts it finds nothing and the focus stays.
    for (Transform* t = over ? over->transform() : nullptr; t; t = t->parent())
        for (int i = 0; i < kRows; ++i) {
            const RowParts& parts = m_Rows[static_cast<std::size_t>(i)];
            Image* plate = parts.plate.get();
            engine::Button* button = parts.button.get();
            if ((plate && t == plate->transform()) || (button && t == button->transform())) {
                // The test avoids a redraw for every movement within the same row.
                if (m_Focus != static_cast<Row>(i)) set_focus(static_cast<Row>(i));
                return;
            }
        }
}

void Panel_Settings::Keys() {
    using engine::Input;
    using engine::Key;
    // Read once, so Tab and Up in one frame both count from the same row and Up has the last word.
    // The keys after them use the focus as it is by then.
    const int at = static_cast<int>(m_Focus);
    if (Input::GetKeyDown(Key::Tab) || Input::GetKeyDown(Key::Down)) set_focus(static_cast<Row>((at + 1) % kRows));
    // Adding kRows first keeps the left side from going negative, as -1 % n is -1 in C++. From row
    // 0 this gives kRows - 1, the last row.
    if (Input::GetKeyDown(Key::Up)) set_focus(static_cast<Row>((at + kRows - 1) % kRows));
    if (Input::GetKeyDown(Key::Left)) Step(m_Focus, -1);
    if (Input::GetKeyDown(Key::Right)) Step(m_Focus, 1);
    if (Input::GetKeyDown(Key::Enter)) Activate(m_Focus);
}

// May be called while the panel is closed: the row is remembered and Refresh does nothing.
void Panel_Settings::set_focus(Row row) {
    m_Focus = row;
    Refresh();
}

// --- what the rows do ---

void Panel_Settings::Activate(Row row) {
    switch (row) {
        case Row::music:
        case Row::effects:
            // The toggle is flipped before the click, so the sound is played under the new
            // setting.
            if (VolumeToggleButton* t = m_Rows[static_cast<std::size_t>(row)].toggle.get()) t->OnClick();
            Click();
            break;
        case Row::mute:
            GameManager::set_mute(!GameManager::mute());
            // The HUD's own sound button shows the mute state too and isn't redrawn by this
            // panel's Refresh.
            if (UI_Sound* s = m_HudSound.get()) s->Refresh();
            Click();
            break;
        case Row::fullScreen:
            Click();
            // Flips the stored choice, the same value the row displays, and doesn't ask the window
            // for its state.
            SetFullScreen(engine::PlayerPrefs::GetInt(kFullScreenPreference, 0) != 1);
            break;
        case Row::analytics:
            Click();
            SetAnalyticsChosen(!AnalyticsChosen());
            // Reads the choice back after the change, so the log tells what is stored.
            engine::Log::Info(AnalyticsChosen() ? "Settings: analytics switched on" : "Settings: analytics switched off");
            break;
        case Row::resume:
            Click();
            Close();
            break;
        case Row::quit:
            Click();
            engine::Log::Info("Settings: quit");
            // Comes before quitting, because Close gives back the time scale and saves the
            // preferences.
            Close();
            engine::Application::Quit();
            break;
    }
    // After resume or quit has closed the panel, this returns without drawing.
    Refresh();
}

void Panel_Settings::Step(Row row, int direction) {
    if (IsVolume(row)) {
        // The extra 0.001 absorbs float error on exact tenths. From 0.37, right gives floor(3.7 +
        // 1.001) = 4 and so 0.4, while left gives ceil(3.7 - 1.001) = 3 and so 0.3. From 0.4,
        // right gives floor(5.001) = 5.
        const float now = row == Row::music ? GameManager::musicVolume() : GameManager::effectVolume();
        // Whole tenths, so that the keys reach exactly 0 and 1 from wherever the mouse left it.
        const float tenths = direction > 0 ? std::floor(now * 10.0f + 1.001f) : std::ceil(now * 10.0f - 1.001f);
        // At full volume a step right comes to 1.1 and is cut back to 1; at 0 a step left comes to
        // -0.1 and is cut to 0.
        SetVolume(row, std::clamp(tenths / 10.0f, 0.0f, 1.0f));
        if (row == Row::effects) Click();  // heard at the new level
    } else if (IsSwitch(row)) {
        // A switch has two states, so left and right both flip it.
        Activate(row);
    } else {
        // Only two buttons share the bottom line, so either direction moves to the other one.
        set_focus(row == Row::resume ? Row::quit : Row::resume);
    }
}

void Panel_Settings::SetVolume(Row row, float v) {
    // Sliders and keys both pass through here, so a volume set from this panel lies within 0 to 1
    // in whole hundredths.
    v = Rounded(std::clamp(v, 0.0f, 1.0f));
    if (row == Row::music) GameManager::set_musicVolume(v);
    else GameManager::set_effectVolume(v);
    Refresh();
}

void Panel_Settings::SetFullScreen(bool on) {
    // The row reads this preference, so it shows the new choice at once, whenever the window
    // itself follows. Update writes it again if the window changes.
    engine::PlayerPrefs::SetInt(kFullScreenPreference, on ? 1 : 0);
    engine::Screen::RequestFullScreen(on);
}

void Panel_Settings::Click() {
    // The two branches yield a temporary string, which the const reference keeps alive until the
    // end of the function. Without an id set for all buttons, the default click is used.
    const std::string& id = UIButton::clickSoundGlobalID.empty() ? std::string("default-click") : UIButton::clickSoundGlobalID;
    GameManager::PlaySound(id);
}

// --- the view ---

void Panel_Settings::Refresh() {
    if (!m_Open) return;
    // Runs for each row in every frame while open, so a text is written only when it differs.
    auto setText = [](Text* t, const std::string& s) {
        if (t && t->text() != s) t->set_text(s);
    };
    for (int i = 0; i < kRows; ++i) {
        const Row row = static_cast<Row>(i);
        RowParts& parts = m_Rows[static_cast<std::size_t>(i)];
        const bool focused = row == m_Focus;
        if (Image* plate = parts.plate.get()) {
            // Setting rows keep a faint plate when not focused, while the ring of a bottom button
            // vanishes completely.
            if (IsVolume(row) || IsSwitch(row)) plate->set_color(focused ? kRowFocus : kRowPlate);
            else plate->set_color(glm::vec4(1, 1, 1, focused ? 0.85f : 0.0f));
        }
        if (IsVolume(row)) {
            const float v = row == Row::music ? GameManager::musicVolume() : GameManager::effectVolume();
            // Moved only when it differs from the real volume, so a slider already in place is
            // left alone.
            if (engine::Slider* s = parts.slider.get(); s && s->value() != v) s->set_value(v);
            // Rounded, not cut off, so a product just below a whole number doesn't show one per
            // cent too few.
            setText(parts.value.get(), std::to_string(static_cast<int>(std::lround(v * 100.0f))) + "%");
            if (VolumeToggleButton* t = parts.toggle.get()) t->UpdateView();
        } else if (IsSwitch(row)) {
            bool on = false;
            if (row == Row::mute) on = GameManager::mute();
            if (row == Row::fullScreen) on = engine::PlayerPrefs::GetInt(kFullScreenPreference, 0) == 1;
            if (row == Row::analytics) on = AnalyticsChosen();
            setText(parts.value.get(), on ? "On" : "Off");
            if (Image* pill = parts.buttonPlate.get()) pill->set_color(on ? kOn : kOff);
        }
    }
    if (Text* note = m_AnalyticsNote.get()) {
        const bool on = AnalyticsChosen();
        // Choosing analytics and running them are separate states: when chosen but not running,
        // the note says that the choice takes effect at the next start.
        setText(note, on && !AnalyticsRunning() ? "on from the next start" : "kept on this computer");
    }
}

// Null for rows other than music and effects, as BuildPanel makes sliders for those two alone.
engine::Slider* Panel_Settings::slider(Row row) const { return m_Rows[static_cast<std::size_t>(row)].slider.get(); }

// BuildPanel gives every row a button: the speaker toggle for a volume, the pill for a switch, the
// plate for resume and quit.
engine::Button* Panel_Settings::button(Row row) const { return m_Rows[static_cast<std::size_t>(row)].button.get(); }
