/*
 * Turns a JSON text into a checked HospitalLayout, and that layout into scene objects, solid
 * bodies and a navigation mesh. Reading goes through one shared error state: a failed check stops
 * the loops, and the layout is handed out only if nothing failed. Points are then flattened into a
 * list of paths, from which the build step makes one object each. Walls are cut into boxes by a
 * single function, so what is drawn, what blocks bodies and what the mesh avoids agree. The loaded
 * layout sits in a static holder and is read on first request.
 */
#include "hospital/HospitalLayout.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <exception>
#include <set>
#include <tuple>
#include <utility>

#include "hospital/HospitalWorld.h"
#include "platform/Camera.h"
#include "platform/GameObject.h"
#include "platform/Json.h"
#include "platform/Log.h"
#include "platform/Resources.h"
#include "platform/Transform.h"

using engine::GameObject;
using engine::Transform;
using engine::json::StrictReader;
using engine::json::Value;

namespace {

constexpr float kPi = 3.14159265358979f;

// ---------------------------------------------------------------------------------------------
// Reading

struct Parser {
    explicit Parser(std::string file) : r(std::move(file)) {}
    // Holds the failure state shared by the helpers below. After a failure they hand back defaults
    // (zeros, white, empty lists), so a value may be used for a further check only behind ok(), or
    // one fault in the file would set off misleading follow-up messages.
    StrictReader r;

    bool ok() const { return r.ok(); }
    static std::string Join(std::string_view path, std::string_view key) { return StrictReader::Join(path, key); }
    static std::string Index(std::string_view path, std::size_t i) { return StrictReader::Index(path, i); }

    // Null has two meanings here: an earlier failure, in which case nothing new is reported, or a
    // missing key, which is recorded as a failure. Either way the caller just skips the value.
    const Value* Need(const Value& o, std::string_view path, std::string_view key, std::string_view what) {
        if (!ok()) return nullptr;
        const Value* v = engine::json::Find(o, key);
        if (!v) r.Fail(Join(path, key), "missing (expected " + std::string(what) + ")");
        return v;
    }
    static bool Has(const Value& o, std::string_view key) { return engine::json::Find(o, key) != nullptr; }

    // n numbers in an array, all finite.
    bool Floats(const Value& v, const std::string& path, float* out, std::size_t n) {
        if (!ok()) return false;
        const std::string what = "an array of " + std::to_string(n) + " numbers";
        if (!v.is_array()) {
            r.Fail(path, "expected " + what + " (found " + std::string(engine::json::TypeName(v)) + ")");
            return false;
        }
        // The count must match exactly, so a position given as [1, 2] is refused and not padded
        // with a zero.
        if (v.size() != n) {
            r.Fail(path, "expected " + what + " (found " + std::to_string(v.size()) + " elements)");
            return false;
        }
        for (std::size_t i = 0; i < n; ++i) {
            auto f = engine::json::AsFloat(v[i]);
            if (!f || !std::isfinite(*f)) {
                r.Fail(Index(path, i), "expected a finite number (found " + std::string(engine::json::TypeName(v[i])) + ")");
                return false;
            }
            // Elements before a bad one have already been written when the loop gives up. The
            // callers start from zeroed arrays, so the result is still defined, but it is not
            // meaningful until ok() is checked.
            out[i] = *f;
        }
        return true;
    }
    glm::vec2 Vec2(const Value& o, std::string_view path, std::string_view key) {
        float f[2] = {};
        if (const Value* v = Need(o, path, key, "an array of 2 numbers")) Floats(*v, Join(path, key), f, 2);
        return {f[0], f[1]};
    }
    glm::vec3 Vec3At(const Value& v, const std::string& path) {
        float f[3] = {};
        Floats(v, path, f, 3);
        return {f[0], f[1], f[2]};
    }
    glm::vec3 Vec3(const Value& o, std::string_view path, std::string_view key) {
        if (const Value* v = Need(o, path, key, "an array of 3 numbers")) return Vec3At(*v, Join(path, key));
        return glm::vec3(0.0f);
    }
    float Number(const Value& o, std::string_view path, std::string_view key) {
        float f = 0.0f;
        r.Read(o, path, key, f);
        if (ok() && !std::isfinite(f)) r.Fail(Join(path, key), "expected a finite number");
        return f;
    }
    float Positive(const Value& o, std::string_view path, std::string_view key) {
        const float f = Number(o, path, key);
        // The negated comparison refuses zero and negative values, and would refuse NaN as well,
        // which f <= 0 would let through.
        if (ok() && !(f > 0.0f)) r.Fail(Join(path, key), "must be above 0 (found " + std::to_string(f) + ")");
        return f;
    }
    std::string String(const Value& o, std::string_view path, std::string_view key) {
        std::string s;
        r.Read(o, path, key, s);
        return s;
    }

    glm::vec4 Colour(const Value& o, std::string_view path, std::string_view key) {
        // Opaque white stays in place if the read leaves the colour untouched.
        glm::vec4 c(1.0f);
        r.ReadColour(o, path, key, c);
        return c;
    }

    // {position: [x, y, z], yaw?}
    HospitalLayout::Pose PoseAt(const Value& v, const std::string& path) {
        // Unknown keys are not reported here, because gates, doctor pads, beds and water machines
        // keep further members in the same object as their pose. Their readers know the full key
        // list and call Unknown themselves.
        HospitalLayout::Pose p;
        if (!r.ExpectObject(v, path)) return p;
        p.position = Vec3(v, path, "position");
        if (Has(v, "yaw")) p.yaw = Number(v, path, "yaw");
        return p;
    }
    HospitalLayout::Pose Pose(const Value& o, std::string_view path, std::string_view key) {
        if (const Value* v = Need(o, path, key, "an object")) return PoseAt(*v, Join(path, key));
        return {};
    }
    std::optional<HospitalLayout::Pose> OptionalPose(const Value& o, std::string_view path, std::string_view key) {
        // Absence is fine and gives nullopt, but a key that is present must hold a valid pose,
        // otherwise the load fails.
        if (!Has(o, key)) return std::nullopt;
        return Pose(o, path, key);
    }
    std::vector<glm::vec3> Points(const Value& o, std::string_view path, std::string_view key) {
        std::vector<glm::vec3> out;
        const Value* arr = r.Array(o, path, key);
        if (!arr) return out;
        const std::string p = Join(path, key);
        // A bad element is still pushed, as a vector with defaults, before the loop sees ok() turn
        // false. The list is therefore usable only if the whole parse succeeds.
        for (std::size_t i = 0; i < arr->size() && ok(); ++i) out.push_back(Vec3At((*arr)[i], Index(p, i)));
        return out;
    }
    // The elements of an array member, each an object, through `read(element, path)`.
    template <typename T, typename Read>
    std::vector<T> Objects(const Value& o, std::string_view path, std::string_view key, bool optional, Read read) {
        // An absent optional array and a failed read both come back as an empty list. Callers that
        // need at least one element therefore test for empty themselves, behind ok(), so that the
        // first failure keeps its own message.
        std::vector<T> out;
        const Value* arr = r.Array(o, path, key, optional);
        if (!arr) return out;
        const std::string p = Join(path, key);
        for (std::size_t i = 0; i < arr->size() && ok(); ++i) {
            const std::string ip = Index(p, i);
            // The type is checked before the callback runs, so `read` can look up keys without
            // testing that it got an object.
            if (!r.ExpectObject((*arr)[i], ip)) break;
            out.push_back(read((*arr)[i], ip));
        }
        return out;
    }

