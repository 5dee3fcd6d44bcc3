/*
 * Turns the text of the dentist scene asset into one checked DentistSceneData and holds the loaded
 * result for the whole process. Parse hands the sections of the JSON document to a SceneReader,
 * and both report to the same StrictReader, so a failure in one section makes the guarded checks
 * and loops after it stand down. Sections that refer to other sections are checked once those have
 * been read, and name clashes come last. A failed parse gives an error text and no data. Load
 * stores the result of Parse, and GetInstance loads on first use and afterwards returns what is
 * held.
 */
#include "dentist/DentistSceneData.h"

#include <algorithm>
#include <set>
#include <utility>

#include "platform/Json.h"
#include "platform/Log.h"
#include "platform/Resources.h"

namespace DentistGame {

namespace json = engine::json;
using json::StrictReader;
using json::Value;

namespace {

// Ties the spelling of a flag in the asset to the ToolFlags member it switches on, so that Tool
// can set a flag from text without a branch for each one.
struct FlagName {
    const char* name;
    bool ToolFlags::*member;
};

// Tool searches these rows by name, so their order does not matter. A member of ToolFlags without
// a row here cannot be set from the asset: its name would fail as an unknown flag.
constexpr FlagName kFlags[] = {
    {"justDragToAppropriatePlace", &ToolFlags::justDragToAppropriatePlace},
    {"needsWaitTime", &ToolFlags::needsWaitTime},
    {"needsToShowClockAnimation", &ToolFlags::needsToShowClockAnimation},
    {"graphicsDissappearWhenTargetReached", &ToolFlags::graphicsDissappearWhenTargetReached},
    {"playFinishedItemUsingParticle", &ToolFlags::playFinishedItemUsingParticle},
    {"hideTargetGraphics", &ToolFlags::hideTargetGraphics},
    {"itemAnimatedWhenOverItem", &ToolFlags::itemAnimatedWhenOverItem},
    {"rub", &ToolFlags::rub},
    {"fadeout", &ToolFlags::fadeout},
    {"scale", &ToolFlags::scale},
    {"itemParticlePlayWhenOverItem", &ToolFlags::itemParticlePlayWhenOverItem},
    {"itemParticlePlayWhenGrabed", &ToolFlags::itemParticlePlayWhenGrabed},
    {"soundNeedsToPlayWhenOnTarget", &ToolFlags::soundNeedsToPlayWhenOnTarget},
    {"thisItemMakesCharacterSad", &ToolFlags::thisItemMakesCharacterSad},
    {"animateWhenJustDragIsTrue", &ToolFlags::animateWhenJustDragIsTrue},
    {"swapItemGraphics", &ToolFlags::swapItemGraphics},
    {"opensPopup", &ToolFlags::opensPopup},
    {"justOpensPopup", &ToolFlags::justOpensPopup},
    {"opensAppropriatePanel", &ToolFlags::opensAppropriatePanel},
    {"thisItemOpensMiniGame", &ToolFlags::thisItemOpensMiniGame},
};

// Has one method for each kind of object in the asset. The methods return a plain definition even
// after a failure, possibly half filled, so a result means something only while r.ok() holds;
// Parse throws the lot away otherwise.
class SceneReader {
public:
    explicit SceneReader(StrictReader& r) : r(r) {}
    // Borrowed from Parse, not owned: the reader has to outlive this object. Its failure state is
    // shared by the methods below, which is why they test r.ok() before judging a value they have
    // just read.
    StrictReader& r;

    // Tells whether the key is there, not whether its value has the right type. Optional fields
    // are asked for with this first, so that an absent one keeps the default of its definition.
    bool Has(const Value& o, std::string_view key) const { return json::Find(o, key) != nullptr; }

    // The pair starts at zero, so a caller that judges the result has to ask r.ok() first: (0, 0)
    // may be a real place or what is left of a failed read.
    glm::vec2 Vec2(const Value& o, std::string_view path, std::string_view key) {
        float v[2] = {0, 0};
        r.ReadFloats(o, path, key, v, 2);
        return {v[0], v[1]};
    }
    // Also serves for scale pairs, since the rule is the same: neither component may be zero or
    // negative.
    glm::vec2 Size(const Value& o, std::string_view path, std::string_view key) {
        const glm::vec2 s = Vec2(o, path, key);
        // Without the r.ok() test a failed read, which can leave zeros, would be reported a second
        // time as a bad size. The negated form also turns away NaN, for which every comparison is
        // false.
        if (r.ok() && !(s.x > 0 && s.y > 0))
            r.Fail(StrictReader::Join(path, key), "width and height must be above 0");
        return s;
    }
    // Accepts an empty string; fields that need some text go through Name instead.
    std::string String(const Value& o, std::string_view path, std::string_view key) {
        std::string s;
        r.Read(o, path, key, s);
        return s;
    }
    // Used for sprites as well as names: whatever must be a string with at least one character.
    std::string Name(const Value& o, std::string_view path, std::string_view key) {
        std::string s = String(o, path, key);
        if (r.ok() && s.empty()) r.Fail(StrictReader::Join(path, key), "must not be empty");
        return s;
    }
    // An absent key and an explicit empty string give the same result, so later checks with
    // empty() treat both as not set.
    std::string OptionalString(const Value& o, std::string_view path, std::string_view key) {
        return Has(o, key) ? String(o, path, key) : std::string();
    }
    float Float(const Value& o, std::string_view path, std::string_view key) {
        float f = 0;
        r.Read(o, path, key, f);
        return f;
    }

    // Reads the part shared by the things that have a sprite, a position and a size. The keys in
    // extra are not read here, they are just kept out of the unknown field warnings; the caller
    // reads them itself. With named false the name is not demanded and is left as it was, and a
    // name in the asset is passed over without a warning.
    PlacedDef Placed(const Value& v, const std::string& path, bool named, std::initializer_list<std::string_view> extra) {
        PlacedDef p;
        if (!r.ExpectObject(v, path)) return p;
        // "name" stays in the list even when named is false, so an author may label a nameless
        // part without being warned.
        std::vector<std::string_view> known = {"name", "sprite", "position", "size"};
        known.insert(known.end(), extra.begin(), extra.end());
        Unknown(v, path, known);
        if (named) p.name = Name(v, path, "name");
        p.sprite = Name(v, path, "sprite");
        p.position = Vec2(v, path, "position");
        p.size = Size(v, path, "size");
        return p;
    }

    ButtonDef Button(const Value& o, std::string_view path, std::string_view key, bool named = true) {
        ButtonDef b;
        const Value* v = r.Object(o, path, key);
        if (!v) return b;
        const std::string p = StrictReader::Join(path, key);
        // Assigns the PlacedDef part of the button alone; text and anchor keep the defaults of
        // ButtonDef until they are read below. Both keys are passed as extra so that Placed does
        // not warn about them.
        static_cast<PlacedDef&>(b) = Placed(*v, p, named, {"text", "anchor"});
        b.text = OptionalString(*v, p, "text");
        if (Has(*v, "anchor")) {
            b.anchor = Vec2(*v, p, "anchor");
            // Both ends count as inside: (0, 1) is a valid anchor, (0.5, 1.2) fails because of its
            // y.
            if (r.ok() && !(b.anchor.x >= 0 && b.anchor.x <= 1 && b.anchor.y >= 0 && b.anchor.y <= 1))
                r.Fail(StrictReader::Join(p, "anchor"), "each of x and y must be within 0..1");
        }
        return b;
    }

    // Warns about keys that nobody reads, such as a misspelt optional field, but never fails the
    // parse. A new field therefore has to be added to the known list of its object as well as
    // being read, or each load logs a warning for it.
    void Unknown(const Value& v, std::string_view path, const std::vector<std::string_view>& known) {
        // The type of the value is judged by the other reads; here a value of another type simply
        // has no keys to look at.
        if (!v.is_object()) return;
        for (auto it = v.begin(); it != v.end(); ++it) {
            const std::string& k = it.key();
            // A key that starts with an underscore is skipped. The empty key is tested first
            // because it has no first character, and it goes on to be reported like other unknown
            // keys.
            if (!k.empty() && k[0] == '_') continue;  // notes for the author
            if (std::find(known.begin(), known.end(), k) == known.end())
                engine::Log::Warning(r.fileName() + ": " + StrictReader::Join(path, k) + ": unknown field, ignored");
        }
    }

