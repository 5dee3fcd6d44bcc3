#pragma once
// The hospital's floor plan: floors, walls with their door gaps, the rooms with their furniture, and
// every named point and row that the rooms, characters and camera look up. Authored in
// assets/layouts/hospital.json, checked field by field when it is loaded, and built into the scene
// by Build. The same data feeds the navigation mesh and the physics world, so what is drawn, what
// blocks walking and what the logic looks up always agree.
//
// Units are metres; +X east, +Y up, +Z north (forward), as the scene transforms use them. A yaw is
// in degrees about +Y and turns +Z towards +X: 0 faces north, 90 east, 180 south, 270 west.
//
// The file:
//   floors        [{name, min: [x, z], max: [x, z], colour}]  walkable rectangles, drawn as slabs
//                 whose top is y = 0
//   wallStyles    {style: {thickness, height, colour}}
//   walls         [{style, from: [x, z], to: [x, z], doors?: [{centre: [x, z], width}]}]  outer walls;
//                 each wall is extended by half its thickness at both ends so that corners close
//   furniture?    pieces outside the rooms (see Piece)
//   camera        {fieldOfView, near, far, background}
//   light         {angles: Euler degrees, colour, ambient}
//   wayPoints     {name: point}  must hold "玩家出生点" and "顾客出生点"
//   cashBox, tutorialStep2Target   points
//   specialChoices? [{name, colour}]  the choice panel's name and swatch of choice i
//   models?       {actionSpot: {size: [x, z], barHeight}, moneyStack: {size}, gate: {depth, openAngle,
//                 openTime}}
//   rooms         {RoomType name: room}, every member but nil exactly once
// A point is {position: [x, y, z], yaw?}. Colours are "#RRGGBB" or "#RRGGBBAA". A room holds
//   area {min: [x, z], max: [x, z]}, floorColour, walls?, gate?, furniture?, and by its kind:
//   receptionDesk   queue, arrivalWayPoint (a name in wayPoints), actionSpots (the counter),
//                   roomPad, doctorPad, moneyStack
//   treatment rooms queue, beds (one per action spot), actionSpots, roomPad, doctorPad, moneyStack,
//                   camera
//   restroom        queue, waterMachines (one per action spot), actionSpots, waitPoint, roomPad,
//                   doctorPad, moneyStack, camera?
//   restroomStore   shelf, actionSpots (the pick-up point first), waitPoint
//
// Build makes this hierarchy (names exact; <room> is the RoomType name):
//   Hospital                              carries HospitalWorld (nav mesh, physics, layout)
//     Floors/<floor name>                 slabs
//     Walls/<i>                           outer wall pieces (door gaps left open)
//     Furniture/<name>
//     WayPoints/玩家出生点, WayPoints/顾客出生点, WayPoints/<arrival point>   the way-point table
//     Markers/CashBox, Markers/TutorialStep2Target
//     <room>                              at the centre of its area, y = 0, not turned
//       Floor                             the room's tinted floor
//       Walls/<i>
//       Furniture/<name>                  always shown
//       LockShow, UnlockShow              always made; hold the pieces shown while locked / once
//                                         unlocked
//       SpecialCommon, Specials/<level>/<choice>   made when the room has such pieces: its common
//                                         look and each choice's look of a special level
//       Gate, Gate/Left, Gate/Right       the door at the middle of its opening and its two leaves
//                                         (the leaves never block: the mesh keeps the door open)
//       Queue/<i>                         the wait line's places, 0 = the front; each faces the
//                                         place ahead of it, the front faces the way the line runs
//       ActionSpots/<i>                   where the worker stands, facing its work
//       Beds/<i>, CustomerPoints/<i>      lying place on bed i and where its patient walks to
//                                         (action spot i works bed i)
//       WaterMachines/<i>, WaterMachines/<i>/Supply/<j>   top of machine i (served from action
//                                         spot i) and its spare-bucket places
//       Shelf                             the store shelf (action spot 0 is its pick-up point)
//       RoomPad, DoctorPad, DoctorPad/Spawn, MoneyStack, WaitPoint
//       CameraPose                        the room's fixed camera: position and Euler angles
//   Main Camera, Directional Light        made by BuildCamera / BuildLight, at the scene's top level
// Point objects are empty. Meshes are MeshRenderer primitives centred on their object, scaled to
// the piece's full size: the box and sphere fill the unit cube, the plane is 1 x 1 on XZ, and the
// cylinder and capsule are 1 across and 2 tall, so their Y scale is half the piece's height.
#include <glm/glm.hpp>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "data/RoomType.h"
#include "hospital/EconomyLooks.h"
#include "platform/MeshRenderer.h"
#include "platform/NavMesh.h"

namespace engine {
class GameObject;
class Transform;
}  // namespace engine

class HospitalLayout {
public:
    struct Pose {
        glm::vec3 position{0.0f};
        float yaw = 0.0f;  // degrees
    };

    struct CameraPose {
        glm::vec3 position{0.0f};
        glm::vec3 angles{0.0f};  // Euler degrees, as the scene transforms take them
    };