    // Extra keys only warn and the file still loads. A misspelt required key is caught by its own
    // read, while a misspelt optional one shows up only through this warning.
    void Unknown(const Value& o, std::string_view path, const std::vector<std::string_view>& known) const {
        if (!o.is_object()) return;
        for (auto it = o.begin(); it != o.end(); ++it)
            if (std::find(known.begin(), known.end(), it.key()) == known.end())
                engine::Log::Warning(r.fileName() + ": " + Join(path, it.key()) + ": unknown field, ignored");
    }

    HospitalLayout::Piece Piece(const Value& v, const std::string& path) {
        using P = HospitalLayout::Piece;
        // Optional members keep the defaults of Piece when their key is absent. The rules that tie
        // members together (show with special, obstacle with show and rotation) come last, because
        // they need these values to have been read.
        P p;
        Unknown(v, path, {"name", "shape", "size", "position", "rotation", "colour", "obstacle", "show", "special"});
        p.name = String(v, path, "name");
        if (ok() && p.name.empty()) r.Fail(Join(path, "name"), "must not be empty");
        // The lambda maps a name to its value and nullopt marks an unknown one. The text after it
        // lists the allowed names, so a new shape has to be added in both places.
        r.ReadEnum(
            v, path, "shape", p.shape,
            [](std::string_view s) -> std::optional<engine::Primitive> {
                if (s == "box") return engine::Primitive::Box;
                if (s == "cylinder") return engine::Primitive::Cylinder;
                if (s == "capsule") return engine::Primitive::Capsule;
                if (s == "sphere") return engine::Primitive::Sphere;
                if (s == "plane") return engine::Primitive::Plane;
                return std::nullopt;
            },
            "box, cylinder, capsule, sphere, plane");
        p.size = Vec3(v, path, "size");
        // Half of this size becomes the extents of the collision box and the size itself becomes
        // the mesh scale, so a zero or negative extent would give a degenerate body.
        if (ok() && !(p.size.x > 0 && p.size.y > 0 && p.size.z > 0)) r.Fail(Join(path, "size"), "every extent must be above 0");
        p.position = Vec3(v, path, "position");
        if (Has(v, "rotation")) p.rotation = Vec3(v, path, "rotation");
        p.colour = Colour(v, path, "colour");
        if (Has(v, "obstacle")) r.Read(v, path, "obstacle", p.obstacle);
        if (Has(v, "show"))
            r.ReadEnum(
                v, path, "show", p.show,
                [](std::string_view s) -> std::optional<HospitalLayout::Show> {
                    if (s == "always") return HospitalLayout::Show::always;
                    if (s == "locked") return HospitalLayout::Show::locked;
                    if (s == "unlocked") return HospitalLayout::Show::unlocked;
                    if (s == "special") return HospitalLayout::Show::special;
                    if (s == "specialCommon") return HospitalLayout::Show::specialCommon;
                    return std::nullopt;
                },
                "always, locked, unlocked, special, specialCommon");
        // Level and choice decide the group the piece is built into: {"level": 1, "choice": 0}
        // puts it below "Specials/1/0" of its room. For any other kind of show the pair has no
        // meaning, and giving it is an error.
        if (ok() && p.show == HospitalLayout::Show::special) {
            // {"level": room level (0 first), "choice": index}
            const std::string sp = Join(path, "special");
            if (const Value* o = r.Object(v, path, "special")) {
                Unknown(*o, sp, {"level", "choice"});
                r.Read(*o, sp, "level", p.specialLevel);
                r.Read(*o, sp, "choice", p.specialChoice);
                if (ok() && (p.specialLevel < 0 || p.specialChoice < 0)) r.Fail(sp, "level and choice must be 0 or more");
            }
        } else if (ok() && Has(v, "special")) {
            r.Fail(Join(path, "special"), "only for a piece shown as \"special\"");
        }
        // solidBoxes looks only at the obstacle flag, and the navigation mesh is built once from
        // its result. A piece that was hidden later would go on blocking the way.
        if (ok() && p.obstacle && p.show != HospitalLayout::Show::always)
            r.Fail(Join(path, "show"), "an obstacle must be shown always (walking around it never changes)");
        // A SolidBox stores a single yaw. A tilt about X or Z would be drawn but lost in the body
        // and in the mesh, so the visible piece and the blocked area would differ.
        if (ok() && p.obstacle && (p.rotation.x != 0.0f || p.rotation.z != 0.0f))
            r.Fail(Join(path, "rotation"), "an obstacle may only turn about Y");
        return p;
    }

    std::vector<HospitalLayout::Piece> Furniture(const Value& o, std::string_view path) {
        auto pieces = Objects<HospitalLayout::Piece>(o, path, "furniture", true,
                                                     [this](const Value& v, const std::string& p) { return Piece(v, p); });
        // Names are looked up by path below their group, so they must be unique within it.
        std::set<std::tuple<std::string_view, HospitalLayout::Show, int, int>> seen;
        // The key is the name together with what selects the group, so a room may have a "Chair"
        // shown when locked and another shown when unlocked, but not two of the same kind. The set
        // holds views into the names, so `pieces` must not change while it is in use.
        for (std::size_t i = 0; i < pieces.size() && ok(); ++i)
            if (!seen.emplace(pieces[i].name, pieces[i].show, pieces[i].specialLevel, pieces[i].specialChoice).second)
                r.Fail(Index(Join(path, "furniture"), i) + ".name", "a second piece named \"" + pieces[i].name + "\"");
        return pieces;
    }

