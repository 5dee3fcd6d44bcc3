#pragma once
// Builds the hospital's heads-up display and its scene services into the scene being built:
//   top left   the cash counter with a bill icon, and below it the level badge with the
//              experience bar;
//   top right  the sound toggle, and left of it the settings gear (Panel_Settings.h);
//   centre     floating tips, spawned from the "UI" pool when asked; the cash box's offer and the
//              special levels' choice, hidden until opened;
//   over all   the tutorial's mask, hand and tip box, and the next goal's edge marker (under
//              the offer panels);
// plus the HUD manager on the hospital's controller, the camera manager on the hospital camera,
// the effect manager, and the pools of tips ("UI") and effects ("Particle").
//
// The layout is authored at 1280x720 and scales with the screen (x1.5 at 1920x1080).
namespace engine {
class Canvas;
class GameObject;
}  // namespace engine

class CameraManager;
class MainUIManager;
class Panel_Settings;
class ParticleManager;
class UI_Cash;
class UI_Exp;
class UI_Sound;

struct HudObjects {
    MainUIManager* ui = nullptr;
    engine::Canvas* overlayCanvas = nullptr;
    engine::Canvas* cameraCanvas = nullptr;
    UI_Cash* cash = nullptr;
    UI_Exp* exp = nullptr;
    UI_Sound* sound = nullptr;
    Panel_Settings* settings = nullptr;
    ParticleManager* particles = nullptr;
    CameraManager* camera = nullptr;  // none when no camera object was given
};

// `controller` is the hospital's controller object (the HUD manager goes on it); `hospitalCamera`
// the object carrying the hospital's camera (the camera manager goes on it). Either may be none:
// that part is then left out and logged.
HudObjects BuildHospitalHud(engine::GameObject* controller, engine::GameObject* hospitalCamera);