    // Reads one tool and checks what can be judged from the tool alone. Whether the tools it names
    // exist is checked by Item, which sees the whole group, and by SubTools for the tools of the
    // panel.
    ToolDef Tool(const Value& v, const std::string& path) {
        ToolDef t;
        if (!r.ExpectObject(v, path)) return t;
        Unknown(v, path,
                {"name", "sprite", "offset", "size", "offsetVector", "scaleVector", "draggingSpeed", "targets", "countMin",
                 "countMax", "progressTime", "itemsProgressSpeed", "waitTime", "flags", "animationName", "sound",
                 "particle", "onTargetDone", "chainedTool", "requiredTool", "main", "popup", "popups", "videoTool",
                 "kind", "tapsNeeded", "prerequisites", "clothes"});
        // Without a kind the tool is an ordinary held one, the same as "held": both booleans keep
        // their defaults. The kind has to be settled first, because the rules for prerequisites,
        // clothes, taps, progress and chains below depend on it.
        if (Has(v, "kind")) {
            const std::string kind = String(v, path, "kind");
            t.taping = kind == "taping";
            t.dressing = kind == "dressing";
            if (!t.taping && !t.dressing && kind != "held" && r.ok())
                r.Fail(StrictReader::Join(path, "kind"), "expected one of held, taping, dressing (found \"" + kind + "\")");
        }
        if (Has(v, "prerequisites")) r.Read(v, path, "prerequisites", t.prerequisites);
        // Exactly two are needed. That they are other tools of the same group is checked later, in
        // Item.
        if (r.ok() && t.dressing && t.prerequisites.size() != 2)
            r.Fail(StrictReader::Join(path, "prerequisites"), "a dressing tool names the two tools that come first");
        // Tests that the key is present, not that the list has entries, so even an empty list on
        // another kind of tool is refused.
        if (r.ok() && !t.dressing && Has(v, "prerequisites"))
            r.Fail(StrictReader::Join(path, "prerequisites"), "only a dressing tool waits for two tools");
        // The clothes are passed with named false, as nothing asks for their name. For other kinds
        // the mere presence of the key is an error, so a misplaced field does not go unnoticed.
        if (r.ok() && t.dressing) {
            if (const Value* c = r.Object(v, path, "clothes")) t.clothes = Placed(*c, StrictReader::Join(path, "clothes"), false, {});
        } else if (r.ok() && Has(v, "clothes")) {
            r.Fail(StrictReader::Join(path, "clothes"), "only a dressing tool puts clothes on");
        }
        if (Has(v, "tapsNeeded")) {
            r.Read(v, path, "tapsNeeded", t.tapsNeeded);
            // Checked right after the read, so a count of 0 is refused here; whether this kind of
            // tool may have the field at all is the next question.
            r.AtLeast(path, "tapsNeeded", t.tapsNeeded, 1);
            if (r.ok() && !t.taping) r.Fail(StrictReader::Join(path, "tapsNeeded"), "only a taping tool takes taps");
        }
        t.name = Name(v, path, "name");
        t.sprite = Name(v, path, "sprite");
        t.offset = Vec2(v, path, "offset");
        t.size = Size(v, path, "size");
        if (Has(v, "offsetVector")) t.offsetVector = Vec2(v, path, "offsetVector");
        // Read through Size and not Vec2, so a scale of zero or below in either direction is
        // refused, while offsetVector above may be negative.
        if (Has(v, "scaleVector")) t.scaleVector = Size(v, path, "scaleVector");
        if (Has(v, "draggingSpeed")) {
            t.draggingSpeed = Float(v, path, "draggingSpeed");
            r.Above(path, "draggingSpeed", t.draggingSpeed, 0);
        }
        // These are names of spots. SubTools compares them with the spots of its panel, and a
        // chain in Item compares the two lists with each other.
        r.Read(v, path, "targets", t.targets);
        r.NotEmpty(path, "targets", t.targets.size());
        r.Read(v, path, "countMin", t.countMin);
        r.Read(v, path, "countMax", t.countMax);
        r.AtLeast(path, "countMin", t.countMin, 1);
        // The lower bound is countMin and not 1, so a reversed range such as 3 to 2 fails here and
        // the two checks below can rely on the order.
        r.AtLeast(path, "countMax", t.countMax, t.countMin);
        // A draw never takes more spots than the tool has (the maximum itself is drawn only when it
        // equals the minimum).
        if (r.ok() && t.countMin > static_cast<int>(t.targets.size()))
            r.Fail(StrictReader::Join(path, "countMin"),
                   "must be at most the number of targets (" + std::to_string(t.targets.size()) + ")");
        // With 3 targets, countMin 1 allows a countMax of up to 4, since a draw from 1 to 4 gives
        // 3 at most. With countMin 3 and countMax 3 the maximum itself is drawn, so the allowance
        // of one more falls away and 3 is the limit.
        if (r.ok() && t.countMax > static_cast<int>(t.targets.size()) + (t.countMax == t.countMin ? 0 : 1))
            r.Fail(StrictReader::Join(path, "countMax"), "draws more targets than the list holds");
        // A taping tool works a spot by taps, not by time.
        if (!t.taping || Has(v, "progressTime")) {
            // Still read and checked when a taping tool gives it, so the field has to be valid
            // wherever it appears.
            t.progressTime = Float(v, path, "progressTime");
            r.Above(path, "progressTime", t.progressTime, 0);
        }
        if (!t.taping || Has(v, "itemsProgressSpeed")) {
            t.itemsProgressSpeed = Float(v, path, "itemsProgressSpeed");
            r.Above(path, "itemsProgressSpeed", t.itemsProgressSpeed, 0);
        }
        if (Has(v, "waitTime")) {
            // Zero is accepted here because it is harmless for a tool that does not wait; the
            // stricter rule follows once the flags are known.
            t.waitTime = Float(v, path, "waitTime");
            r.AtLeast(path, "waitTime", t.waitTime, 0);
        }
        std::vector<std::string> flags;
        if (Has(v, "flags")) r.Read(v, path, "flags", flags);
        // The loop ends at the first name that has no row in kFlags. A flag listed twice is no
        // error, it is just set to true again.
        for (std::size_t i = 0; r.ok() && i < flags.size(); ++i) {
            const auto* f = std::find_if(std::begin(kFlags), std::end(kFlags),
                                         [&](const FlagName& n) { return flags[i] == n.name; });
            if (f == std::end(kFlags)) {
                r.Fail(StrictReader::Index(StrictReader::Join(path, "flags"), i), "unknown flag \"" + flags[i] + "\"");
                break;
            }
            // Writes through the member pointer of the row that was found, so the name in the
            // asset decides which boolean is set.
            t.flags.*(f->member) = true;
        }
        // These two rules have to come after the flag loop, because until then the flags are still
        // at their defaults.
        if (r.ok() && t.flags.needsWaitTime && !t.flags.justDragToAppropriatePlace)
            r.Fail(StrictReader::Join(path, "flags"), "needsWaitTime works only with justDragToAppropriatePlace");
        // Catches both a missing waitTime whose default is not above 0 and an explicit 0, which
        // the earlier check lets through.
        if (r.ok() && t.flags.needsWaitTime && !(t.waitTime > 0))
            r.Fail(StrictReader::Join(path, "waitTime"), "must be above 0 for a tool that waits");
        t.animationName = OptionalString(v, path, "animationName");
        t.sound = OptionalString(v, path, "sound");
        t.particle = OptionalString(v, path, "particle");
        // The text "none" is accepted and changes nothing, which gives the same result as leaving
        // the field out.
        if (Has(v, "onTargetDone")) {
            const std::string e = String(v, path, "onTargetDone");
            if (e == "straightenTooth") t.onTargetDone = TargetEffect::straightenTooth;
            else if (e != "none" && r.ok())
                r.Fail(StrictReader::Join(path, "onTargetDone"),
                       "expected one of none, straightenTooth (found \"" + e + "\")");
        }
        t.chainedTool = OptionalString(v, path, "chainedTool");
        t.requiredTool = OptionalString(v, path, "requiredTool");
        if (Has(v, "main")) r.Read(v, path, "main", t.main);
        t.popup = OptionalString(v, path, "popup");
        if (Has(v, "popups")) r.Read(v, path, "popups", t.popups);
        // There are two ways to name what a tool opens. With opensPopup alone, one popup serves
        // the tool; with opensAppropriatePanel the list popups takes over, and a single popup is
        // no longer asked for.
        if (r.ok() && t.flags.opensPopup && !t.flags.opensAppropriatePanel && t.popup.empty())
            r.Fail(StrictReader::Join(path, "popup"), "a tool that opens a popup names it");
        // The list has to match the targets in length: a tool with 3 targets needs 3 popups, and 2
        // or 4 both fail. Adding a target to such a tool means adding a popup too.
        if (r.ok() && t.flags.opensAppropriatePanel && t.popups.size() != t.targets.size())
            r.Fail(StrictReader::Join(path, "popups"), "needs one popup per target (" + std::to_string(t.targets.size()) + ")");
        if (Has(v, "videoTool")) {
            r.Read(v, path, "videoTool", t.videoTool);
            // Zero is a valid number here. SubTools reads a value of 0 or above as a tool with a
            // video, so a negative number in the asset must not slip through.
            r.AtLeast(path, "videoTool", t.videoTool, 0);
        }
        // The message points at the field that is set; when both are, it names chainedTool. As
        // taping tools are kept out of chains here, Item does not have to think of them when it
        // follows the links.
        if (r.ok() && t.taping && !(t.chainedTool.empty() && t.requiredTool.empty()))
            r.Fail(StrictReader::Join(path, t.chainedTool.empty() ? "requiredTool" : "chainedTool"),
                   "a taping tool is in no chain");
        return t;
    }

