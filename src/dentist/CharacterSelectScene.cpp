/*
 * Turns the scene asset's patient list into a carousel of cards with arrow buttons, a next-patient
 * card and a loading curtain, all on one canvas. BuildCharacterSelectScene first lays out the
 * window and its scroll view, then runs BuildCell once per patient, filling lists in
 * LevelSelectManager and ScrollRectSnapController in the same order, so a patient's index is also
 * its place in both. Presses go from the buttons to those two components, looked up or checked at
 * the moment of the press. The managers receive their references to each other last, once the
 * objects they point to exist.
 */
#include "dentist/CharacterSelectScene.h"

#include <algorithm>
#include <string>

#include "dentist/DentistSceneData.h"
#include "dentist/DentistSceneParts.h"
#include "dentist/LevelSelectManager.h"
#include "dentist/OrchidMenuManager.h"
#include "dentist/OrchidSoundManager.h"
#include "dentist/ScrollRectSnapController.h"
#include "platform/Animator.h"
#include "platform/Log.h"
#include "platform/Transform.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/ClipRect.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/GridLayoutGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/Text.h"

namespace DentistGame {

using engine::GameObject;
using engine::RectTransform;
using engine::Transform;
using namespace parts;

namespace {

using P = engine::AnimatedProperty;

// The single channel swings its target by amplitude times a sine around rest plus offset. Half a
// cycle goes out and comes back, a quarter cycle ends at the far point, so the cycle count decides
// whether the following state starts without a jump.
engine::AnimatorState Channel(std::string name, float length, bool loop, GameObject* target, P property, glm::vec3 offset,
                              glm::vec3 amplitude, float cycles, std::string next = {}) {
    engine::AnimatorState s{std::move(name), length, loop, std::move(next), {}};
    s.channels.push_back({target, property, offset, amplitude, cycles, 0.0f});
    return s;
}

// One patient on its card: the face in the patient's skin, the hair, the closed mouth.
GameObject* BuildCell(const DentistSceneData& d, const CharacterSelectDef& c, int index, Transform* content,
                      engine::Image*& card) {
    // The index is used unchecked and must lie within the characters; the caller's loop runs from
    // 0 to size - 1.
    const CharacterDef& who = d.characters[static_cast<std::size_t>(index)];
    GameObject* cell = Holder("Character" + std::to_string(index), content, {0, 0}, c.cellSize);
    card = Picture("Button", cell->transform(), c.cardSprite, {0, 0}, c.cellSize, true);
    card->preserveAspect = false;
    auto* button = card->gameObject()->AddComponent<engine::Button>();
    button->set_targetGraphic(card);
    button->onClick.AddListener([index] {
        // The manager is looked up at the press, so the listener holds only the number and does
        // nothing when no manager is there.
        if (LevelSelectManager* m = LevelSelectManager::lsm()) m->SelectCharacter(index);
    });
    // The face's own proportions (the treatment's), scaled to the card's width.
    const float w = c.cellSize.x * 0.78f;
    // One factor scales sizes and offsets alike, which keeps the features in place on the face.
    // With a cell 300 wide and a face 468 wide, w is 234 and k is 0.5, so a mouth 60 below the
    // face's middle lands 30 below it. The face width must not be zero.
    const float k = w / d.face.size.x;
    Transform* ct = card->transform();
    const glm::vec2 centre(0, c.cellSize.y * 0.08f);
    Picture("Face", ct, who.face, centre, d.face.size * k, false, who.skin);
    // The same 0.42, 0.92 and 0.3 as BuildPatient uses, so the card and the treatment show the
    // same head; change them together.
    Picture("Hair", ct, who.hair, centre + glm::vec2(0, d.face.size.y * 0.42f * k),
            {d.face.size.x * 0.92f * k, d.face.size.y * 0.3f * k});
    Picture("MouthClosed", ct, d.mouthClosed.sprite, centre + d.mouthClosed.position * k, d.mouthClosed.size * k);
    // The lock hangs on the cell and not on the card, so it stays still while the card swells or
    // shakes, and it is drawn over the card.
    engine::Image* lock = Picture("LockImage", cell->transform(), c.lockSprite, {0, -c.cellSize.y * 0.1f}, {120, 100});
    engine::Image* flap = Picture("Klapa", lock->transform(), c.flapSprite, {0, 78}, {80, 70});
    auto* l = cell->AddComponent<CharacterLock>();
    l->lockIndex = index;
    // The first two patients get type 0, the others type 1.
    l->lockType = index < 2 ? 0 : 1;
    auto* a = cell->AddComponent<engine::Animator>();
    GameObject* body = card->gameObject();
    a->AddState(Channel("CharacterIdle", 1.0f, true, body, P::localScale, glm::vec3(0.0f), glm::vec3(0.0f), 1.0f));
    // Half a cycle: the card grows to 1.12 at 0.25 s and is back to its own size at 0.5 s, where
    // the idle state takes over.
    a->AddState(Channel("CharacterSelected", 0.5f, false, body, P::localScale, glm::vec3(0.0f), glm::vec3(0.12f, 0.12f, 0), 0.5f,
                        "CharacterIdle"));
    // Three whole swings of 5 degrees each way in 0.45 s, ending upright.
    a->AddState(Channel("CharacterLocked", 0.45f, false, body, P::localEulerAngles, glm::vec3(0.0f), glm::vec3(0, 0, 5.0f), 3.0f,
                        "CharacterIdle"));
    // This one moves the flap instead of the card: 40 units up and down again.
    a->AddState(Channel("CharacterUnlocked", 0.6f, false, flap->gameObject(), P::localPosition, glm::vec3(0.0f),
                        glm::vec3(0, 40.0f, 0), 0.5f, "CharacterIdle"));
    return cell;
}

}  // namespace

void BuildCharacterSelectScene() {
    const DentistSceneData* data = DentistSceneData::GetInstance();
    // A missing asset and an asset without a character selection end the same way, with a logged
    // error and no canvas. The overload below returns silently in the second case.
    if (!data || !data->characterSelect) {
        engine::Log::Error("CharacterSelect: the dentist scene asset has no character selection; the screen is left empty");
        return;
    }
    BuildCharacterSelectScene(*data);
}

void BuildCharacterSelectScene(const DentistSceneData& d) {
    if (!d.characterSelect) return;
    const CharacterSelectDef& c = *d.characterSelect;
    GameObject* root = ScreenCanvas(d);
    auto* raycaster = root->AddComponent<engine::GraphicRaycaster>();
    auto* sounds = root->AddComponent<OrchidSoundManager>();
    sounds->sounds = d.sounds;
    // The selection's own sounds are added behind the treatment's, so both sets can be played
    // here.
    sounds->sounds.insert(sounds->sounds.end(), c.sounds.begin(), c.sounds.end());
    Transform* rt = root->transform();

    Backdrop(d, rt);
    Label("Title", rt, c.title, {0, d.referenceSize.y * 0.5f - 70.0f}, {d.referenceSize.x - 200.0f, 80}, 44,
          {0.17f, 0.29f, 0.40f, 1.0f});

    engine::Image* window = Picture(c.window.name, rt, c.window.sprite, c.window.position, c.window.size);
    window->preserveAspect = false;
    // The row is cut a little inside the window's rim, so the cards pass under the rim's edge.
    const float rim = std::min(24.0f, c.window.size.x * 0.05f);
    // The rim is 5% of the window's width but at most 24: a window 1000 wide loses 24 on each side
    // and clips at 952, one 300 wide loses 15 and clips at 270. The height is not reduced.
    GameObject* clip = Holder("Clip", window->transform(), {0, 0}, c.window.size - glm::vec2(2.0f * rim, 0.0f));
    clip->AddComponent<engine::ClipRect>();
    // The whole window takes the drag (an unseen surface), not only the cards; the row's ends are
    // measured against the one-cell viewport.
    auto* surface = clip->AddComponent<engine::Image>();
    surface->set_color({1.0f, 1.0f, 1.0f, 0.0f});
    auto* scroll = clip->AddComponent<engine::ScrollView>();
    // One cell wide, so the first and the last card can both come to rest in the middle of the
    // window instead of stopping at its edges.
    GameObject* viewport = Holder("Viewport", clip->transform(), {0, 0}, c.cellSize);
    scroll->set_viewport(RectTransform::Of(viewport));
    GameObject* contentGo = Holder("Content", viewport->transform(), {0, 0}, c.cellSize);
    auto* grid = contentGo->AddComponent<engine::GridLayoutGroup>();
    grid->cellSize = c.cellSize;
    grid->spacing = {c.spacing, 0.0f};
    scroll->set_content(RectTransform::Of(contentGo));

    auto* lsm = root->AddComponent<LevelSelectManager>();
    auto* snap = contentGo->AddComponent<ScrollRectSnapController>();
    // Cell size and spacing repeat what the grid was given. Both must agree on the step from card
    // to card, for example 300 + 40 = 340, or the snapping would miss the cards.
    snap->cellSizeX = c.cellSize.x;
    snap->cellSizeY = c.cellSize.y;
    snap->spacing = c.spacing;
    snap->focusedElementScale = c.focusedScale;
    snap->unfocusedElementsScale = c.unfocusedScale;
    snap->lerpingSpeed = c.lerpingSpeed;
    snap->shadeUnfocusedCharacters = c.shade;
    snap->shadePercentage = c.shadePercentage;
    for (int k = 0; k < static_cast<int>(d.characters.size()); ++k) {
        engine::Image* card = nullptr;
        BuildCell(d, c, k, contentGo->transform(), card);
        // The list takes the card, which carries the button, and not the cell around it. Both
        // lists grow once per turn, so entry k belongs to patient k.
        lsm->listOfLevels.emplace_back(card->gameObject());
        snap->shadeImages.emplace_back(card);
    }

    engine::Button* backward = MakeButton(c.backward, rt);
    engine::Button* forward = MakeButton(c.forward, rt);
    // The listener keeps an ObjectRef and tests it on each press, as the button and the carousel
    // are separate objects.
    backward->onClick.AddListener([snap = engine::ObjectRef<ScrollRectSnapController>(snap)] {
        if (ScrollRectSnapController* s = snap.get()) s->BackwardButtonPressed();
    });
    forward->onClick.AddListener([snap = engine::ObjectRef<ScrollRectSnapController>(snap)] {
        if (ScrollRectSnapController* s = snap.get()) s->ForwardButtonPressed();
    });
    snap->backwardButton = backward->gameObject();
    snap->forwardButton = forward->gameObject();

    // After a treatment: a card saying so, with the next-patient button (it unlocks the next one).
    GameObject* done = engine::CreateUIObject("NextPatient", rt);
    RectTransform::Of(done)->Stretch();
    done->AddComponent<engine::Image>()->set_color({0.0f, 0.0f, 0.0f, 0.45f});
    engine::Image* panel = Picture("Body", done->transform(), "popup_panel", {0, 0}, {560, 320}, true);
    panel->preserveAspect = false;
    // The saying is the card's headline, in its band (under it the band stood empty).
    Label("Text", panel->transform(), c.doneText, {0, 116}, {520, 56}, 32, kBandTitle);
    engine::Button* next = MakeButton(c.nextPatient, panel->transform());
    next->onClick.AddListener([] {
        if (LevelSelectManager* m = LevelSelectManager::lsm()) m->NextPatient();
    });
    done->SetActive(false);

    // The curtain: a blue sheet that drops over the screen and lifts off it again.
    GameObject* loading = engine::CreateUIObject("Loading", rt);
    RectTransform::Of(loading)->Stretch();
    auto* curtainGroup = loading->AddComponent<engine::CanvasGroup>();
    // The clear image below covers the whole screen, so the group must start without blocking or
    // no card could be touched.
    curtainGroup->set_blocksRaycasts(false);
    // While the curtain blocks, the whole screen takes no touch, wherever the sheet is.
    loading->AddComponent<engine::Image>()->set_color({0.0f, 0.0f, 0.0f, 0.0f});
    // The sheet is a child of its own because the animation moves it, while its parent stays over
    // the screen.
    GameObject* curtain = engine::CreateUIObject("Curtain", loading->transform());
    RectTransform::Of(curtain)->Stretch();
    auto* sheet = curtain->AddComponent<engine::Image>();
    sheet->set_color({0.24f, 0.56f, 0.85f, 1.0f});
    Label("Text", curtain->transform(), "Next patient, please!", {0, 0}, {900, 90}, 48, glm::vec4(1.0f));
    // One and a half reference heights, which leaves half a height to spare when the sheet is
    // parked above the screen.
    const float h = d.referenceSize.y * 1.5f;
    auto* ca = curtain->AddComponent<engine::Animator>();
    ca->AddState(Channel("LoadingHidden", 1.0f, true, nullptr, P::localPosition, glm::vec3(0, h, 0), glm::vec3(0.0f), 1.0f));
    // A quarter cycle from h with amplitude -h: with h = 1500 the sheet goes from 1500 to 0,
    // slowing as it lands. The departing state runs from 0 to h, so each move starts where the
    // resting state before it holds the sheet.
    ca->AddState(Channel("LoadingArriving", 0.5f, false, nullptr, P::localPosition, glm::vec3(0, h, 0), glm::vec3(0, -h, 0), 0.25f,
                         "LoadingDown"));
    ca->AddState(Channel("LoadingDown", 1.0f, true, nullptr, P::localPosition, glm::vec3(0.0f), glm::vec3(0.0f), 1.0f));
    ca->AddState(Channel("LoadingDeparting", 0.5f, false, nullptr, P::localPosition, glm::vec3(0.0f), glm::vec3(0, h, 0), 0.25f,
                         "LoadingHidden"));

    auto* menus = root->AddComponent<OrchidMenuManager>();
    menus->sceneName = kCharacterSelectScene;
    menus->loadingHolder = curtainGroup;
    // The manager was added before the cards so the loop could fill its list; its other references
    // are set only here.
    lsm->menuManager = menus;
    lsm->carousel = snap;
    lsm->raycaster = raycaster;
    lsm->nextPatientPanel = done;

    GameObject* es = GameObject::Create("CharacterSelectEventSystem");
    es->AddComponent<engine::EventSystem>();
}

}  // namespace DentistGame