    // When a piece is shown: always, or as part of the room's locked or unlocked look, or as part of
    // a special look of a treatment room (one choice of one special level, or the common look that
    // stands in while no choice shows).
    enum class Show { always, locked, unlocked, special, specialCommon };

    // A furniture piece: one primitive. `position` is the centre of its bottom face; `size` its full
    // extents. An obstacle blocks walking and characters; it must be shown always and may turn only
    // about Y, since the navigation mesh and the solids never change.
    struct Piece {
        std::string name;
        engine::Primitive shape = engine::Primitive::Box;
        glm::vec3 size{1.0f};
        glm::vec3 position{0.0f};
        glm::vec3 rotation{0.0f};  // Euler degrees
        glm::vec4 colour{1.0f};
        bool obstacle = false;
        Show show = Show::always;
        int specialLevel = -1;   // show special: the room level (0 first) and the choice index
        int specialChoice = -1;
        glm::vec3 centre() const { return position + glm::vec3(0.0f, size.y * 0.5f, 0.0f); }
    };

    struct Floor {
        std::string name;
        glm::vec2 min{0.0f};  // (x, z)
        glm::vec2 max{0.0f};
        glm::vec4 colour{1.0f};
    };

    struct WallStyle {
        float thickness = 0.2f;
        float height = 1.0f;
        glm::vec4 colour{1.0f};
    };

    struct Door {
        glm::vec2 centre{0.0f};  // (x, z), on the wall's line
        float width = 0.0f;
    };

    struct Wall {
        std::string style;
        WallStyle look;
        glm::vec2 from{0.0f};  // (x, z)
        glm::vec2 to{0.0f};
        std::vector<Door> doors;
    };

    struct Gate {
        Pose pose;  // middle of the opening; yaw 0 for a door in a wall along X
        float width = 2.0f;
        float height = 1.0f;
        glm::vec4 colour{1.0f};
    };

    struct Bed {
        Pose bed;            // where a patient lies
        Pose customerPoint;  // where the patient walks to before lying down
    };

    struct WaterMachine {
        Pose machine;                   // top of the machine, where its bucket sits
        std::vector<glm::vec3> supply;  // spare-bucket places, in filling order
    };

    struct DoctorPad {
        Pose pad;
        std::optional<Pose> spawn;  // where the hired worker appears; the pad itself when absent
    };

    struct Room {
        RoomType type = RoomType::nil;
        glm::vec2 areaMin{0.0f};  // (x, z)
        glm::vec2 areaMax{0.0f};
        glm::vec4 floorColour{1.0f};
        std::vector<Wall> walls;
        std::optional<Gate> gate;
        std::vector<Piece> furniture;
        std::vector<glm::vec3> queue;  // front first; empty for a room without a wait line
        std::string arrivalWayPoint;   // reception only: the way point where customers appear
        std::vector<Pose> actionSpots;
        std::vector<Bed> beds;
        std::vector<WaterMachine> waterMachines;
        std::optional<Pose> shelf;
        std::optional<Pose> roomPad;
        std::optional<DoctorPad> doctorPad;
        std::optional<Pose> moneyStack;
        std::optional<Pose> waitPoint;
        std::optional<CameraPose> camera;  // the room frames the camera while the player is inside

        glm::vec3 centre() const;                 // middle of the area at y = 0, where the room stands
        bool Contains(const glm::vec3& p) const;  // inside the area (x, z), edges included
    };

    struct CameraLook {
        float fieldOfView = 40.0f;
        float nearClip = 0.3f;
        float farClip = 200.0f;
        glm::vec4 background{0.55f, 0.75f, 0.85f, 1.0f};
    };

    // The sun: it shines along the forward axis of `angles`.
    struct Light {
        glm::vec3 angles{50.0f, -30.0f, 0.0f};
        glm::vec4 colour{1.0f};
        glm::vec4 ambient{0.4f, 0.4f, 0.4f, 1.0f};
    };

    // How the model objects that the plan places are sized: the volumes of action spots and money
    // stacks, the height of a spot's bar, the swing of a door's leaves. The file's optional
    // "models" section; these defaults stand when it is absent.
    struct ModelLooks {
        glm::vec2 actionSpotSize{1.0f, 1.0f};  // (x, z) metres of the spot's volume
        float progressHeight = 2.3f;           // the bar floats this high over the spot
        glm::vec2 moneyStackSize{1.6f, 1.8f};
        float gateDepth = 1.6f;      // the door's volume reaches this far to either side
        float gateOpenAngle = 80.0f; // degrees each leaf swings about its hinge
        float gateOpenTime = 0.35f;  // seconds the swing takes
    };

    // What the choice panel shows for choice i of every special level: its name and the colour of
    // its swatch. The file's optional "specialChoices" list.
    struct SpecialChoice {
        std::string name;
        glm::vec4 colour{1.0f};
    };

    struct NamedWayPoint {
        std::string name;
        Pose pose;
    };

    // walkTarget: a place a character walks to or stands on, so it must be reachable on the
    // navigation mesh; marker: a place nobody walks to (a bed, a machine top, a camera...).
    enum class PointKind { walkTarget, marker };