    // Reads the tools of one complaint, then checks the links between them. The links are checked
    // in a second pass because a tool may name one that stands later in the list.
    ItemDef Item(const Value& v, const std::string& path) {
        ItemDef item;
        if (!r.ExpectObject(v, path)) return item;
        Unknown(v, path, {"item", "tools"});
        r.Read(v, path, "item", item.item);
        // An unlisted number would belong to no treatment, so a new complaint has to enter
        // TreatmentTable before the asset can use it.
        const auto& table = DentistSceneData::TreatmentTable();
        if (r.ok() && std::find(table.begin(), table.end(), item.item) == table.end())
            r.Fail(StrictReader::Join(path, "item"), "not a complaint of the treatment table (found " +
                                                         std::to_string(item.item) + ")");
        const Value* tools = r.Array(v, path, "tools");
        if (!tools) return item;
        const std::string tp = StrictReader::Join(path, "tools");
        r.NotEmpty(path, "tools", tools->size());
        for (std::size_t i = 0; r.ok() && i < tools->size(); ++i)
            item.tools.push_back(Tool((*tools)[i], StrictReader::Index(tp, i)));
        // Links between tools stay inside the group; a chain names each other both ways.
        int mains = 0;
        // The vector is complete by now and no longer grows, so the reference t and the pointers
        // returned by find stay valid during the pass.
        for (std::size_t i = 0; r.ok() && i < item.tools.size(); ++i) {
            const ToolDef& t = item.tools[i];
            const std::string p = StrictReader::Index(tp, i);
            // Looks for another tool of this group by name. The tool itself is left out by
            // comparing addresses, so a tool that chains to itself or waits for itself is reported
            // as naming no tool.
            auto find = [&](const std::string& name) -> const ToolDef* {
                for (const ToolDef& o : item.tools)
                    if (o.name == name && &o != &t) return &o;
                return nullptr;
            };
            // Counts every tool marked as main but keeps the index of the latest. More than one is
            // refused after the loop, and with none mainTool keeps its default.
            if (t.main) {
                ++mains;
                item.mainTool = i;
            }
            // A chain is written at both ends. If tool A has chainedTool B, then B must have
            // requiredTool A. The two target lists are compared as they stand, so the same spots
            // in another order count as different.
            if (!t.chainedTool.empty()) {
                const ToolDef* c = find(t.chainedTool);
                if (!c) r.Fail(StrictReader::Join(p, "chainedTool"), "no tool \"" + t.chainedTool + "\" in this group");
                else if (c->requiredTool != t.name)
                    r.Fail(StrictReader::Join(p, "chainedTool"), "\"" + t.chainedTool + "\" must name \"" + t.name +
                                                                     "\" as its requiredTool");
                else if (c->targets != t.targets)
                    r.Fail(StrictReader::Join(p, "chainedTool"), "a chained tool works the same targets");
            }
            // Has entries for dressing tools alone, as Tool refuses the field elsewhere, so for
            // the others the loop does nothing.
            for (std::size_t k = 0; r.ok() && k < t.prerequisites.size(); ++k)
                if (!find(t.prerequisites[k]))
                    r.Fail(StrictReader::Index(StrictReader::Join(p, "prerequisites"), k),
                           "no other tool \"" + t.prerequisites[k] + "\" in this group");
            // The other direction of the same link. Without it, a tool could wait for a tool that
            // never leads to it: B with requiredTool A passes only if A has chainedTool B.
            if (!t.requiredTool.empty() && r.ok()) {
                const ToolDef* q = find(t.requiredTool);
                if (!q || q->chainedTool != t.name)
                    r.Fail(StrictReader::Join(p, "requiredTool"), "no tool \"" + t.requiredTool +
                                                                      "\" in this group chaining to \"" + t.name + "\"");
            }
        }
        // Having no main tool is allowed. The error points at the whole list, because no single
        // entry is the wrong one.
        if (r.ok() && mains > 1) r.Fail(tp, "more than one tool is the main one");
        return item;
    }

    // Reads the patient selection screen. Apart from sounds, which is optional, each field is
    // handed to the reader whether it is present or not.
    CharacterSelectDef CharacterSelect(const Value& v, const std::string& path) {
        CharacterSelectDef c;
        if (!r.ExpectObject(v, path)) return c;
        Unknown(v, path, {"title", "window", "card", "lock", "flap", "cellSize", "spacing", "focusedScale",
                          "unfocusedScale", "lerpingSpeed", "shade", "shadePercentage", "backward", "forward",
                          "nextPatient", "doneText", "sounds"});
        // Read as String, so an empty title is accepted, unlike the three sprites below.
        c.title = String(v, path, "title");
        if (const Value* w = r.Object(v, path, "window")) c.window = Placed(*w, StrictReader::Join(path, "window"), true, {});
        c.cardSprite = Name(v, path, "card");
        c.lockSprite = Name(v, path, "lock");
        c.flapSprite = Name(v, path, "flap");
        c.cellSize = Size(v, path, "cellSize");
        c.spacing = Float(v, path, "spacing");
        r.AtLeast(path, "spacing", c.spacing, 0.0f);
        // Each pair joins a key with the address of the member it fills, so the four numbers share
        // one read and one check. Each has to be above 0; a value with a further limit gets it
        // after the loop.
        for (auto [key, f] : {std::pair{"focusedScale", &c.focusedScale}, std::pair{"unfocusedScale", &c.unfocusedScale},
                              std::pair{"lerpingSpeed", &c.lerpingSpeed}, std::pair{"shadePercentage", &c.shadePercentage}}) {
            *f = Float(v, path, key);
            r.Above(path, key, *f, 0.0f);
        }
        // The speed is a share of the remaining way: 0.1 covers a tenth of it, 1 arrives at once,
        // and a share above 1 would go past the goal. The range that passes is therefore above 0
        // up to and including 1.
        if (r.ok() && c.lerpingSpeed > 1.0f) r.Fail(StrictReader::Join(path, "lerpingSpeed"), "must be at most 1 (a share of the way)");
        r.Read(v, path, "shade", c.shade);
        c.backward = Button(v, path, "backward");
        c.forward = Button(v, path, "forward");
        c.nextPatient = Button(v, path, "nextPatient");
        c.doneText = String(v, path, "doneText");
        if (Has(v, "sounds")) r.Read(v, path, "sounds", c.sounds);
        return c;
    }