    // Copies the named style into the wall, so the geometry code later needs no style table. The
    // styles must therefore have been read before any wall, whether of the hall or of a room.
    HospitalLayout::Wall Wall(const Value& v, const std::string& path,
                              const std::vector<std::pair<std::string, HospitalLayout::WallStyle>>& styles) {
        HospitalLayout::Wall w;
        Unknown(v, path, {"style", "from", "to", "doors"});
        w.style = String(v, path, "style");
        // Skipped after a failed read, since the style name would be empty and produce a second,
        // misleading message.
        if (ok()) {
            auto it = std::find_if(styles.begin(), styles.end(), [&](const auto& s) { return s.first == w.style; });
            if (it == styles.end()) r.Fail(Join(path, "style"), "no wall style named \"" + w.style + "\"");
            else w.look = it->second;
        }
        w.from = Vec2(v, path, "from");
        w.to = Vec2(v, path, "to");
        // Taken before the check because the door lambda below uses it too. Walls of 1 cm or less
        // are refused, as their direction would be poorly defined or, at zero length, a division
        // by zero.
        const float length = glm::length(w.to - w.from);
        if (ok() && !(length > 0.01f)) r.Fail(Join(path, "to"), "a wall must be longer than 1 cm");
        w.doors = Objects<HospitalLayout::Door>(v, path, "doors", true, [&](const Value& d, const std::string& dp) {
            HospitalLayout::Door door;
            Unknown(d, dp, {"centre", "width"});
            door.centre = Vec2(d, dp, "centre");
            door.width = Positive(d, dp, "width");
            if (ok() && length > 0.0f) {
                // Splits the door's offset into a distance along the wall and one across it, the
                // latter from the cross product with the unit direction. On a wall from (0, 0) to
                // (4, 0), a centre at (1, 0.005) gives along 1 and off 0.005 and passes, while (5,
                // 0) gives along 5 and fails. Only the centre is tested, so half of a wide door
                // may reach past the end; WallPieces copes with that.
                const glm::vec2 dir = (w.to - w.from) / length;
                const glm::vec2 rel = door.centre - w.from;
                const float along = glm::dot(rel, dir);
                const float off = std::abs(rel.x * dir.y - rel.y * dir.x);
                if (off > 0.01f || along < 0.0f || along > length) r.Fail(Join(dp, "centre"), "not on the wall");
            }
            return door;
        });
        return w;
    }
};

// Decides whether a room must have a queue, a room pad, a doctor pad and a money stack. The
// restroom store is the one type without them.
bool HasQueue(RoomType t) { return t != RoomType::restroomStore; }
// These rooms need one bed per action spot and a camera pose.
bool IsTreatment(RoomType t) {
    return t == RoomType::dentalRoom1 || t == RoomType::dentalRoom2 || t == RoomType::surgicalRoom1 ||
           t == RoomType::surgicalRoom2;
}

// Reads the members common to all rooms, then those that belong to this type. Styles and way
// points must be complete by now, because walls and the arrival point are checked against them by
// name.
HospitalLayout::Room ReadRoom(Parser& ps, const Value& v, const std::string& path, RoomType type,
                              const std::vector<std::pair<std::string, HospitalLayout::WallStyle>>& styles,
                              const std::vector<HospitalLayout::NamedWayPoint>& wayPoints) {
    HospitalLayout::Room room;
    room.type = type;
    // Grows with the keys of the room's type and is compared with the file at the very end. A key
    // that belongs to another type, such as beds in a restroom, is thus warned about and not read.
    std::vector<std::string_view> known = {"area", "floorColour", "walls", "gate", "furniture", "actionSpots"};
    auto& r = ps.r;

    if (const Value* area = r.Object(v, path, "area")) {
        const std::string ap = Parser::Join(path, "area");
        room.areaMin = ps.Vec2(*area, ap, "min");
        room.areaMax = ps.Vec2(*area, ap, "max");
        // Areas are rectangles on the ground: the second component is world Z, not height.
        // Strictly greater on both axes means that an area is never empty.
        if (ps.ok() && !(room.areaMax.x > room.areaMin.x && room.areaMax.y > room.areaMin.y))
            r.Fail(Parser::Join(ap, "max"), "must be greater than min on both axes");
    }
    room.floorColour = ps.Colour(v, path, "floorColour");
    room.walls = ps.Objects<HospitalLayout::Wall>(v, path, "walls", true, [&](const Value& w, const std::string& wp) {
        return ps.Wall(w, wp, styles);
    });
    if (Parser::Has(v, "gate") && ps.ok()) {
        const std::string gp = Parser::Join(path, "gate");
        if (const Value* g = r.Object(v, path, "gate")) {
            ps.Unknown(*g, gp, {"position", "yaw", "width", "height", "colour"});
            HospitalLayout::Gate gate;
            // The pose members and the gate's own width, height and colour share one object.
            gate.pose = ps.PoseAt(*g, gp);
            gate.width = ps.Positive(*g, gp, "width");
            gate.height = ps.Positive(*g, gp, "height");
            gate.colour = ps.Colour(*g, gp, "colour");
            room.gate = gate;
        }
    }
    room.furniture = ps.Furniture(v, path);

    // Comes before beds and water machines, whose numbers are compared with the number of spots.
    room.actionSpots = ps.Objects<HospitalLayout::Pose>(v, path, "actionSpots", false,
                                                        [&](const Value& a, const std::string& p) { return ps.PoseAt(a, p); });
    if (ps.ok() && room.actionSpots.empty()) r.Fail(Parser::Join(path, "actionSpots"), "needs at least one spot");

    // For a type without a queue these keys are not added to `known`, and the room's optional pad
    // and stack members stay unset, which CollectPoints takes as "make no point".
    if (HasQueue(type)) {
        known.insert(known.end(), {"queue", "roomPad", "doctorPad", "moneyStack"});
        room.queue = ps.Points(v, path, "queue");
        if (ps.ok() && room.queue.empty()) r.Fail(Parser::Join(path, "queue"), "needs at least one place");
        room.roomPad = ps.Pose(v, path, "roomPad");
        if (const Value* d = ps.Need(v, path, "doctorPad", "an object")) {
            const std::string dp = Parser::Join(path, "doctorPad");
            ps.Unknown(*d, dp, {"position", "yaw", "spawn"});
            HospitalLayout::DoctorPad pad;
            pad.pad = ps.PoseAt(*d, dp);
            // Without a spawn the pad simply has no "DoctorPad/Spawn" point.
            if (ps.ok()) pad.spawn = ps.OptionalPose(*d, dp, "spawn");
            room.doctorPad = pad;
        }
        room.moneyStack = ps.Pose(v, path, "moneyStack");
    }
    if (type == RoomType::receptionDesk) {
        known.push_back("arrivalWayPoint");
        room.arrivalWayPoint = ps.String(v, path, "arrivalWayPoint");
        // Checked here so that a mistyped name fails the load and does not surface later as a
        // point nobody can find.
        if (ps.ok() && std::none_of(wayPoints.begin(), wayPoints.end(),
                                    [&](const auto& w) { return w.name == room.arrivalWayPoint; }))
            r.Fail(Parser::Join(path, "arrivalWayPoint"), "no way point named \"" + room.arrivalWayPoint + "\"");
    }
    const std::string countNote = " (one per action spot: " + std::to_string(room.actionSpots.size()) + ")";
    if (IsTreatment(type)) {
        known.insert(known.end(), {"beds", "camera"});
        room.beds = ps.Objects<HospitalLayout::Bed>(v, path, "beds", false, [&](const Value& b, const std::string& bp) {
            ps.Unknown(b, bp, {"position", "yaw", "customerPoint"});
            HospitalLayout::Bed bed;
            bed.bed = ps.PoseAt(b, bp);
            bed.customerPoint = ps.Pose(b, bp, "customerPoint");
            return bed;
        });
        // With three spots and two beds the message reads "expected 3 beds (one per action spot:
        // 3), found 2".
        if (ps.ok() && room.beds.size() != room.actionSpots.size())
            r.Fail(Parser::Join(path, "beds"), "expected " + std::to_string(room.actionSpots.size()) + " beds" + countNote +
                                                   ", found " + std::to_string(room.beds.size()));
    }
    if (type == RoomType::restroom) {
        known.insert(known.end(), {"waterMachines", "waitPoint", "camera"});
        room.waterMachines = ps.Objects<HospitalLayout::WaterMachine>(
            v, path, "waterMachines", false, [&](const Value& m, const std::string& mp) {
                ps.Unknown(m, mp, {"position", "yaw", "supply"});
                HospitalLayout::WaterMachine machine;
                machine.machine = ps.PoseAt(m, mp);
                machine.supply = ps.Points(m, mp, "supply");
                return machine;
            });
        if (ps.ok() && room.waterMachines.size() != room.actionSpots.size())
            r.Fail(Parser::Join(path, "waterMachines"), "expected " + std::to_string(room.actionSpots.size()) +
                                                            " machines" + countNote + ", found " +
                                                            std::to_string(room.waterMachines.size()));
    }
    if (type == RoomType::restroomStore) {
        known.insert(known.end(), {"shelf", "waitPoint"});
        room.shelf = ps.Pose(v, path, "shelf");
    }
    if (type == RoomType::restroom || type == RoomType::restroomStore) room.waitPoint = ps.Pose(v, path, "waitPoint");
    const bool cameraRequired = IsTreatment(type);
    // Treatment rooms cannot do without a camera; a restroom's is read only if the file gives one.
    // Other types do not have the key in `known`, so it would only draw a warning there.
    if (cameraRequired || (type == RoomType::restroom && Parser::Has(v, "camera"))) {
        if (const Value* c = r.Object(v, path, "camera")) {
            const std::string cp = Parser::Join(path, "camera");
            ps.Unknown(*c, cp, {"position", "angles"});
            HospitalLayout::CameraPose pose;
            pose.position = ps.Vec3(*c, cp, "position");
            pose.angles = ps.Vec3(*c, cp, "angles");
            room.camera = pose;
        }
    }
    // Has to be last: only now does `known` hold all the keys that this type may use.
    ps.Unknown(v, path, known);
    return room;
}

// ---------------------------------------------------------------------------------------------
// The loaded layout, kept for the whole run like the settings assets.

struct Holder {
    // Tells "not tried yet" from "tried and failed". Without it GetInstance would read a broken
    // file again, and log the error again, on each call.
    bool attempted = false;
    std::optional<HospitalLayout> layout;
};
Holder& Held() {
    // Created on first use, so it does not depend on the order in which other static objects are
    // set up.
    static Holder h;
    return h;
}

glm::vec3 YawAngles(float yaw) { return {0.0f, yaw, 0.0f}; }

}  // namespace