    // An empty scene object that Build makes: its path below "Hospital" and its world pose.
    struct NamedPoint {
        std::string path;  // e.g. "dentalRoom1/Queue/0", "WayPoints/玩家出生点"
        glm::vec3 position{0.0f};
        glm::vec3 angles{0.0f};  // Euler degrees
        PointKind kind = PointKind::marker;
    };

    // A solid box standing on the floor: a wall piece or an obstacle piece, turned by a scene yaw.
    // The physics plane angle is -yawDegrees in radians; the nav mesh takes the yaw as it is.
    struct SolidBox {
        glm::vec3 centre{0.0f};
        glm::vec3 halfExtents{0.0f};
        float yawDegrees = 0.0f;
    };

    static constexpr const char* kResource = "layouts/hospital.json";
    static constexpr const char* kRootName = "Hospital";
    static constexpr const char* kCameraName = "Main Camera";
    static constexpr const char* kLightName = "Directional Light";
    static constexpr const char* kPlayerSpawn = "玩家出生点";
    static constexpr const char* kCustomerSpawn = "顾客出生点";

    // Reads and checks assets/layouts/hospital.json and keeps it as the game's layout (GetInstance).
    // On failure returns false, logs the error and, when `error` is given, fills it with
    // "<file>: <field path>: <what>", e.g.
    // ".../assets/layouts/hospital.json: rooms.dentalRoom1.queue[2]: expected an array of 3 numbers (found a string)".
    static bool Load(std::string* error = nullptr);
    // The loaded layout; the first call loads it when Load has not run. Null when it cannot be read.
    static const HospitalLayout* GetInstance();
    static void ResetForTests();

    // Checks and reads a layout text; `fileName` is only used in error texts. Silent; no exception.
    static std::optional<HospitalLayout> Parse(std::string_view text, std::string_view fileName, std::string* error);

    // Creates the "Hospital" hierarchy under `parent` (the scene's top level when null): meshes,
    // points, the HospitalWorld with its nav mesh and its solids. Returns the "Hospital" object, or
    // null (with `error` filled and logged) when the nav mesh cannot be built.
    engine::GameObject* Build(engine::Transform* parent = nullptr, std::string* error = nullptr) const;
    // The perspective "Main Camera" at `followTarget` + offset, turned to `angles` (the player's
    // follow settings), and the "Directional Light".
    engine::GameObject* BuildCamera(const glm::vec3& followTarget, const glm::vec3& offset,
                                    const glm::vec3& angles) const;
    engine::GameObject* BuildLight() const;

    const std::vector<Floor>& floors() const { return m_Floors; }
    const std::vector<Wall>& walls() const { return m_Walls; }
    const std::vector<Piece>& furniture() const { return m_Furniture; }
    const std::vector<NamedWayPoint>& wayPoints() const { return m_WayPoints; }
    std::optional<Pose> wayPoint(std::string_view name) const;
    const Pose& cashBox() const { return m_CashBox; }
    const Pose& tutorialStep2Target() const { return m_TutorialStep2Target; }
    const std::vector<SpecialChoice>& specialChoices() const { return m_SpecialChoices; }
    // The look of every pay pad and of the bills ("payPad", "money"; both may be left out).
    const PayPadLook& payPad() const { return m_PayPad; }
    const MoneyLook& money() const { return m_Money; }
    const CameraLook& camera() const { return m_Camera; }
    const Light& light() const { return m_Light; }
    const ModelLooks& models() const { return m_Models; }
    // In RoomType order (receptionDesk first).
    const std::vector<Room>& rooms() const { return m_Rooms; }
    const Room* room(RoomType type) const;

    // Every empty point object Build makes, parents before their children.
    const std::vector<NamedPoint>& namedPoints() const { return m_Points; }
    const NamedPoint* FindPoint(std::string_view path) const;

    // The floors and, as obstacles, every wall piece and obstacle piece.
    engine::NavMeshInput navInput() const;
    // Every wall piece and obstacle piece, outer walls first, then room by room.
    std::vector<SolidBox> solidBoxes() const;

    // The boxes a wall is built from: its length extended by half the thickness at both ends, cut
    // at each door's opening.
    static std::vector<SolidBox> WallPieces(const Wall& wall);
    // Scene yaw (degrees) of a direction on the floor: 0 for +Z, 90 for +X.
    static float YawOf(const glm::vec2& directionXZ);

private:
    static std::optional<HospitalLayout> ParseText(std::string_view text, std::string_view fileName, std::string* error);
    void CollectPoints();

    std::vector<Floor> m_Floors;
    std::vector<Wall> m_Walls;
    std::vector<Piece> m_Furniture;
    CameraLook m_Camera;
    Light m_Light;
    ModelLooks m_Models;
    std::vector<NamedWayPoint> m_WayPoints;
    Pose m_CashBox;
    Pose m_TutorialStep2Target;
    std::vector<SpecialChoice> m_SpecialChoices;
    PayPadLook m_PayPad;
    MoneyLook m_Money;
    std::vector<Room> m_Rooms;
    std::vector<NamedPoint> m_Points;
};