    // Reads the panel of the bacteria game together with its own spots and held tools. The number
    // of points to reach is checked against the places in this same section, so it has to be read
    // after them.
    MouthBacteriaDef MouthBacteria(const Value& v, const std::string& path) {
        MouthBacteriaDef m;
        if (!r.ExpectObject(v, path)) return m;
        Unknown(v, path, {"panel", "darkMouth", "light", "lightSpeed", "throat", "bacterium", "bacteria",
                          "pointsForLevelComplete", "counter", "close", "targets", "tools", "allSubGames"});
        // Gives a default PlacedDef when there is no object to read, so that the calls below can
        // assign the result without a test of their own.
        auto placed = [&](std::string_view key, bool named) {
            const Value* o = r.Object(v, path, key);
            return o ? Placed(*o, StrictReader::Join(path, key), named, {}) : PlacedDef{};
        };
        m.panel = placed("panel", true);
        m.darkMouth = placed("darkMouth", false);
        m.light = placed("light", true);
        m.throat = placed("throat", true);
        // Optional, so a missing key keeps the default of MouthBacteriaDef; a given speed has to
        // be above 0.
        if (Has(v, "lightSpeed")) {
            m.lightSpeed = Float(v, path, "lightSpeed");
            r.Above(path, "lightSpeed", m.lightSpeed, 0);
        }
        if (const Value* b = r.Object(v, path, "bacterium")) {
            const std::string bp = StrictReader::Join(path, "bacterium");
            Unknown(*b, bp, {"sprite", "size"});
            m.bacteriumSprite = Name(*b, bp, "sprite");
            m.bacteriumSize = Size(*b, bp, "size");
        }
        if (const Value* a = r.Array(v, path, "bacteria")) {
            const std::string ap = StrictReader::Join(path, "bacteria");
            for (std::size_t i = 0; r.ok() && i < a->size(); ++i) {
                float xy[2] = {0, 0};
                // Checked before the elements are touched, because [k] below needs an array with
                // both entries.
                if (!(*a)[i].is_array() || (*a)[i].size() != 2) {
                    r.Fail(StrictReader::Index(ap, i), "expected a place [x, y]");
                    break;
                }
                for (std::size_t k = 0; k < 2; ++k) {
                    // A value that is no number leaves its 0 in xy and the pair is still added.
                    // That has no effect, since the failure ends the outer loop and Parse returns
                    // no data.
                    if (!(*a)[i][k].is_number()) r.Fail(StrictReader::Index(ap, i), "expected a place [x, y]");
                    else xy[k] = (*a)[i][k].get<float>();
                }
                m.bacteria.emplace_back(xy[0], xy[1]);
            }
            r.NotEmpty(path, "bacteria", m.bacteria.size());
        }
        r.Read(v, path, "pointsForLevelComplete", m.pointsForLevelComplete);
        r.AtLeast(path, "pointsForLevelComplete", m.pointsForLevelComplete, 1);
        // The goal has to be within reach: with 5 places the points may run from 1 to 5, and 6
        // would make a level that cannot be completed. Removing a bacterium from the asset may
        // mean lowering this number.
        if (r.ok() && m.pointsForLevelComplete > static_cast<int>(m.bacteria.size()))
            r.Fail(StrictReader::Join(path, "pointsForLevelComplete"),
                   "asks for " + std::to_string(m.pointsForLevelComplete) + " bacteria but only " +
                       std::to_string(m.bacteria.size()) + " are placed");
        if (const Value* c = r.Object(v, path, "counter")) {
            const std::string cp = StrictReader::Join(path, "counter");
            Unknown(*c, cp, {"position", "size"});
            m.counter.position = Vec2(*c, cp, "position");
            m.counter.size = Size(*c, cp, "size");
        }
        m.close = Button(v, path, "close");
        // Takes v itself and not a child, because targets, tools and allSubGames stand beside the
        // other fields of the panel.
        SubTools(v, path, m);
        return m;
    }

    // Reads the bone puzzle and makes sure that it can be solved: enough places for the pieces of
    // each index, and no more points asked for than there are pieces.
    BonePuzzleDef BonePuzzle(const Value& v, const std::string& path) {
        BonePuzzleDef b;
        if (!r.ExpectObject(v, path)) return b;
        Unknown(v, path, {"panel", "title", "tooth", "places", "pieces", "maxPoints", "returningSpeed", "draggingSpeed",
                          "close", "viewer", "window"});
        auto placed = [&](std::string_view key, bool named, std::initializer_list<std::string_view> extra) {
            const Value* o = r.Object(v, path, key);
            return o ? Placed(*o, StrictReader::Join(path, key), named, extra) : PlacedDef{};
        };
        b.panel = placed("panel", true, {});
        b.title = OptionalString(v, path, "title");
        // The two extra sprites live in the same object as the tooth. They are declared to Placed
        // here and read just below, where r.ok() shows that the tooth itself was accepted.
        b.tooth = placed("tooth", false, {"crack", "healed"});
        if (const Value* t = json::Find(v, "tooth"); t && r.ok()) {
            b.crackSprite = Name(*t, StrictReader::Join(path, "tooth"), "crack");
            b.healedSprite = Name(*t, StrictReader::Join(path, "tooth"), "healed");
        }
        // Reads places and pieces alike, since both are placed parts with a bone index. The index
        // may repeat within a list, and Parse does not compare the two lists by name but by this
        // number.
        auto parts = [&](std::string_view key, std::vector<BonePartDef>& out) {
            const Value* a = r.Array(v, path, key);
            if (!a) return;
            const std::string ap = StrictReader::Join(path, key);
            for (std::size_t i = 0; r.ok() && i < a->size(); ++i) {
                const std::string ip = StrictReader::Index(ap, i);
                BonePartDef part;
                static_cast<PlacedDef&>(part) = Placed((*a)[i], ip, true, {"index"});
                // The index is read only when Placed accepted the entry, for otherwise the entry
                // may not even be an object.
                if (r.ok()) r.Read((*a)[i], ip, "index", part.index);
                r.AtLeast(ip, "index", part.index, 0);
                out.push_back(std::move(part));
            }
            r.NotEmpty(path, key, out.size());
        };
        parts("places", b.places);
        parts("pieces", b.pieces);
        // Every piece has a place of its own to go to: a bone index has at least as many places as pieces.
        for (std::size_t i = 0; r.ok() && i < b.pieces.size(); ++i) {
            const int k = b.pieces[i].index;
            // Compares how often one index occurs in both lists. If two pieces have index 2, two
            // places with index 2 are needed; one place fails, three are fine. The count is
            // repeated for each piece, and the first piece of a short index is the one reported.
            auto same = [k](const BonePartDef& p) { return p.index == k; };
            const auto places = std::count_if(b.places.begin(), b.places.end(), same);
            if (places < std::count_if(b.pieces.begin(), b.pieces.end(), same))
                r.Fail(StrictReader::Index(StrictReader::Join(path, "pieces"), i) + ".index",
                       "bone index " + std::to_string(k) + " has " + std::to_string(places) +
                           (places == 1 ? " place" : " places") + " for more pieces; a piece could never be placed");
        }
        r.Read(v, path, "maxPoints", b.maxPoints);
        r.AtLeast(path, "maxPoints", b.maxPoints, 1);
        // A piece gives one match at most by this rule, so 4 pieces allow a maxPoints from 1 to 4.
        // A higher goal would leave the puzzle open for good.
        if (r.ok() && b.maxPoints > static_cast<int>(b.pieces.size()))
            r.Fail(StrictReader::Join(path, "maxPoints"), "asks for " + std::to_string(b.maxPoints) + " matches but only " +
                                                              std::to_string(b.pieces.size()) + " pieces are placed");
        b.returningSpeed = Float(v, path, "returningSpeed");
        r.Above(path, "returningSpeed", b.returningSpeed, 0);
        b.draggingSpeed = Float(v, path, "draggingSpeed");
        r.Above(path, "draggingSpeed", b.draggingSpeed, 0);
        b.close = Button(v, path, "close");
        b.viewer = placed("viewer", false, {});
        b.window = placed("window", false, {});
        return b;
    }