// ---------------------------------------------------------------------------------------------

glm::vec3 HospitalLayout::Room::centre() const {
    // The area's second component is Z: (0, 2) to (4, 8) gives the centre (2, 0, 5).
    const glm::vec2 c = (areaMin + areaMax) * 0.5f;
    return {c.x, 0.0f, c.y};
}

// Height is ignored and the borders count as inside, so a point on an edge shared by two rooms is
// contained in both.
bool HospitalLayout::Room::Contains(const glm::vec3& p) const {
    return p.x >= areaMin.x && p.x <= areaMax.x && p.z >= areaMin.y && p.z <= areaMax.y;
}

// Yaw in degrees of a ground direction given as (x, z), with 0 along +Z and 90 along +X. The
// arguments of atan2 are swapped from the usual order to get this. For (-1, 0) it gives -90, which
// is lifted to 270. A zero direction gives 0.
float HospitalLayout::YawOf(const glm::vec2& d) {
    if (d.x == 0.0f && d.y == 0.0f) return 0.0f;
    float yaw = std::atan2(d.x, d.y) * 180.0f / kPi;
    if (yaw < 0.0f) yaw += 360.0f;
    return yaw;
}

namespace {

// {size: [x, z], plateColour, fillColour, textColour, lockColour, levels: [{colour}, ...]}
PayPadLook ReadPayPadLook(Parser& ps, const Value& d) {
    // Called only when the file has a payPad; otherwise the defaults of PayPadLook stand. Once the
    // object is there its members are read as required ones.
    PayPadLook look;
    const Value* v = ps.r.Object(d, "", "payPad");
    if (!v) return look;
    const std::string p = "payPad";
    ps.Unknown(*v, p, {"size", "plateColour", "fillColour", "textColour", "lockColour", "levels"});
    look.size = ps.Vec2(*v, p, "size");
    if (ps.ok() && !(look.size.x > 0.0f && look.size.y > 0.0f)) ps.r.Fail(Parser::Join(p, "size"), "must be above 0 on both axes");
    look.plateColour = ps.Colour(*v, p, "plateColour");
    look.fillColour = ps.Colour(*v, p, "fillColour");
    look.textColour = ps.Colour(*v, p, "textColour");
    look.lockColour = ps.Colour(*v, p, "lockColour");
    look.levelColours = ps.Objects<glm::vec4>(*v, p, "levels", false, [&](const Value& l, const std::string& lp) {
        ps.Unknown(l, lp, {"colour"});
        return ps.Colour(l, lp, "colour");
    });
    // At least one entry is demanded, so a pay pad given in the file never ends up with an empty
    // list of level colours.
    if (ps.ok() && look.levelColours.empty()) ps.r.Fail(Parser::Join(p, "levels"), "needs at least one level look");
    return look;
}

// {size: [x, y, z], colour, bandColour}
MoneyLook ReadMoneyLook(Parser& ps, const Value& d) {
    MoneyLook look;
    const Value* v = ps.r.Object(d, "", "money");
    if (!v) return look;
    const std::string p = "money";
    ps.Unknown(*v, p, {"size", "colour", "bandColour"});
    look.size = ps.Vec3(*v, p, "size");
    if (ps.ok() && !(look.size.x > 0.0f && look.size.y > 0.0f && look.size.z > 0.0f))
        ps.r.Fail(Parser::Join(p, "size"), "must be above 0 on every axis");
    look.colour = ps.Colour(*v, p, "colour");
    look.bandColour = ps.Colour(*v, p, "bandColour");
    return look;
}

}  // namespace

// The public entry. Faults in the file come back from ParseText as a message, and exceptions
// thrown on the way are turned into the same form, so callers have one kind of failure to handle.
// `error` may be null.
std::optional<HospitalLayout> HospitalLayout::Parse(std::string_view text, std::string_view fileName, std::string* error) {
    try {
        return ParseText(text, fileName, error);
    } catch (const std::exception& e) {  // out of memory and the like: still an asset error, never a crash
        if (error) *error = std::string(fileName) + ": " + e.what();
        return std::nullopt;
    }
}

