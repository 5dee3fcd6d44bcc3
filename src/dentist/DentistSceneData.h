#pragma once
// The dentist treatment screen as data: the patients, the open mouth with its gums and teeth, the
// spots the tools work on, the item bar and every item's tool group with its flags, the buttons
// and the popups. Authored in assets/dentist/scene.json (art: assets/dentist/art/<sprite>.svg) and
// checked field by field when it is loaded, so a mistake is an error at start naming the file and
// the field.
//
// Positions are canvas units at the 1280 x 720 reference size, from the centre of the screen with
// y up; a target's and a tooth's position is from the centre of the open mouth.
//
// What is checked here is the file itself: types, ranges, known flags, every complaint of
// `builtItems` having a tool group, tool names unique. Which scene objects a tool's target list
// names is a matter of the scene: the builder resolves the names, and a name that is not there is
// logged and left out (the tool then works with the others), so one wrong name costs one spot,
// not the game.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

namespace DentistGame {

struct PlacedDef {
    std::string name;
    std::string sprite;
    glm::vec2 position{0.0f};
    glm::vec2 size{0.0f};
};

struct CharacterDef {
    std::string name, face, hair;
    glm::vec4 skin{1.0f};
};

enum class ToothKind { good, bad, front };

struct ToothDef : PlacedDef {
    ToothKind kind = ToothKind::good;
};

struct TargetDef : PlacedDef {
    // The spot's picture fades or shrinks as it is worked (the tools' fadeout / scale).
    bool fadeImage = false;
};

// The switches of a tool held over targets, by their names in the file's "flags" list.
struct ToolFlags {
    bool justDragToAppropriatePlace = false;
    bool needsWaitTime = false;
    bool needsToShowClockAnimation = false;
    bool graphicsDissappearWhenTargetReached = false;
    bool playFinishedItemUsingParticle = false;
    bool hideTargetGraphics = false;
    bool itemAnimatedWhenOverItem = false;
    bool rub = false;
    bool fadeout = false;
    bool scale = false;
    bool itemParticlePlayWhenOverItem = false;
    bool itemParticlePlayWhenGrabed = false;
    bool soundNeedsToPlayWhenOnTarget = false;
    bool thisItemMakesCharacterSad = false;
    bool animateWhenJustDragIsTrue = false;
    bool swapItemGraphics = false;
    bool opensPopup = false;
    bool justOpensPopup = false;
    bool opensAppropriatePanel = false;
    bool thisItemOpensMiniGame = false;
};

// What a finished spot does to the patient besides the tool's own graphics.
enum class TargetEffect { none, straightenTooth };

struct ToolDef {
    std::string name, sprite;
    glm::vec2 offset{0.0f};  // from the item's place in the bar
    glm::vec2 size{120.0f, 120.0f};
    glm::vec2 offsetVector{0.0f};
    glm::vec2 scaleVector{1.0f, 1.0f};
    float draggingSpeed = 12.0f;
    std::vector<std::string> targets;
    int countMin = 1, countMax = 1;
    float progressTime = 1.0f;
    float itemsProgressSpeed = 1.0f;
    float waitTime = 0.0f;
    ToolFlags flags;
    std::string animationName, sound, particle;
    TargetEffect onTargetDone = TargetEffect::none;
    std::string chainedTool;   // the tool that works the same spots after this one
    std::string requiredTool;  // the tool that must finish a spot before this one may
    bool main = false;         // the group's tool that stands for the item (its first by default)
    // The popup a drop opens (opensPopup), or one popup per spot (opensAppropriatePanel), by name.
    std::string popup;
    std::vector<std::string> popups;
    // A tool locked until a rewarded video unlocks it: its number in the preferences, or -1.
    int videoTool = -1;
    // "kind": "taping": dropped on a spot it settles there and takes `tapsNeeded` taps (its
    // animationName plays at each tap); otherwise a tool held over its spots.
    bool taping = false;
    int tapsNeeded = 1;
    // "kind": "dressing": a tool held over targets that dresses the patient, only once the two
    // `prerequisites` (tools of its group) are finished; `clothes` is what the patient then wears
    // (placed from the face's centre).
    bool dressing = false;
    std::vector<std::string> prerequisites;
    PlacedDef clothes;
};

struct ItemDef {
    int item = 0;
    std::vector<ToolDef> tools;
    std::size_t mainTool = 0;
};

struct ButtonDef : PlacedDef {
    std::string text;
    // The point of the screen (or holder) its position is measured from, 0..1 from the lower
    // left: a button anchored to a corner stays in that corner on every screen shape.
    glm::vec2 anchor{0.5f, 0.5f};
};

struct PopupDef {
    std::string name, sprite, title, text;
    glm::vec2 size{0.0f};
    std::vector<ButtonDef> buttons;
};

struct ItemBarDef {
    std::string sprite;
    glm::vec2 position{0.0f}, size{0.0f};
    glm::vec2 itemsPosition{0.0f};   // where the item's tools sit, in the holder
    glm::vec2 holderPosition{0.0f};  // the tools' holder on the screen
};

// The mouth-mirror panel and its bacteria hunt: the dark mouth, the light, the bacteria's places
// (from the panel's centre), the throat, the remaining count and the close button. Beside the hunt
// up to three held sub-tools (items 10025-10027, in this order) with their own spots in the dark
// mouth. With `allSubGames` every sub-game is played and the panel is done when all are; without,
// the panel draws one of them for the treatment and hides the others.
struct MouthBacteriaDef {
    PlacedDef panel, darkMouth, light, throat;
    std::string bacteriumSprite;
    glm::vec2 bacteriumSize{64.0f};
    std::vector<glm::vec2> bacteria;
    int pointsForLevelComplete = 1;
    float lightSpeed = 10.0f;
    PlacedDef counter;
    ButtonDef close;
    std::vector<TargetDef> targets;  // places from the dark mouth's centre
    std::vector<ToolDef> tools;      // offsets from the panel's centre
    bool allSubGames = false;
};

// The X-ray tool's bone puzzle and viewer. The panel holds the broken tooth (its picture, the
// crack over it and the glow it gets when healed), the places in the jaw and the loose pieces
// (each with its bone index; places are from the panel's centre), how many matches finish it and
// the pieces' two speeds. The viewer is the X-ray picture of the teeth (placed from the open
// mouth's centre) that the tool's window shows as the tool moves over the mouth.
struct BonePartDef : PlacedDef {
    int index = 0;
};

struct BonePuzzleDef {
    PlacedDef panel, tooth;
    std::string crackSprite, healedSprite;
    std::string title;
    std::vector<BonePartDef> places, pieces;
    int maxPoints = 1;
    float returningSpeed = 10.0f;
    float draggingSpeed = 12.0f;
    ButtonDef close;
    PlacedDef viewer;
    // The tool's window (from the tool's centre) and the rim drawn over it.
    PlacedDef window;
};

// The character-selection screen the standalone game opens on: a title, the window the carousel
// shows through (what lies outside it is clipped), the cells and how the characters scale and grey
// with their distance from the middle, the pictures of a cell and its lock, the arrows, and the
// next-patient button a finished treatment brings up.
struct CharacterSelectDef {
    std::string title;
    PlacedDef window;
    std::string cardSprite, lockSprite, flapSprite;
    glm::vec2 cellSize{300.0f, 400.0f};
    float spacing = 60.0f;
    float focusedScale = 1.0f, unfocusedScale = 0.6f, lerpingSpeed = 0.2f, shadePercentage = 0.6f;
    bool shade = true;
    ButtonDef backward, forward, nextPatient;
    std::string doneText;
    // Sounds of this screen beyond the treatment's own.
    std::vector<std::string> sounds;
};

// The side-tools bar beside the mouth: tools with one fixed place each (the suction's is the water
// pooled in the mouth), some locked until a rewarded video, and the popups a locked tool's tap
// opens. Places are from the open mouth's centre, the tools' offsets from the bar's.
struct SideToolDef {
    std::string name, sprite, target, sound;
    glm::vec2 offset{0.0f}, size{110.0f};
    float activeAnimationLength = 1.5f;
    bool playTargetAnimation = false;
    int videoTool = -1;  // its number in the preferences when a video unlocks it, or -1
};

struct SideToolsDef {
    PlacedDef bar;
    std::vector<SideToolDef> tools;
    std::vector<PlacedDef> places;
    // The place where water pools, and the complaints whose tools leave water there.
    std::string waterPlace;
    std::vector<int> waterItems;
    PopupDef watchVideo, videoNotAvailable;
};

// The magic-potion panel that charges a tool: the blender with the place a bottle pours from, the
// three mission displays, the eight bottles (one per potion kind, each with the colour of its
// stream), the automatic-maker button and the close button. Places are from the panel's centre.
struct PotionBottleDef {
    std::string sprite;
    glm::vec4 colour{1.0f};
};

struct MagicPotionDef {
    std::string tool;         // the tool the potion charges (it is inert until then)
    std::string emptySprite;  // that tool's picture until it is charged
    PlacedDef panel, blender;
    glm::vec2 pourAt{0.0f};
    std::string missionSprite;  // the card behind a wanted potion
    std::vector<glm::vec2> missions;
    glm::vec2 missionSize{100.0f};
    std::vector<PotionBottleDef> bottles;
    glm::vec2 bottleRow{0.0f};  // the centre of the row of bottles
    float bottleSpacing = 90.0f;
    glm::vec2 bottleSize{70.0f, 110.0f};
    float draggingSpeed = 14.0f, returningSpeed = 10.0f;
    ButtonDef maker, close;
};

// The stitching panel the needle tool opens on a wound: the card, the wound in it, the needle and
// where it rests, the threads (each from its start point to its end point across the wound, from
// the wound's centre), how quickly the needle follows the finger and how near it must be to sew,
// and the close button. The needle's spots in the mouth show the wound, open and then stitched.
struct NeedleStitchingDef {
    PlacedDef panel, wound, needle;
    float needleSpeed = 12.0f;
    float needleReach = 48.0f;
    struct Thread {
        glm::vec2 from{0.0f}, to{0.0f};
    };
    std::vector<Thread> threads;
    std::string threadSprite, stitchSprite;
    float pointSize = 48.0f;
    std::string spotOpenSprite, spotStitchedSprite;
    glm::vec2 spotSize{40.0f, 24.0f};
    ButtonDef close;
};

// The blood-pressure meter: the taping tool it is, and where its readout sits on it.
struct BloodPressureDef {
    std::string tool;
    PlacedDef readout;
    int fontSize = 18;
    // The meter's size on the arm, so its readout can be read there.
    float reachedScale = 1.0f;
    // The gown's sleeve over the arm the meter goes on (from the arm's centre); no sprite, none.
    PlacedDef sleeve;
};

class DentistSceneData {
public:
    static constexpr const char* kResource = "dentist/scene.json";