    // The panel's held sub-tools and their spots. A sub-tool is held over its spots inside the
    // panel: it opens nothing, waits for nothing, is in no chain and no video locks it; and its
    // spots are the panel's own (the scene's spots are in the patient's mouth, under the panel).
    void SubTools(const Value& v, const std::string& path, MouthBacteriaDef& m) {
        if (Has(v, "allSubGames")) r.Read(v, path, "allSubGames", m.allSubGames);
        if (Has(v, "targets"))
            if (const Value* t = r.Array(v, path, "targets")) {
                const std::string tp = StrictReader::Join(path, "targets");
                for (std::size_t i = 0; r.ok() && i < t->size(); ++i) {
                    TargetDef target;
                    // Fills the part shared with PlacedDef; fadeImage keeps its default unless the
                    // entry gives one.
                    static_cast<PlacedDef&>(target) = Placed((*t)[i], StrictReader::Index(tp, i), true, {"fadeImage"});
                    if (r.ok() && Has((*t)[i], "fadeImage")) r.Read((*t)[i], StrictReader::Index(tp, i), "fadeImage", target.fadeImage);
                    m.targets.push_back(std::move(target));
                }
            }
        // Both parts are optional. Leaving here also avoids checking tools against a list of spots
        // that broke off halfway.
        if (!r.ok() || !Has(v, "tools")) return;
        const Value* tools = r.Array(v, path, "tools");
        if (!tools) return;
        const std::string tp = StrictReader::Join(path, "tools");
        if (tools->size() > 3) r.Fail(tp, "the panel holds at most 3 sub-tools (found " + std::to_string(tools->size()) + ")");
        for (std::size_t i = 0; r.ok() && i < tools->size(); ++i) {
            const std::string p = StrictReader::Index(tp, i);
            // Goes through the same reader as the tools of a complaint, so the general rules hold
            // here too, and the limits of the panel are added on top.
            ToolDef t = Tool((*tools)[i], p);
            const ToolFlags& f = t.flags;
            // Names the first field that does not fit, in this order: a taping tool that also has
            // a video is reported for its kind. Waiting tools are caught by the flags as well,
            // because Tool accepts needsWaitTime only together with justDragToAppropriatePlace.
            const char* bad = t.taping                                       ? "kind"
                              : !t.chainedTool.empty()                       ? "chainedTool"
                              : !t.requiredTool.empty()                      ? "requiredTool"
                              : t.videoTool >= 0                             ? "videoTool"
                              : f.opensPopup || f.opensAppropriatePanel || f.justDragToAppropriatePlace ? "flags"
                                                                                                        : nullptr;
            if (r.ok() && bad) r.Fail(StrictReader::Join(p, bad), "a sub-tool of the panel is a tool held over its spots");
            // The names have to be found among the spots of the panel. If the section has tools
            // but no targets, the first target of the first tool already fails.
            for (std::size_t k = 0; r.ok() && k < t.targets.size(); ++k)
                if (std::none_of(m.targets.begin(), m.targets.end(), [&](const TargetDef& d) { return d.name == t.targets[k]; }))
                    r.Fail(StrictReader::Index(StrictReader::Join(p, "targets"), k),
                           "no spot named \"" + t.targets[k] + "\" in " + StrictReader::Join(path, "targets"));
            m.tools.push_back(std::move(t));
        }
    }

    // Reads the side tools, the places they are used on, the water and the two video popups. The
    // places come before the tools, because each tool names the place it belongs to.
    SideToolsDef SideTools(const Value& v, const std::string& path) {
        SideToolsDef d;
        if (!r.ExpectObject(v, path)) return d;
        Unknown(v, path, {"bar", "tools", "places", "waterPlace", "waterItems", "watchVideoDialog", "videoNotAvailable"});
        if (const Value* b = r.Object(v, path, "bar")) d.bar = Placed(*b, StrictReader::Join(path, "bar"), false, {});
        if (const Value* ps = r.Array(v, path, "places"))
            for (std::size_t i = 0; r.ok() && i < ps->size(); ++i)
                d.places.push_back(Placed((*ps)[i], StrictReader::Index(StrictReader::Join(path, "places"), i), true, {}));
        // Searches the places read so far, so it gives the right answer only after the loop above
        // has finished.
        auto isPlace = [&](const std::string& name) {
            return std::any_of(d.places.begin(), d.places.end(), [&](const PlacedDef& p) { return p.name == name; });
        };
        // Becomes true as soon as one tool has a videoTool, whatever its number, and decides
        // further down whether the two popups may be missing.
        bool locked = false;
        if (const Value* ts = r.Array(v, path, "tools")) {
            const std::string tp = StrictReader::Join(path, "tools");
            r.NotEmpty(path, "tools", ts->size());
            for (std::size_t i = 0; r.ok() && i < ts->size(); ++i) {
                const Value& o = (*ts)[i];
                const std::string p = StrictReader::Index(tp, i);
                if (!r.ExpectObject(o, p)) break;
                Unknown(o, p, {"name", "sprite", "offset", "size", "target", "activeAnimationLength", "sound",
                               "playTargetAnimation", "videoTool"});
                SideToolDef t;
                t.name = Name(o, p, "name");
                t.sprite = Name(o, p, "sprite");
                t.offset = Vec2(o, p, "offset");
                t.size = Size(o, p, "size");
                t.target = Name(o, p, "target");
                // A target that matches no place is refused here, so the scene is not built with a
                // tool that has nowhere to go.
                if (r.ok() && !isPlace(t.target))
                    r.Fail(StrictReader::Join(p, "target"), "no place named \"" + t.target + "\" in " + path + ".places");
                t.activeAnimationLength = Float(o, p, "activeAnimationLength");
                r.Above(p, "activeAnimationLength", t.activeAnimationLength, 0);
                t.sound = OptionalString(o, p, "sound");
                if (Has(o, "playTargetAnimation")) r.Read(o, p, "playTargetAnimation", t.playTargetAnimation);
                if (Has(o, "videoTool")) {
                    r.Read(o, p, "videoTool", t.videoTool);
                    r.AtLeast(p, "videoTool", t.videoTool, 0);
                    locked = true;
                }
                d.tools.push_back(std::move(t));
            }
        }
        d.waterPlace = OptionalString(v, path, "waterPlace");
        // Leaving the place out is allowed as long as no complaint leaves water; that second half
        // of the rule is checked after waterItems has been read.
        if (r.ok() && !d.waterPlace.empty() && !isPlace(d.waterPlace))
            r.Fail(StrictReader::Join(path, "waterPlace"), "no place named \"" + d.waterPlace + "\" in " + path + ".places");
        if (Has(v, "waterItems")) r.Read(v, path, "waterItems", d.waterItems);
        const auto& table = DentistSceneData::TreatmentTable();
        // Goes by the treatment table and not by builtItems, so a complaint may be listed here
        // before it is built.
        for (std::size_t i = 0; r.ok() && i < d.waterItems.size(); ++i)
            if (std::find(table.begin(), table.end(), d.waterItems[i]) == table.end())
                r.Fail(StrictReader::Index(StrictReader::Join(path, "waterItems"), i), "not a complaint of the treatment table");
        if (r.ok() && !d.waterItems.empty() && d.waterPlace.empty())
            r.Fail(StrictReader::Join(path, "waterPlace"), "complaints leave water, but no place holds it");
        // A locked tool's tap asks first; no video is played unasked.
        auto popup = [&](std::string_view key, const char* name, PopupDef& out) {
            if (!Has(v, key)) {
                if (locked && r.ok()) r.Fail(StrictReader::Join(path, key), "a tool is locked behind a video, so the popup is needed");
                return;
            }
            // Has was true for this key just above, so Find returns the value here and can be
            // dereferenced.
            out = Popup(*json::Find(v, key), StrictReader::Join(path, key));
            // The name in the asset must be the exact one passed in, even when no tool is locked.
            if (r.ok() && out.name != name)
                r.Fail(StrictReader::Join(StrictReader::Join(path, key), "name"), std::string("must be \"") + name + "\"");
        };
        popup("watchVideoDialog", "WatchVideoDialog", d.watchVideo);
        popup("videoNotAvailable", "VideoNotAvailable", d.videoNotAvailable);
        return d;
    }

    // A list of places [x, y].
    std::vector<glm::vec2> Places(const Value& v, const std::string& path, std::string_view key) {
        std::vector<glm::vec2> out;
        const Value* a = r.Array(v, path, key);
        if (!a) return out;
        const std::string ap = StrictReader::Join(path, key);
        for (std::size_t i = 0; r.ok() && i < a->size(); ++i) {
            const Value& e = (*a)[i];
            if (!e.is_array() || e.size() != 2 || !e[0].is_number() || !e[1].is_number()) {
                r.Fail(StrictReader::Index(ap, i), "expected a place [x, y]");
                break;
            }
            out.emplace_back(e[0].get<float>(), e[1].get<float>());
        }
        return out;
    }