// The order of the sections matters: wall styles before walls, and both styles and way points
// before rooms. Sections after a failure may still be entered, but the final ok() check throws
// away whatever they filled in.
std::optional<HospitalLayout> HospitalLayout::ParseText(std::string_view text, std::string_view fileName, std::string* error) {
    Parser ps{std::string(fileName)};
    auto& r = ps.r;
    auto fail = [&](const std::string& e) -> std::optional<HospitalLayout> {
        if (error) *error = e;
        return std::nullopt;
    };
    const auto doc = engine::json::ParseAsset(text, r);
    if (!doc) return fail(r.error());

    HospitalLayout L;
    const Value& d = *doc;
    // "about" is accepted without a warning although nothing reads it, which leaves room for a
    // note in the file.
    ps.Unknown(d, "", {"about", "floors", "wallStyles", "walls", "furniture", "camera", "light", "wayPoints", "cashBox",
                       "tutorialStep2Target", "rooms", "payPad", "money", "models", "specialChoices"});

    L.m_Floors = ps.Objects<Floor>(d, "", "floors", false, [&](const Value& v, const std::string& p) {
        ps.Unknown(v, p, {"name", "min", "max", "colour"});
        Floor f;
        f.name = ps.String(v, p, "name");
        f.min = ps.Vec2(v, p, "min");
        f.max = ps.Vec2(v, p, "max");
        if (ps.ok() && !(f.max.x > f.min.x && f.max.y > f.min.y)) r.Fail(Parser::Join(p, "max"), "must be greater than min on both axes");
        f.colour = ps.Colour(v, p, "colour");
        return f;
    });
    if (ps.ok() && L.m_Floors.empty()) r.Fail("floors", "needs at least one floor");

    // Needed only while parsing, since each wall takes its own copy of the look. Room walls use
    // the same list as those of the hall.
    std::vector<std::pair<std::string, WallStyle>> styles;
    if (const Value* ws = r.Object(d, "", "wallStyles")) {
        for (auto it = ws->begin(); it != ws->end() && ps.ok(); ++it) {
            const std::string p = Parser::Join("wallStyles", it.key());
            if (!r.ExpectObject(it.value(), p)) break;
            ps.Unknown(it.value(), p, {"thickness", "height", "colour"});
            WallStyle s;
            s.thickness = ps.Positive(it.value(), p, "thickness");
            s.height = ps.Positive(it.value(), p, "height");
            s.colour = ps.Colour(it.value(), p, "colour");
            styles.emplace_back(it.key(), s);
        }
    }
    L.m_Walls = ps.Objects<Wall>(d, "", "walls", false, [&](const Value& v, const std::string& p) { return ps.Wall(v, p, styles); });
    L.m_Furniture = ps.Furniture(d, "");

    if (const Value* c = r.Object(d, "", "camera")) {
        ps.Unknown(*c, "camera", {"fieldOfView", "near", "far", "background"});
        L.m_Camera.fieldOfView = ps.Positive(*c, "camera", "fieldOfView");
        L.m_Camera.nearClip = ps.Positive(*c, "camera", "near");
        L.m_Camera.farClip = ps.Positive(*c, "camera", "far");
        // A perspective view divides by the tangent of half the angle, which has no usable value
        // at 180 degrees.
        if (ps.ok() && !(L.m_Camera.fieldOfView < 180.0f)) r.Fail("camera.fieldOfView", "must be below 180");
        // Equal planes would make the depth range zero and the projection divide by it.
        if (ps.ok() && !(L.m_Camera.farClip > L.m_Camera.nearClip)) r.Fail("camera.far", "must be greater than near");
        L.m_Camera.background = ps.Colour(*c, "camera", "background");
    }
    if (const Value* l = r.Object(d, "", "light")) {
        ps.Unknown(*l, "light", {"angles", "colour", "ambient"});
        L.m_Light.angles = ps.Vec3(*l, "light", "angles");
        L.m_Light.colour = ps.Colour(*l, "light", "colour");
        L.m_Light.ambient = ps.Colour(*l, "light", "ambient");
    }

    if (const Value* wp = r.Object(d, "", "wayPoints")) {
        for (auto it = wp->begin(); it != wp->end() && ps.ok(); ++it) {
            const std::string p = Parser::Join("wayPoints", it.key());
            if (it.key().empty()) r.Fail(p, "a way point needs a name");
            L.m_WayPoints.push_back({it.key(), ps.PoseAt(it.value(), p)});
        }
        // These two points are looked up by fixed names, so the load insists on them; the names of
        // the others are free.
        for (const char* name : {kPlayerSpawn, kCustomerSpawn})
            if (ps.ok() && !L.wayPoint(name)) r.Fail(Parser::Join("wayPoints", name), "missing (expected an object)");
    }
    // The section is optional as a whole, and without it the defaults of ModelLooks stay.
    if (Parser::Has(d, "models") && ps.ok()) {
        if (const Value* m = r.Object(d, "", "models")) {
            ps.Unknown(*m, "models", {"actionSpot", "moneyStack", "gate"});
            ModelLooks& look = L.m_Models;
            if (const Value* a = r.Object(*m, "models", "actionSpot")) {
                ps.Unknown(*a, "models.actionSpot", {"size", "barHeight"});
                look.actionSpotSize = ps.Vec2(*a, "models.actionSpot", "size");
                look.progressHeight = ps.Positive(*a, "models.actionSpot", "barHeight");
            }
            if (const Value* a = r.Object(*m, "models", "moneyStack")) {
                ps.Unknown(*a, "models.moneyStack", {"size"});
                look.moneyStackSize = ps.Vec2(*a, "models.moneyStack", "size");
            }
            if (const Value* a = r.Object(*m, "models", "gate")) {
                ps.Unknown(*a, "models.gate", {"depth", "openAngle", "openTime"});
                look.gateDepth = ps.Positive(*a, "models.gate", "depth");
                // Read as a plain number, unlike depth and time, so the angle may be negative or
                // zero.
                look.gateOpenAngle = ps.Number(*a, "models.gate", "openAngle");
                look.gateOpenTime = ps.Positive(*a, "models.gate", "openTime");
            }
            // Both sizes are checked in one place, after reading, with the full path in the
            // message. Unlike single numbers they do not pass through Positive.
            for (const auto& [name, size] : {std::pair{"models.actionSpot.size", look.actionSpotSize},
                                             std::pair{"models.moneyStack.size", look.moneyStackSize}})
                if (ps.ok() && !(size.x > 0.0f && size.y > 0.0f)) r.Fail(name, "must be above 0 on both axes");
        }
    }
    L.m_CashBox = ps.Pose(d, "", "cashBox");
    L.m_TutorialStep2Target = ps.Pose(d, "", "tutorialStep2Target");
    L.m_SpecialChoices = ps.Objects<SpecialChoice>(d, "", "specialChoices", true, [&](const Value& v, const std::string& p) {
        ps.Unknown(v, p, {"name", "colour"});
        SpecialChoice c;
        c.name = ps.String(v, p, "name");
        c.colour = ps.Colour(v, p, "colour");
        return c;
    });
    // Both looks are optional; the Has test keeps the defaults when the key is missing.
    if (Parser::Has(d, "payPad")) L.m_PayPad = ReadPayPadLook(ps, d);
    if (Parser::Has(d, "money")) L.m_Money = ReadMoneyLook(ps, d);

    if (const Value* rooms = r.Object(d, "", "rooms")) {
        // The names in the file are checked first, because the next loop asks only for known types
        // and would pass over a misspelt room without a word. Here that is an error and not just a
        // warning.
        for (auto it = rooms->begin(); it != rooms->end() && ps.ok(); ++it) {
            const auto t = RoomTypeFromName(it.key());
            if (!t || *t == RoomType::nil)
                r.Fail(Parser::Join("rooms", it.key()),
                       "unknown room (expected one of " + RoomTypeNames.Choices(RoomType::nil) + ")");
        }
        // Goes by the type table and not by the file, so m_Rooms has the same order however the
        // rooms are arranged in the JSON.
        for (const auto& [t, roomName] : RoomTypeNames.entries) {
            if (t == RoomType::nil || !ps.ok()) continue;
            const std::string name(roomName);
            if (const Value* v = r.Object(*rooms, "rooms", name))
                L.m_Rooms.push_back(ReadRoom(ps, *v, Parser::Join("rooms", name), t, styles, L.m_WayPoints));
        }
    }
    // The one gate for all the checks above. The points are collected only after it, since
    // CollectPoints relies on complete rooms.
    if (!ps.ok()) return fail(r.error());
    L.CollectPoints();
    return L;
}