    glm::vec2 referenceSize{1280.0f, 720.0f};
    std::vector<int> builtItems;
    float topLimit = 200.0f;
    std::string backgroundSprite;
    glm::vec4 backgroundColour{1.0f};
    std::vector<CharacterDef> characters;
    PlacedDef face;
    PlacedDef mouthClosed, mouthOpen;
    std::vector<PlacedDef> gums;
    std::vector<ToothDef> teeth;
    std::vector<TargetDef> targets;
    ItemBarDef itemBar;
    std::vector<ItemDef> items;
    std::string indicatorSprite, doneSprite, clockSprite;
    ButtonDef openMouth, hand, quit;
    // Optional controls; an empty name means the screen goes without that one.
    ButtonDef settings, turnHand, previousPhase, nextPhase;
    std::vector<PopupDef> popups;
    std::vector<std::string> sounds;
    std::optional<MouthBacteriaDef> mouthBacteria;
    std::optional<BonePuzzleDef> bonePuzzle;
    std::optional<CharacterSelectDef> characterSelect;
    std::optional<SideToolsDef> sideTools;
    std::optional<MagicPotionDef> magicPotion;
    std::optional<NeedleStitchingDef> needleStitching;
    std::optional<BloodPressureDef> bloodPressure;

    const ItemDef* item(int number) const;
    const TargetDef* target(std::string_view name) const;
    const PopupDef* popup(std::string_view name) const;

    // The ten complaints a treatment can be, in the order of the treatment table.
    static const std::vector<int>& TreatmentTable();

    // Parses the text; on a fault nothing, with "<file>: <field>: <what>" in `error`.
    static std::optional<DentistSceneData> Parse(std::string_view text, std::string_view fileName, std::string* error);
    // Loads the asset (an error is logged and returned); the scene reads it through GetInstance.
    static bool Load(std::string* error = nullptr);
    // The loaded data; loads it on first use. Null when it cannot be read.
    static const DentistSceneData* GetInstance();
    static void SetInstanceForTests(DentistSceneData data);
    static void ResetForTests();
};

}  // namespace DentistGame