    // Reads the potion panel. The name of the tool is merely stored here, since this method does
    // not see the items; Parse checks that such a tool exists.
    MagicPotionDef MagicPotion(const Value& v, const std::string& path) {
        MagicPotionDef m;
        if (!r.ExpectObject(v, path)) return m;
        Unknown(v, path, {"tool", "emptySprite", "panel", "blender", "pourAt", "mission", "missions", "bottles", "bottleRow",
                          "draggingSpeed", "returningSpeed", "maker", "close"});
        m.tool = Name(v, path, "tool");
        m.emptySprite = Name(v, path, "emptySprite");
        auto placed = [&](std::string_view key) {
            const Value* o = r.Object(v, path, key);
            return o ? Placed(*o, StrictReader::Join(path, key), true, {}) : PlacedDef{};
        };
        m.panel = placed("panel");
        m.blender = placed("blender");
        // The bottles pour when they touch the blender, which they find by this name.
        if (r.ok() && m.blender.name != "BlenderImage")
            r.Fail(StrictReader::Join(path, "blender.name"), "must be \"BlenderImage\" (found \"" + m.blender.name + "\")");
        m.pourAt = Vec2(v, path, "pourAt");
        if (const Value* c = r.Object(v, path, "mission")) {
            const std::string cp = StrictReader::Join(path, "mission");
            Unknown(*c, cp, {"sprite", "size"});
            m.missionSprite = Name(*c, cp, "sprite");
            m.missionSize = Size(*c, cp, "size");
        }
        m.missions = Places(v, path, "missions");
        // The number is fixed, not an upper limit: two places fail just as four do.
        if (r.ok() && m.missions.size() != 3)
            r.Fail(StrictReader::Join(path, "missions"), "expected 3 places (found " + std::to_string(m.missions.size()) + ")");
        if (const Value* b = r.Array(v, path, "bottles")) {
            const std::string bp = StrictReader::Join(path, "bottles");
            for (std::size_t i = 0; r.ok() && i < b->size(); ++i) {
                const std::string ip = StrictReader::Index(bp, i);
                // Tested before the fields are read, so an entry of the wrong type gives one clear
                // message with its own index.
                if (!r.ExpectObject((*b)[i], ip)) break;
                Unknown((*b)[i], ip, {"sprite", "colour"});
                PotionBottleDef bottle;
                bottle.sprite = Name((*b)[i], ip, "sprite");
                r.ReadColour((*b)[i], ip, "colour", bottle.colour);
                m.bottles.push_back(std::move(bottle));
            }
            // One bottle per potion kind: the missions draw three different kinds of the eight.
            if (r.ok() && m.bottles.size() != 8)
                r.Fail(bp, "expected 8 bottles (found " + std::to_string(m.bottles.size()) + ")");
        }
        if (const Value* row = r.Object(v, path, "bottleRow")) {
            const std::string rp = StrictReader::Join(path, "bottleRow");
            Unknown(*row, rp, {"position", "spacing", "size"});
            m.bottleRow = Vec2(*row, rp, "position");
            m.bottleSpacing = Float(*row, rp, "spacing");
            r.Above(rp, "spacing", m.bottleSpacing, 0);
            m.bottleSize = Size(*row, rp, "size");
        }
        // Both speeds are optional. Each keeps the default of MagicPotionDef when its key is
        // absent, and has to be above 0 when it is given.
        for (auto [key, speed] : {std::pair{"draggingSpeed", &m.draggingSpeed}, std::pair{"returningSpeed", &m.returningSpeed}})
            if (Has(v, key)) {
                *speed = Float(v, path, key);
                r.Above(path, key, *speed, 0);
            }
        m.maker = Button(v, path, "maker");
        m.close = Button(v, path, "close");
        return m;
    }

    // Reads the stitching panel: the needle, the threads it has to sew and the sprites for a spot
    // before and after.
    NeedleStitchingDef NeedleStitching(const Value& v, const std::string& path) {
        NeedleStitchingDef n;
        if (!r.ExpectObject(v, path)) return n;
        Unknown(v, path, {"panel", "wound", "needle", "needleSpeed", "needleReach", "threads", "thread", "stitch",
                          "pointSize", "spot", "close"});
        auto placed = [&](std::string_view key, bool named) {
            const Value* o = r.Object(v, path, key);
            return o ? Placed(*o, StrictReader::Join(path, key), named, {}) : PlacedDef{};
        };
        n.panel = placed("panel", true);
        n.wound = placed("wound", false);
        n.needle = placed("needle", true);
        // Speed and reach of the needle share one rule: absent keeps the default, given must be
        // above 0.
        for (auto [key, out] : {std::pair{"needleSpeed", &n.needleSpeed}, std::pair{"needleReach", &n.needleReach}})
            if (Has(v, key)) {
                *out = Float(v, path, key);
                r.Above(path, key, *out, 0);
            }
        if (const Value* a = r.Array(v, path, "threads")) {
            const std::string ap = StrictReader::Join(path, "threads");
            // The threads' points are named by one digit each ("Collider" + thread + point).
            if (r.ok() && a->size() > 9) r.Fail(ap, "at most 9 threads (found " + std::to_string(a->size()) + ")");
            for (std::size_t i = 0; r.ok() && i < a->size(); ++i) {
                const std::string ip = StrictReader::Index(ap, i);
                if (!r.ExpectObject((*a)[i], ip)) break;
                Unknown((*a)[i], ip, {"from", "to"});
                NeedleStitchingDef::Thread t;
                t.from = Vec2((*a)[i], ip, "from");
                t.to = Vec2((*a)[i], ip, "to");
                // An exact comparison: it refuses a thread without length, which has no direction,
                // but lets through two ends that are very close together.
                if (r.ok() && t.from == t.to) r.Fail(StrictReader::Join(ip, "to"), "must differ from \"from\"");
                n.threads.push_back(t);
            }
            r.NotEmpty(path, "threads", n.threads.size());
        }
        n.threadSprite = Name(v, path, "thread");
        n.stitchSprite = Name(v, path, "stitch");
        r.Read(v, path, "pointSize", n.pointSize);
        r.Above(path, "pointSize", n.pointSize, 0);
        if (const Value* o = r.Object(v, path, "spot")) {
            const std::string sp = StrictReader::Join(path, "spot");
            Unknown(*o, sp, {"open", "stitched", "size"});
            n.spotOpenSprite = Name(*o, sp, "open");
            n.spotStitchedSprite = Name(*o, sp, "stitched");
            n.spotSize = Size(*o, sp, "size");
        }
        n.close = Button(v, path, "close");
        return n;
    }

    // Reads the display of the blood pressure tool. That the named tool exists and is a taping one
    // is checked by Parse, which has the items at hand.
    BloodPressureDef BloodPressure(const Value& v, const std::string& path) {
        BloodPressureDef b;
        if (!r.ExpectObject(v, path)) return b;
        Unknown(v, path, {"tool", "readout", "fontSize", "reachedScale", "sleeve"});
        b.tool = Name(v, path, "tool");
        if (const Value* o = r.Object(v, path, "readout")) {
            const std::string rp = StrictReader::Join(path, "readout");
            Unknown(*o, rp, {"position", "size"});
            b.readout.position = Vec2(*o, rp, "position");
            b.readout.size = Size(*o, rp, "size");
        }
        r.Read(v, path, "fontSize", b.fontSize);
        r.AtLeast(path, "fontSize", b.fontSize, 6);
        if (Has(v, "reachedScale")) {
            b.reachedScale = Float(v, path, "reachedScale");
            r.Above(path, "reachedScale", b.reachedScale, 0);
        }
        // The sleeve is optional, so r.Object is reached only when the key is there; otherwise
        // sleeve stays a default PlacedDef.
        if (const Value* o = Has(v, "sleeve") ? r.Object(v, path, "sleeve") : nullptr)
            b.sleeve = Placed(*o, StrictReader::Join(path, "sleeve"), false, {});
        return b;
    }