// Reads the file anew and replaces what is held. The old layout is dropped before reading, so a
// failed reload leaves none, and pointers obtained earlier from GetInstance no longer hold after
// this call.
bool HospitalLayout::Load(std::string* error) {
    Holder& h = Held();
    h.attempted = true;
    h.layout.reset();
    const std::string file = engine::Resources::FilePath(kResource).string();
    std::string err;
    std::optional<HospitalLayout> loaded;
    // One string serves both steps: it gets the message of whichever fails, a file that cannot be
    // read or a text that does not parse.
    if (auto text = engine::Resources::LoadText(kResource, &err)) loaded = Parse(*text, file, &err);
    if (!loaded) {
        engine::Log::Error(err);
        if (error) *error = err;
        return false;
    }
    h.layout = std::move(*loaded);
    return true;
}

// Loads on the first call. After a failed attempt it keeps returning null without trying again,
// until Load or ResetForTests is called, so callers must be ready for null.
const HospitalLayout* HospitalLayout::GetInstance() {
    Holder& h = Held();
    if (!h.attempted) Load(nullptr);
    return h.layout ? &*h.layout : nullptr;
}

void HospitalLayout::ResetForTests() {
    // Clears the attempted flag along with the layout, so the next GetInstance reads the file
    // again. Pointers taken before are invalid afterwards.
    Held() = Holder{};
}

std::optional<HospitalLayout::Pose> HospitalLayout::wayPoint(std::string_view name) const {
    for (const auto& w : m_WayPoints)
        if (w.name == name) return w.pose;
    return std::nullopt;
}

// The pointer leads into m_Rooms, so it is good only as long as this layout object lives and its
// rooms are not changed. Null means the layout has no such room.
const HospitalLayout::Room* HospitalLayout::room(RoomType type) const {
    for (const auto& r : m_Rooms)
        if (r.type == type) return &r;
    return nullptr;
}

// Expects the full path as CollectPoints composes it, such as "Markers/CashBox", compared letter
// by letter.
const HospitalLayout::NamedPoint* HospitalLayout::FindPoint(std::string_view path) const {
    for (const auto& p : m_Points)
        if (p.path == path) return &p;
    return nullptr;
}

// Flattens the poses of the layout into paths that Build follows to make objects. A parent must
// come before its children: if "DoctorPad/Spawn" were listed before "DoctorPad", Build would make
// an empty "DoctorPad" group for it and then a second object of that name. Walk targets are places
// that characters go to, markers are the rest.
void HospitalLayout::CollectPoints() {
    m_Points.clear();
    auto add = [this](std::string path, const glm::vec3& pos, const glm::vec3& angles, PointKind kind) {
        m_Points.push_back({std::move(path), pos, angles, kind});
    };
    auto pose = [&](std::string path, const Pose& p, PointKind kind) { add(std::move(path), p.position, YawAngles(p.yaw), kind); };
    const auto walk = PointKind::walkTarget, marker = PointKind::marker;

    for (const auto& w : m_WayPoints) pose("WayPoints/" + w.name, w.pose, walk);
    pose("Markers/CashBox", m_CashBox, walk);
    pose("Markers/TutorialStep2Target", m_TutorialStep2Target, walk);

    for (const Room& room : m_Rooms) {
        const std::string base(RoomTypeName(room.type));
        for (std::size_t i = 0; i < room.queue.size(); ++i) {
            // Each place faces the one ahead of it; the front faces the way the line moves.
            glm::vec3 ahead = room.queue[i];
            glm::vec3 from = room.queue[i];
            // With places at (0, 0, 0) and (0, 0, -1), the front one looks from the second towards
            // itself and the second looks at the front. Both directions are (0, 0, 1), which is
            // yaw 0. A queue of one place has no direction, and YawOf turns that zero vector into
            // 0.
            if (i > 0) ahead = room.queue[i - 1];
            else if (room.queue.size() > 1) from = room.queue[1];
            const glm::vec3 d = ahead - from;
            add(base + "/Queue/" + std::to_string(i), room.queue[i], YawAngles(YawOf({d.x, d.z})), walk);
        }
        for (std::size_t i = 0; i < room.actionSpots.size(); ++i)
            pose(base + "/ActionSpots/" + std::to_string(i), room.actionSpots[i], walk);
        for (std::size_t i = 0; i < room.beds.size(); ++i) pose(base + "/Beds/" + std::to_string(i), room.beds[i].bed, marker);
        for (std::size_t i = 0; i < room.beds.size(); ++i)
            pose(base + "/CustomerPoints/" + std::to_string(i), room.beds[i].customerPoint, walk);
        for (std::size_t i = 0; i < room.waterMachines.size(); ++i) {
            const std::string mp = base + "/WaterMachines/" + std::to_string(i);
            pose(mp, room.waterMachines[i].machine, marker);
            // Supply points are given as bare positions, so they take the yaw of their machine.
            for (std::size_t j = 0; j < room.waterMachines[i].supply.size(); ++j)
                add(mp + "/Supply/" + std::to_string(j), room.waterMachines[i].supply[j],
                    YawAngles(room.waterMachines[i].machine.yaw), marker);
        }
        if (room.shelf) pose(base + "/Shelf", *room.shelf, marker);
        if (room.roomPad) pose(base + "/RoomPad", *room.roomPad, walk);
        if (room.doctorPad) {
            pose(base + "/DoctorPad", room.doctorPad->pad, walk);
            if (room.doctorPad->spawn) pose(base + "/DoctorPad/Spawn", *room.doctorPad->spawn, walk);
        }
        if (room.moneyStack) pose(base + "/MoneyStack", *room.moneyStack, walk);
        if (room.waitPoint) pose(base + "/WaitPoint", *room.waitPoint, walk);
        // Passes the full angles, since a camera is pitched as well as turned and a yaw alone
        // would lose that.
        if (room.camera) add(base + "/CameraPose", room.camera->position, room.camera->angles, marker);
    }
}

// ---------------------------------------------------------------------------------------------
// Geometry