    // Used for the shared popups and for the two video popups of the side tools. Title and text
    // may be empty, but the name and sprite may not.
    PopupDef Popup(const Value& v, const std::string& path) {
        PopupDef p;
        if (!r.ExpectObject(v, path)) return p;
        Unknown(v, path, {"name", "sprite", "size", "title", "text", "buttons"});
        p.name = Name(v, path, "name");
        p.sprite = Name(v, path, "sprite");
        p.size = Size(v, path, "size");
        p.title = String(v, path, "title");
        p.text = String(v, path, "text");
        if (const Value* b = r.Array(v, path, "buttons")) {
            const std::string bp = StrictReader::Join(path, "buttons");
            for (std::size_t i = 0; r.ok() && i < b->size(); ++i) {
                ButtonDef d;
                const std::string ip = StrictReader::Index(bp, i);
                // These buttons accept a text but no anchor, unlike those read by Button: an
                // anchor here is warned about and ignored. An empty list of buttons passes.
                static_cast<PlacedDef&>(d) = Placed((*b)[i], ip, true, {"text"});
                if (r.ok()) d.text = OptionalString((*b)[i], ip, "text");
                p.buttons.push_back(std::move(d));
            }
        }
        return p;
    }
};

// Teeth, spots and tools share one set of names, including those of the bacteria panel and the
// side tools, so a tooth and a tool may not have the same name either. Gums, popups and the parts
// of the other panels are not compared.
void CheckUniqueNames(StrictReader& r, const DentistSceneData& d) {
    std::set<std::string> names;
    auto add = [&](const std::string& name, const std::string& path) {
        // insert reports false in second when the name was already in the set, so the path in the
        // message is that of the later of the two. After a failure nothing more is inserted, which
        // leaves one message for one clash.
        if (r.ok() && !names.insert(name).second) r.Fail(path, "the name \"" + name + "\" is used twice");
    };
    for (std::size_t i = 0; i < d.teeth.size(); ++i) add(d.teeth[i].name, StrictReader::Index("teeth", i) + ".name");
    for (std::size_t i = 0; i < d.targets.size(); ++i)
        add(d.targets[i].name, StrictReader::Index("targets", i) + ".name");
    for (std::size_t i = 0; i < d.items.size(); ++i)
        for (std::size_t k = 0; k < d.items[i].tools.size(); ++k)
            add(d.items[i].tools[k].name,
                StrictReader::Index(StrictReader::Index("items", i) + ".tools", k) + ".name");
    if (d.mouthBacteria) {
        for (std::size_t i = 0; i < d.mouthBacteria->targets.size(); ++i)
            add(d.mouthBacteria->targets[i].name, StrictReader::Index("mouthBacteria.targets", i) + ".name");
        for (std::size_t i = 0; i < d.mouthBacteria->tools.size(); ++i)
            add(d.mouthBacteria->tools[i].name, StrictReader::Index("mouthBacteria.tools", i) + ".name");
    }
    if (d.sideTools) {
        for (std::size_t i = 0; i < d.sideTools->places.size(); ++i)
            add(d.sideTools->places[i].name, StrictReader::Index("sideTools.places", i) + ".name");
        for (std::size_t i = 0; i < d.sideTools->tools.size(); ++i)
            add(d.sideTools->tools[i].name, StrictReader::Index("sideTools.tools", i) + ".name");
    }
}

}  // namespace

// The complaints that may have a tool group or leave water. The list is built on the first call
// and shared by reference afterwards. Parse ties two of these numbers to a panel: 24 to
// mouthBacteria and 9 to bonePuzzle.
const std::vector<int>& DentistSceneData::TreatmentTable() {
    static const std::vector<int> table = {26, 3, 13, 4, 0, 10, 1, 9, 20, 24};
    return table;
}

// Returns null for a number without a tool group. Parse relies on that while it is still filling
// items, to find duplicates and built complaints without tools. The pointer leads into the vector,
// so adding to items can make it invalid.
const ItemDef* DentistSceneData::item(int number) const {
    for (const ItemDef& i : items)
        if (i.item == number) return &i;
    return nullptr;
}

// Searches the spots of the scene alone; those of the bacteria panel are kept in mouthBacteria and
// are not found here. Returns null when there is no match.
const TargetDef* DentistSceneData::target(std::string_view name) const {
    for (const TargetDef& t : targets)
        if (t.name == name) return &t;
    return nullptr;
}

// Searches the shared list alone, so the two video popups, which are stored in sideTools, give
// null here.
const PopupDef* DentistSceneData::popup(std::string_view name) const {
    for (const PopupDef& p : popups)
        if (p.name == name) return &p;
    return nullptr;
}

// Either returns data that passed every check below or nothing, never a partly filled scene. The
// error text is written on failure only, so a caller's string is left as it was on success, and
// error may be null.
std::optional<DentistSceneData> DentistSceneData::Parse(std::string_view text, std::string_view fileName,
                                                        std::string* error) {
    StrictReader r{std::string(fileName)};
    // Uses the same reader as the direct reads below, so a failure on either side stops both. It
    // is declared after r because it keeps a reference to it.
    SceneReader s(r);
    DentistSceneData d;
    if (const auto doc = json::ParseAsset(text, r)) {
        const Value& o = *doc;
        s.Unknown(o, "", {"referenceSize", "builtItems", "topLimit", "background", "characters", "face", "mouth",
                          "teeth", "targets", "itemBar", "items", "marks", "buttons", "popups", "sounds", "mouthBacteria",
                          "bonePuzzle", "characterSelect", "sideTools", "magicPotion",
                          "needleStitching", "bloodPressure"});
        d.referenceSize = s.Size(o, "", "referenceSize");
        r.Read(o, "", "builtItems", d.builtItems);
        // At least one complaint has to be built. Whether each one has its tools can be checked
        // only after items has been read.
        r.NotEmpty("", "builtItems", d.builtItems.size());
        r.Read(o, "", "topLimit", d.topLimit);
        if (const Value* b = r.Object(o, "", "background")) {
            d.backgroundSprite = s.Name(*b, "background", "sprite");
            r.ReadColour(*b, "background", "colour", d.backgroundColour);
        }
        if (const Value* cs = r.Array(o, "", "characters")) {
            // Seven patients: the draws pick from slots 0 to 6.
            if (r.ok() && cs->size() != 7) r.Fail("characters", "expected 7 patients (found " + std::to_string(cs->size()) + ")");
            for (std::size_t i = 0; r.ok() && i < cs->size(); ++i) {
                const std::string p = StrictReader::Index("characters", i);
                const Value& c = (*cs)[i];
                if (!r.ExpectObject(c, p)) break;
                s.Unknown(c, p, {"name", "face", "hair", "skin"});
                CharacterDef def;
                def.name = s.Name(c, p, "name");
                def.face = s.Name(c, p, "face");
                def.hair = s.Name(c, p, "hair");
                r.ReadColour(c, p, "skin", def.skin);
                d.characters.push_back(std::move(def));
            }
        }
        if (const Value* f = r.Object(o, "", "face")) {
            s.Unknown(*f, "face", {"position", "size"});
            d.face.position = s.Vec2(*f, "face", "position");
            d.face.size = s.Size(*f, "face", "size");
        }
        if (const Value* m = r.Object(o, "", "mouth")) {
            if (const Value* c = r.Object(*m, "mouth", "closed")) d.mouthClosed = s.Placed(*c, "mouth.closed", false, {});
            if (const Value* c = r.Object(*m, "mouth", "open")) d.mouthOpen = s.Placed(*c, "mouth.open", false, {});
            // Gums are named, while the closed and the open mouth are not, which is why only the
            // gums pass true.
            if (const Value* g = r.Array(*m, "mouth", "gums"))
                for (std::size_t i = 0; r.ok() && i < g->size(); ++i)
                    d.gums.push_back(s.Placed((*g)[i], StrictReader::Index("mouth.gums", i), true, {}));
        }
        if (const Value* t = r.Array(o, "", "teeth")) {
            for (std::size_t i = 0; r.ok() && i < t->size(); ++i) {
                const std::string p = StrictReader::Index("teeth", i);
                ToothDef tooth;
                const Value& v = (*t)[i];
                if (!r.ExpectObject(v, p)) break;
                s.Unknown(v, p, {"name", "kind", "position", "size"});
                tooth.name = s.Name(v, p, "name");
                const std::string kind = s.String(v, p, "kind");
                if (kind == "good") tooth.kind = ToothKind::good;
                else if (kind == "bad") tooth.kind = ToothKind::bad;
                else if (kind == "front") tooth.kind = ToothKind::front;
                else if (r.ok()) r.Fail(StrictReader::Join(p, "kind"), "expected one of good, bad, front (found \"" + kind + "\")");
                // The sprite follows from the kind and is not taken from the asset: good gives
                // "tooth", bad "tooth_bad" and front "tooth_front". A sprite written for a tooth
                // is warned about as an unknown field.
                tooth.sprite = tooth.kind == ToothKind::bad ? "tooth_bad" : tooth.kind == ToothKind::front ? "tooth_front" : "tooth";
                tooth.position = s.Vec2(v, p, "position");
                tooth.size = s.Size(v, p, "size");
                d.teeth.push_back(std::move(tooth));
            }
        }
        if (const Value* t = r.Array(o, "", "targets")) {
            for (std::size_t i = 0; r.ok() && i < t->size(); ++i) {
                const std::string p = StrictReader::Index("targets", i);
                TargetDef target;
                // The same shape as a spot of the bacteria panel: a placed thing that may also say
                // whether its image fades.
                static_cast<PlacedDef&>(target) = s.Placed((*t)[i], p, true, {"fadeImage"});
                if (r.ok() && s.Has((*t)[i], "fadeImage")) r.Read((*t)[i], p, "fadeImage", target.fadeImage);
                d.targets.push_back(std::move(target));
            }
        }
        if (const Value* b = r.Object(o, "", "itemBar")) {
            s.Unknown(*b, "itemBar", {"sprite", "position", "size", "itemsPosition", "holderPosition"});
            d.itemBar.sprite = s.Name(*b, "itemBar", "sprite");
            d.itemBar.position = s.Vec2(*b, "itemBar", "position");
            d.itemBar.size = s.Size(*b, "itemBar", "size");
            d.itemBar.itemsPosition = s.Vec2(*b, "itemBar", "itemsPosition");
            d.itemBar.holderPosition = s.Vec2(*b, "itemBar", "holderPosition");
        }
        if (const Value* items = r.Array(o, "", "items")) {
            for (std::size_t i = 0; r.ok() && i < items->size(); ++i) {
                const std::string p = StrictReader::Index("items", i);
                ItemDef item = s.Item((*items)[i], p);
                // The search has to come before push_back: once the group is stored, d.item would
                // find the group itself and each complaint would look like a duplicate.
                if (r.ok() && d.item(item.item)) r.Fail(p + ".item", "complaint " + std::to_string(item.item) + " has two tool groups");
                d.items.push_back(std::move(item));
            }
        }
        // Works in one direction. A built complaint needs tools, but items may hold groups for
        // complaints that are not built yet.
        for (std::size_t i = 0; r.ok() && i < d.builtItems.size(); ++i)
            if (!d.item(d.builtItems[i]))
                r.Fail(StrictReader::Index("builtItems", i),
                       "complaint " + std::to_string(d.builtItems[i]) + " has no tool group in items");
        if (const Value* m = r.Object(o, "", "marks")) {
            s.Unknown(*m, "marks", {"indicator", "done", "clock"});
            d.indicatorSprite = s.Name(*m, "marks", "indicator");
            d.doneSprite = s.Name(*m, "marks", "done");
            d.clockSprite = s.Name(*m, "marks", "clock");
        }
        if (const Value* b = r.Object(o, "", "buttons")) {
            s.Unknown(*b, "buttons", {"openMouth", "hand", "quit", "settings", "turnHand", "previousPhase", "nextPhase"});
            d.openMouth = s.Button(*b, "buttons", "openMouth");
            d.hand = s.Button(*b, "buttons", "hand");
            d.quit = s.Button(*b, "buttons", "quit");
            // These four buttons may be left out and then keep their defaults, unlike the three
            // read above.
            for (auto [key, def] : {std::pair{"settings", &d.settings}, std::pair{"turnHand", &d.turnHand},
                                    std::pair{"previousPhase", &d.previousPhase}, std::pair{"nextPhase", &d.nextPhase}})
                if (s.Has(*b, key)) *def = s.Button(*b, "buttons", key);
        }
        if (const Value* p = r.Array(o, "", "popups")) {
            for (std::size_t i = 0; r.ok() && i < p->size(); ++i)
                d.popups.push_back(s.Popup((*p)[i], StrictReader::Index("popups", i)));
            // The one popup that the scene may not lack. It is looked up after the loop, so its
            // position in the list does not matter.
            if (r.ok() && !d.popup("QuitDialog")) r.Fail("popups", "must hold the popup \"QuitDialog\"");
        }
        r.Read(o, "", "sounds", d.sounds);
        // The panels from here on are optional sections, and an absent one leaves its optional
        // empty. Code that uses a panel has to test for it first.
        if (r.ok() && s.Has(o, "mouthBacteria")) d.mouthBacteria = s.MouthBacteria(*json::Find(o, "mouthBacteria"), "mouthBacteria");
        // The panel becomes required as soon as builtItems holds 24. Without that number the
        // section may be missing, and it may also be present without being used.
        if (r.ok() && !d.mouthBacteria)
            if (std::find(d.builtItems.begin(), d.builtItems.end(), 24) != d.builtItems.end())
                r.Fail("mouthBacteria", "complaint 24 is built but its panel is not described");
        if (r.ok() && s.Has(o, "bonePuzzle")) d.bonePuzzle = s.BonePuzzle(*json::Find(o, "bonePuzzle"), "bonePuzzle");
        if (r.ok() && !d.bonePuzzle && std::find(d.builtItems.begin(), d.builtItems.end(), 9) != d.builtItems.end())
            r.Fail("bonePuzzle", "complaint 9 is built but its puzzle is not described");
        if (r.ok() && s.Has(o, "characterSelect"))
            d.characterSelect = s.CharacterSelect(*json::Find(o, "characterSelect"), "characterSelect");
        if (r.ok() && s.Has(o, "sideTools")) d.sideTools = s.SideTools(*json::Find(o, "sideTools"), "sideTools");
        // This section and bloodPressure name a tool from items, so they have to be read after it.
        if (r.ok() && s.Has(o, "magicPotion")) {
            d.magicPotion = s.MagicPotion(*json::Find(o, "magicPotion"), "magicPotion");
            // Looks through the tools of every complaint, also those that are not built, but not
            // through the tools of the bacteria panel or the side tools.
            bool found = false;
            for (const ItemDef& item : d.items)
                for (const ToolDef& t : item.tools) found = found || t.name == d.magicPotion->tool;
            if (r.ok() && !found) r.Fail("magicPotion.tool", "no tool named \"" + d.magicPotion->tool + "\" in items");
        }
        if (r.ok() && s.Has(o, "needleStitching"))
            d.needleStitching = s.NeedleStitching(*json::Find(o, "needleStitching"), "needleStitching");
        if (r.ok() && s.Has(o, "bloodPressure")) {
            d.bloodPressure = s.BloodPressure(*json::Find(o, "bloodPressure"), "bloodPressure");
            // Points into d.items, which does not change any more at this stage. It stays null
            // when no tool has the name, and the test below treats that like a tool of the wrong
            // kind.
            const ToolDef* meter = nullptr;
            for (const ItemDef& item : d.items)
                for (const ToolDef& t : item.tools)
                    if (t.name == d.bloodPressure->tool) meter = &t;
            if (r.ok() && !(meter && meter->taping))
                r.Fail("bloodPressure.tool", "\"" + d.bloodPressure->tool + "\" is not a taping tool of items");
        }
        // Comes last because it needs the names of sections that are read at quite different
        // points, and it is skipped after a failure, when the lists may be incomplete.
        if (r.ok()) CheckUniqueNames(r, d);
    }
    if (!r.ok()) {
        if (error) *error = r.error();
        return std::nullopt;
    }
    return d;
}

namespace {
// Keeps "not tried yet" apart from "tried and failed". Both have no data, but only the first makes
// GetInstance read the file.
struct LoadedScene {
    bool attempted = false;
    std::optional<DentistSceneData> data;
};
// Creates the one holder on the first call, so it exists whenever something asks for it, even
// while other static objects are still being set up.
LoadedScene& Held() {
    static LoadedScene h;
    return h;
}
}  // namespace

// Reads the resource anew on each call, whatever is held already. Returns false when nothing could
// be loaded; the reason is then logged and also copied to error, unless that is null.
bool DentistSceneData::Load(std::string* error) {
    LoadedScene& h = Held();
    h.attempted = true;
    // The old data goes before the new is read, so after a failed reload there is none, and not a
    // stale scene. Pointers that GetInstance gave out earlier must not be used after this.
    h.data.reset();
    const std::string file = engine::Resources::FilePath(kResource).string();
    std::string err;
    // Both steps get the same err, so the message logged below comes from the step that failed, be
    // it the reading of the text or the parsing.
    if (auto text = engine::Resources::LoadText(kResource, &err)) h.data = Parse(*text, file, &err);
    if (!h.data) {
        engine::Log::Error(err);
        if (error) *error = err;
        return false;
    }
    return true;
}

// Returns null when the scene could not be loaded, so callers have to test for it. A failed load
// is not repeated on the next call; calling Load again is the way to retry. The pointer stays good
// until Load or one of the two test functions replaces the data.
const DentistSceneData* DentistSceneData::GetInstance() {
    LoadedScene& h = Held();
    if (!h.attempted) Load(nullptr);
    return h.data ? &*h.data : nullptr;
}

// Takes the data as it is, without the checks made by Parse. Marking the load as attempted keeps
// GetInstance from reading the file over it.
void DentistSceneData::SetInstanceForTests(DentistSceneData data) {
    LoadedScene& h = Held();
    h.attempted = true;
    h.data = std::move(data);
}

// Puts back the state of a fresh start, with nothing held and nothing attempted, so the next
// GetInstance reads the resource again and one test does not see the data of another.
void DentistSceneData::ResetForTests() { Held() = LoadedScene{}; }

}  // namespace DentistGame