std::vector<HospitalLayout::SolidBox> HospitalLayout::WallPieces(const Wall& wall) {
    // Cuts one wall into the boxes left between its doors, working in distances along the wall
    // from `from`. No box is made over or under a door: each piece has the wall's full height and
    // a gap is open all the way up.
    std::vector<SolidBox> out;
    const glm::vec2 delta = wall.to - wall.from;
    const float length = glm::length(delta);
    // Avoids dividing by zero for a wall built in code; walls from the file are longer than this
    // by the check in the parser.
    if (!(length > 0.0f)) return out;
    const glm::vec2 dir = delta / length;
    const float t = wall.look.thickness, h = wall.look.height;

    std::vector<std::pair<float, float>> gaps;
    for (const Door& d : wall.doors) {
        const float along = glm::dot(d.centre - wall.from, dir);
        gaps.emplace_back(along - d.width * 0.5f, along + d.width * 0.5f);
    }
    // The sweep below moves in one direction only, so the gaps must come in order of their start,
    // whatever order the file lists the doors in.
    std::sort(gaps.begin(), gaps.end());

    // Axis-aligned walls keep yaw 0 and swap their extents, so their boxes are exact.
    const bool alongX = std::abs(dir.y) < 1e-6f, alongZ = std::abs(dir.x) < 1e-6f;
    auto piece = [&](float a, float b) {
        // Drops slivers under 1 mm and also reversed spans, where b lies before a. Such spans
        // arise when doors overlap or reach past an end of the wall.
        if (b - a < 1e-3f) return;
        const glm::vec2 c = wall.from + dir * ((a + b) * 0.5f);
        SolidBox box;
        box.centre = {c.x, h * 0.5f, c.y};
        const float half = (b - a) * 0.5f;
        if (alongX) box.halfExtents = {half, h * 0.5f, t * 0.5f};
        else if (alongZ) box.halfExtents = {t * 0.5f, h * 0.5f, half};
        else {
            box.halfExtents = {half, h * 0.5f, t * 0.5f};
            // A wall along (1, 1) has yaw 45 and its box gets -45, because a box with yaw 0
            // already points along +X, which is yaw 90.
            box.yawDegrees = YawOf(dir) - 90.0f;  // the box's own +X runs along the wall
        }
        out.push_back(box);
    };
    // Starts half a thickness before the wall and ends as much behind it, so two walls that meet
    // at a corner close it without a notch. For a wall of length 4 and thickness 0.2 with a door 1
    // wide at distance 2, the pieces run from -0.1 to 1.5 and from 2.5 to 4.1.
    float start = -t * 0.5f;
    for (const auto& g : gaps) {
        piece(start, g.first);
        // The maximum matters when one door lies within another: after a gap from 1 to 3, a gap
        // from 1.5 to 2 must not pull the start back to 2, or a piece of wall would stand in the
        // first opening.
        start = std::max(start, g.second);
    }
    piece(start, length + t * 0.5f);
    return out;
}

// Collects what blocks the way, first of the hall and then of each room. Gates are not included,
// so a gate alone does not close a passage in the navigation mesh.
std::vector<HospitalLayout::SolidBox> HospitalLayout::solidBoxes() const {
    std::vector<SolidBox> out;
    auto addWalls = [&](const std::vector<Wall>& walls) {
        for (const Wall& w : walls)
            for (const SolidBox& b : WallPieces(w)) out.push_back(b);
    };
    auto addPieces = [&](const std::vector<Piece>& pieces) {
        // The box is used whatever the shape: a cylinder or sphere blocks as the box around it.
        for (const Piece& p : pieces)
            if (p.obstacle) out.push_back({p.centre(), p.size * 0.5f, p.rotation.y});
    };
    addWalls(m_Walls);
    addPieces(m_Furniture);
    for (const Room& r : m_Rooms) {
        addWalls(r.walls);
        addPieces(r.furniture);
    }
    return out;
}

// Reduces the layout to the ground plane: heights are dropped, so even a low obstacle blocks.
// Walkable ground comes from m_Floors alone; a room's area adds none, so a room has to lie on one
// of the floors to be reachable.
engine::NavMeshInput HospitalLayout::navInput() const {
    engine::NavMeshInput in;
    for (const Floor& f : m_Floors) in.floors.push_back({f.min.x, f.min.y, f.max.x, f.max.y});
    for (const SolidBox& b : solidBoxes())
        in.obstacles.push_back({b.centre.x, b.centre.z, b.halfExtents.x, b.halfExtents.z, b.yawDegrees});
    return in;
}

// ---------------------------------------------------------------------------------------------
// Building

namespace {

GameObject* Group(const char* name, Transform* parent) { return GameObject::Create(name, parent); }

GameObject* Mesh(std::string name, Transform* parent, engine::Primitive shape, const glm::vec3& centre,
                 const glm::vec3& size, const glm::vec3& euler, const glm::vec4& colour) {
    GameObject* go = GameObject::Create(std::move(name), parent);
    go->transform()->set_position(centre);
    go->transform()->set_rotation(engine::QuatFromEuler(euler));
    glm::vec3 scale = size;
    // `size` is the full extent, but these two shapes are twice as tall as their Y scale. A
    // cylinder 1 high therefore gets the scale 0.5.
    if (shape == engine::Primitive::Cylinder || shape == engine::Primitive::Capsule) scale.y *= 0.5f;
    go->transform()->set_localScale(scale);
    go->AddComponent<engine::MeshRenderer>(shape, colour);
    return go;
}

// The physics world is flat, with world Z as its second axis. A positive yaw turns +X towards -Z,
// while a positive angle in that plane turns it towards +Z, hence the minus: yaw 90 becomes about
// -1.571 radians. The body also carries the object's address as its user value, which ties it back
// to what is drawn.
void AddSolid(engine::PhysicsWorld& physics, GameObject* go, const HospitalLayout::SolidBox& b) {
    const engine::BodyId id = physics.AddBody(engine::BodyKind::solid, {b.centre.x, b.centre.z},
                                              -b.yawDegrees * kPi / 180.0f, reinterpret_cast<std::uintptr_t>(go));
    physics.AddBox(id, {0.0f, 0.0f}, {b.halfExtents.x, b.halfExtents.z});
}

void BuildWalls(const std::vector<HospitalLayout::Wall>& walls, Transform* parent, engine::PhysicsWorld& physics) {
    // Counts across all the walls of the group, so that names do not repeat: if the first wall has
    // a door in its middle, its pieces are "0" and "1" and the next wall starts at "2".
    int n = 0;
    for (const auto& w : walls)
        for (const auto& b : HospitalLayout::WallPieces(w)) {
            GameObject* go = Mesh(std::to_string(n++), parent, engine::Primitive::Box, b.centre, b.halfExtents * 2.0f,
                                  YawAngles(b.yawDegrees), w.look.colour);
            AddSolid(physics, go, b);
        }
}

// The group at `path` below `t` ("a/b/c"), made as it is first needed.
Transform* GroupPath(Transform* t, const std::string& path) {
    std::size_t from = 0;
    while (from <= path.size()) {
        // The minimum turns "no more slashes" into the end of the text, so the last name is
        // handled like the others, and `from` then moves past the end and stops the loop.
        // "Specials/1/0" walks three levels and makes those that do not exist yet.
        const std::size_t slash = std::min(path.find('/', from), path.size());
        const std::string name = path.substr(from, slash - from);
        Transform* next = t->Find(name);
        t = next ? next : GameObject::Create(name, t)->transform();
        from = slash + 1;
    }
    return t;
}

void BuildPiece(const HospitalLayout::Piece& p, Transform* parent, engine::PhysicsWorld& physics) {
    GameObject* go = Mesh(p.name, parent, p.shape, p.centre(), p.size, p.rotation, p.colour);
    // The body is built from the same centre, size and yaw as solidBoxes uses for the navigation
    // mesh. If one is changed the other must follow, or characters would be led into things they
    // cannot pass.
    if (p.obstacle) AddSolid(physics, go, {p.centre(), p.size * 0.5f, p.rotation.y});
}

}  // namespace

// Makes the whole hospital below `parent` and returns its root, or logs and returns null when the
// navigation mesh fails. `error` may be null.
GameObject* HospitalLayout::Build(Transform* parent, std::string* error) const {
    // The mesh first: when it cannot be built nothing is made, so no half-built hospital is left.
    engine::NavMesh nav;
    const auto t0 = std::chrono::steady_clock::now();
    std::string navError;
    if (!nav.Build(navInput(), &navError)) {
        const std::string e = engine::Resources::FilePath(kResource).string() +
                              ": the navigation mesh cannot be built from the floors and walls: " + navError;
        engine::Log::Error(e);
        if (error) *error = e;
        return nullptr;
    }
    const double navMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();

    GameObject* root = GameObject::Create(kRootName, parent);
    auto* world = root->AddComponent<HospitalWorld>(*this);
    // The component takes over the mesh built above, so `nav` must not be used after this.
    world->m_Nav = std::move(nav);
    world->m_NavBuildMs = navMs;
    // Walls and obstacles add their bodies to this world as their objects are made, which is why
    // the component has to exist before the geometry.
    engine::PhysicsWorld& physics = *world->m_Physics;
    Transform* rt = root->transform();

    Transform* floors = Group("Floors", rt)->transform();
    for (const Floor& f : m_Floors) {
        const glm::vec2 c = (f.min + f.max) * 0.5f, s = f.max - f.min;
        // The box is 0.1 thick and centred at -0.05, so its top lies exactly at height 0, the
        // level on which characters and furniture stand.
        Mesh(f.name, floors, engine::Primitive::Box, {c.x, -0.05f, c.y}, {s.x, 0.1f, s.y}, glm::vec3(0.0f), f.colour);
    }
    BuildWalls(m_Walls, Group("Walls", rt)->transform(), physics);
    Transform* furniture = Group("Furniture", rt)->transform();
    for (const Piece& p : m_Furniture) BuildPiece(p, furniture, physics);
    // Made even if they stay empty, so later code can look them up by name. The points themselves
    // are added at the end.
    Group("WayPoints", rt);
    Group("Markers", rt);

    for (const Room& room : m_Rooms) {
        GameObject* go = GameObject::Create(std::string(RoomTypeName(room.type)), rt);
        // Set before any child is made. The children get world positions, and moving the room
        // afterwards would carry them along.
        go->transform()->set_position(room.centre());
        Transform* t = go->transform();
        // Centred at -0.04 with the same thickness, this floor ends at 0.01. The step of 1 cm
        // keeps the two surfaces from flickering through each other.
        const glm::vec2 c = (room.areaMin + room.areaMax) * 0.5f, s = room.areaMax - room.areaMin;
        // A thin tinted floor just above the hall's, so each room reads as its own colour.
        Mesh("Floor", t, engine::Primitive::Box, {c.x, -0.04f, c.y}, {s.x, 0.1f, s.y}, glm::vec3(0.0f), room.floorColour);
        BuildWalls(room.walls, Group("Walls", t)->transform(), physics);
        // These three groups are there in each room, even without pieces, so they can be found and
        // switched without a test for missing ones. The groups for special pieces are made only if
        // some piece needs them.
        Transform* always = Group("Furniture", t)->transform();
        Transform* locked = Group("LockShow", t)->transform();
        Transform* unlocked = Group("UnlockShow", t)->transform();
        for (const Piece& p : room.furniture) {
            // Special and specialCommon fall through to `always` here and are redirected by the
            // two tests that follow.
            Transform* into = p.show == Show::locked ? locked : p.show == Show::unlocked ? unlocked : always;
            if (p.show == Show::specialCommon) into = GroupPath(t, "SpecialCommon");
            if (p.show == Show::special)
                into = GroupPath(t, "Specials/" + std::to_string(p.specialLevel) + "/" + std::to_string(p.specialChoice));
            BuildPiece(p, into, physics);
        }
        if (room.gate) {
            const Gate& g = *room.gate;
            GameObject* gate = GameObject::Create("Gate", t);
            gate->transform()->set_position(g.pose.position);
            gate->transform()->set_rotation(engine::QuatFromEuler(YawAngles(g.pose.yaw)));
            // Each leaf is 4 cm narrower than half the gate. At width 2 a leaf is 0.96 wide and
            // centred 0.5 from the middle, so it covers 0.02 to 0.98 and leaves 4 cm between the
            // leaves. The lower bound keeps the scale positive for very narrow gates.
            const float leaf = std::max(g.width * 0.5f - 0.04f, 0.01f);
            for (int side = 0; side < 2; ++side) {
                GameObject* l = GameObject::Create(side == 0 ? "Left" : "Right", gate->transform());
                // Local coordinates make the leaves follow the yaw of the gate. They get no body,
                // so they are only drawn and do not stop anyone.
                l->transform()->set_localPosition({(side == 0 ? -1.0f : 1.0f) * g.width * 0.25f, g.height * 0.5f, 0.0f});
                l->transform()->set_localScale({leaf, g.height, 0.08f});
                l->AddComponent<engine::MeshRenderer>(engine::Primitive::Box, g.colour);
            }
        }
    }

    // Points, parents before children; a missing group on the way ("Queue", "ActionSpots"...) is
    // made as it is first needed.
    for (const NamedPoint& p : m_Points) {
        Transform* at = rt;
        std::string_view rest = p.path;
        // Takes one name per slash and descends, leaving the last name in `rest`. For
        // "Markers/CashBox" it enters the existing "Markers" group and leaves "CashBox" to be
        // created.
        for (std::size_t slash; (slash = rest.find('/')) != std::string_view::npos;) {
            const std::string part(rest.substr(0, slash));
            Transform* next = at->Find(part);
            if (!next) {
                next = GameObject::Create(part, at)->transform();
                next->set_localPosition(glm::vec3(0.0f));
            }
            at = next;
            rest.remove_prefix(slash + 1);
        }
        // The last name is created without looking for an existing one, so paths in m_Points have
        // to be unique. Position and angles are set in world space, so where the groups above
        // stand makes no difference.
        GameObject* go = GameObject::Create(std::string(rest), at);
        go->transform()->set_position(p.position);
        go->transform()->set_rotation(engine::QuatFromEuler(p.angles));
    }
    return root;
}

// Places the camera at the target plus the offset and turns it by the given angles. It is not
// aimed at the target, so offset and angles have to be chosen to fit each other. The object has no
// parent and is therefore not removed together with the hospital's root.
GameObject* HospitalLayout::BuildCamera(const glm::vec3& followTarget, const glm::vec3& offset,
                                        const glm::vec3& angles) const {
    GameObject* go = GameObject::Create(kCameraName);
    auto* cam = go->AddComponent<engine::Camera>();
    cam->orthographic = false;
    cam->fieldOfView = m_Camera.fieldOfView;
    cam->nearClipPlane = m_Camera.nearClip;
    cam->farClipPlane = m_Camera.farClip;
    cam->backgroundColor = m_Camera.background;
    go->transform()->set_position(followTarget + offset);
    go->transform()->set_rotation(engine::QuatFromEuler(angles));
    return go;
}

GameObject* HospitalLayout::BuildLight() const {
    GameObject* go = GameObject::Create(kLightName);
    // Only the direction goes onto the object, as its rotation; the light's colours stay in
    // m_Light.
    go->transform()->set_rotation(engine::QuatFromEuler(m_Light.angles));
    return go;
}
