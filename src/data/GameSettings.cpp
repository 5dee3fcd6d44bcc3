/*
 * Turns the settings JSON into a GameSettings value and keeps one shared copy of it behind static
 * accessors. Parse passes one StrictReader through small reader functions, one per record kind,
 * then cross-checks ids and events, and returns a value only if the reader is still ok at the end.
 * Load puts that value into a single holder, or leaves defaults there on failure, and GetInstance
 * triggers the first Load. The lookups at the end scan the loaded tables from the front, so the
 * first matching row wins.
 */
#include "data/GameSettings.h"

#include <algorithm>
#include <set>

#include "platform/Json.h"
#include "platform/Log.h"
#include "platform/Random.h"
#include "platform/Resources.h"

using engine::Log;
namespace json = engine::json;
using json::StrictReader;
using json::Value;

namespace {

// `attempted` records that a load was tried, not that it worked. After a failure GetInstance
// therefore keeps answering the default settings instead of reading the file and logging the error
// again on each call.
struct Holder {
    bool attempted = false;
    GameSettings settings;
};

// A function-local static is built on the first call, so the holder exists whenever it is first
// asked for, whatever the order of global initialisers.
Holder& Instance() {
    static Holder h;
    return h;
}

// The array starts from the current value and is copied back only while the reader is ok, so an
// error here or in an earlier field leaves `out` at its default instead of half filled.
void ReadVec3(StrictReader& r, const Value& o, std::string_view path, std::string_view key, glm::vec3& out) {
    float v[3] = {out.x, out.y, out.z};
    r.ReadFloats(o, path, key, v, 3);
    if (r.ok()) out = glm::vec3(v[0], v[1], v[2]);
}

// Calls `each(element, elementPath)` for every element of the array member `key`, which must
// hold objects.
template <typename F>
void ForEachObject(StrictReader& r, const Value& o, std::string_view path, std::string_view key, F each,
                   bool optional = false) {
    const Value* arr = r.Array(o, path, key, optional);
    // Without an array `each` is not called and the caller's list stays empty. Callers that need
    // at least one element check the size themselves afterwards.
    if (!arr) return;
    const std::string p = StrictReader::Join(path, key);
    // ok() is tested before each element, so after one element fails the remaining ones are not
    // visited.
    for (std::size_t i = 0; i < arr->size() && r.ok(); ++i) {
        const std::string ip = StrictReader::Index(p, i);
        if (r.ExpectObject((*arr)[i], ip)) each((*arr)[i], ip);
    }
}

template <typename F>
void WithObject(StrictReader& r, const Value& o, std::string_view path, std::string_view key, F read) {
    // `read` runs only when the member gives an object; otherwise the target keeps its default
    // values. It receives the joined path, so errors inside it name the full route to the field.
    if (const Value* v = r.Object(o, path, key)) read(*v, StrictReader::Join(path, key));
}

// `size` is the length of the list the caller has already filled, so this must come after the
// reading. It does nothing once there is an error, because a list whose reading failed would also
// look empty and be reported for the wrong reason.
void ReadNonEmpty(StrictReader& r, const Value&, std::string_view path, std::string_view key, std::size_t size) {
    if (r.ok() && size == 0) r.Fail(StrictReader::Join(path, key), "must not be empty");
}

// Shared by the player's record, the customers and the doctors, so the same limits hold for all
// three: an action time of 0 is accepted, a speed of 0 is not. The range checks look at the
// member, not at the JSON, so each has to follow the Read that fills it.
GameSettings::AvatarProperty ReadAvatar(StrictReader& r, const Value& o, std::string_view p) {
    GameSettings::AvatarProperty a;
    r.WarnUnknown(o, p, {"id", "desc", "actionTime", "moveSpeed"});
    r.Read(o, p, "id", a.id);
    r.Read(o, p, "desc", a.desc);
    r.Read(o, p, "actionTime", a.actionTime);
    r.AtLeast(p, "actionTime", a.actionTime, 0);
    r.Read(o, p, "moveSpeed", a.moveSpeed);
    r.Above(p, "moveSpeed", a.moveSpeed, 0);
    return a;
}

GameSettings::NPCProperty ReadNpcProperty(StrictReader& r, const Value& o, std::string_view p) {
    GameSettings::NPCProperty n;
    r.WarnUnknown(o, p, {"avatarPoolID", "avatarProperties", "figureIDs"});
    r.Read(o, p, "avatarPoolID", n.avatarPoolID);
    ForEachObject(r, o, p, "avatarProperties",
                  [&](const Value& e, const std::string& ep) { n.avatarProperties.push_back(ReadAvatar(r, e, ep)); });
    // With no records, the random pickers further down would have only their empty fallback to
    // hand out.
    ReadNonEmpty(r, o, p, "avatarProperties", n.avatarProperties.size());
    r.Read(o, p, "figureIDs", n.figureIDs);
    ReadNonEmpty(r, o, p, "figureIDs", n.figureIDs.size());
    return n;
}

GameSettings::ItemProperty ReadItem(StrictReader& r, const Value& o, std::string_view p) {
    GameSettings::ItemProperty it;
    r.WarnUnknown(o, p, {"id", "type", "activeTime", "effectType", "value", "title", "desc"});
    r.Read(o, p, "id", it.id);
    r.ReadEnum(o, p, "type", it.type, ItemTypeNames);
    r.Read(o, p, "activeTime", it.activeTime);
    // An item may have an active time of 0, but not a negative one; `value` below gets no range
    // check here and may take either sign.
    r.AtLeast(p, "activeTime", it.activeTime, 0);
    r.ReadEnum(o, p, "effectType", it.effectType, ItemEffectTypeNames);
    r.Read(o, p, "value", it.value);
    r.Read(o, p, "title", it.title);
    r.Read(o, p, "desc", it.desc);
    return it;
}

// Reads the `eventProperty` object inside the record at `path`. If it cannot be read, the returned
// event is empty, which means it completes nothing and waits for nothing. Whether the ids match is
// left to CheckEvents, since a rung may wait for an event of a room that comes later in the file.
GameSettings::LevelupEvent ReadEvent(StrictReader& r, const Value& o, std::string_view path) {
    GameSettings::LevelupEvent e;
    WithObject(r, o, path, "eventProperty", [&](const Value& v, const std::string& p) {
        r.WarnUnknown(v, p, {"eventID", "lockEventID"});
        r.Read(v, p, "eventID", e.eventID);
        r.Read(v, p, "lockEventID", e.lockEventID);
    });
    return e;
}

// Serves both the room's unlock and its doctor's unlock. A cost of 0 is accepted and makes the
// unlock free.
GameSettings::UnlockData ReadUnlock(StrictReader& r, const Value& o, std::string_view p) {
    GameSettings::UnlockData u;
    r.WarnUnknown(o, p, {"cost", "eventProperty"});
    r.Read(o, p, "cost", u.cost);
    r.AtLeast(p, "cost", u.cost, 0);
    u.eventProperty = ReadEvent(r, o, p);
    return u;
}

GameSettings::AvatarFigureProperty ReadFigure(StrictReader& r, const Value& o, std::string_view p) {
    GameSettings::AvatarFigureProperty f;
    r.WarnUnknown(o, p, {"id", "outfit", "hairStyle", "height", "width", "skin", "hair", "top", "bottom"});
    r.Read(o, p, "id", f.id);
    r.Read(o, p, "outfit", f.outfit);
    // The comparison is exact, so "Coat" is refused where "coat" passes. The r.ok() test keeps an
    // earlier failure from being followed by a second one about a value that may never have been
    // read.
    if (r.ok() && f.outfit != "casual" && f.outfit != "coat" && f.outfit != "scrubs")
        r.Fail(StrictReader::Join(p, "outfit"), "expected one of casual, coat, scrubs (found \"" + f.outfit + "\")");
    r.Read(o, p, "hairStyle", f.hairStyle);
    if (r.ok() && f.hairStyle != "short" && f.hairStyle != "long" && f.hairStyle != "bun" && f.hairStyle != "cap" &&
        f.hairStyle != "bald")
        r.Fail(StrictReader::Join(p, "hairStyle"),
               "expected one of short, long, bun, cap, bald (found \"" + f.hairStyle + "\")");
    r.Read(o, p, "height", f.height);
    r.Read(o, p, "width", f.width);
    // Written as "not both above 0" so that a NaN, for which every comparison is false, would fail
    // too. A height of 1.1 with a width of 0 fails here, and the error is filed under `height` for
    // either of them.
    if (r.ok() && !(f.height > 0 && f.width > 0)) r.Fail(StrictReader::Join(p, "height"), "height and width must be above 0");
    ReadVec3(r, o, p, "skin", f.skin);
    ReadVec3(r, o, p, "hair", f.hair);
    ReadVec3(r, o, p, "top", f.top);
    ReadVec3(r, o, p, "bottom", f.bottom);
    return f;
}

// Ids that name a record elsewhere in the file. Figures are checked when the file gives looks at
// all (without any, every figure's look is made up from its id); a doctor's record must exist,
// or the doctor would be hired with zeros for speed and action time.
void CheckReferences(StrictReader& r, const GameSettings& s) {
    // After an error the tables may be incomplete, and ids whose records were not reached would be
    // reported as missing.
    if (!r.ok()) return;
    // The set holds views into the ids of `s.avatarFigures`, which works because `s` is const here
    // and outlives the set.
    std::set<std::string_view> figures;
    for (const auto& f : s.avatarFigures) figures.insert(f.id);
    auto figure = [&](const std::string& path, const std::string& id) {
        // An empty id passes, as it names no figure. With figures "a" and "b" in the file, "c"
        // fails while "a" and "" pass; with no figures at all, every id passes.
        if (r.ok() && !figures.empty() && !id.empty() && !figures.count(id))
            r.Fail(path, "no figure \"" + id + "\" in avatarFigures");
    };
    figure("playerFigureID", s.playerFigureID);
    // Walks pointers to the two optionals, so the sets are not copied and the address tells which
    // path to put in the error text.
    for (const auto* set : {&s.m_CustomerProperty, &s.m_DoctorProperty}) {
        if (!*set) continue;
        const std::string p = set == &s.m_CustomerProperty ? "m_CustomerProperty.figureIDs" : "m_DoctorProperty.figureIDs";
        for (std::size_t i = 0; i < (*set)->figureIDs.size(); ++i) figure(StrictReader::Index(p, i), (*set)->figureIDs[i]);
    }
    for (std::size_t i = 0; i < s.roomDataProperties.size() && r.ok(); ++i) {
        const auto& npc = s.roomDataProperties[i].npcData;
        const std::string p = StrictReader::Index("roomDataProperties", i) + ".npcData";
        figure(p + ".figureID", npc.figureID);
        // An empty id asks for a random record, so there is nothing to look up. The player's own
        // id is accepted because GetAvatarProperty tests it before it looks at any other set.
        if (npc.propertyID.empty() || npc.propertyID == s.playerPropety.id) continue;
        // Without a doctor set `known` is false, so any id that gets this far is reported.
        const bool known = s.m_DoctorProperty &&
                           std::any_of(s.m_DoctorProperty->avatarProperties.begin(), s.m_DoctorProperty->avatarProperties.end(),
                                       [&](const auto& a) { return a.id == npc.propertyID; });
        if (!known) r.Fail(p + ".propertyID", "no doctor record \"" + npc.propertyID + "\" in m_DoctorProperty.avatarProperties");
    }
}

// A rung waits for its lock events; one that nothing completes would keep its pad hidden for good,
// a dead end no player could see. Every event waited for is completed by some rung (its eventID)
// or is the tutorial's.
void CheckEvents(StrictReader& r, const GameSettings& s) {
    if (!r.ok()) return;
    // Works in two passes: all completable events are gathered first, and only then are the locks
    // checked. A rung in row 0 may thus wait for an event that a doctor level in row 3 completes.
    std::set<std::string_view> completable{GameSettings::kTutorialEvent};
    for (const auto& row : s.roomDataProperties) {
        for (const auto* e : {&row.roomUnlockData.eventProperty, &row.npcUnlockData.eventProperty})
            if (!e->eventID.empty()) completable.insert(e->eventID);
        for (const auto& l : row.roomLevelupData)
            if (!l.eventProperty.eventID.empty()) completable.insert(l.eventProperty.eventID);
        for (const auto& l : row.npcLevelupData)
            if (!l.eventProperty.eventID.empty()) completable.insert(l.eventProperty.eventID);
    }
    auto check = [&](const GameSettings::LevelupEvent& e, const std::string& path) {
        // Empty entries name no event and are passed over. The index `j` goes into the path, so
        // the error points at the exact entry of the lock list.
        for (std::size_t j = 0; j < e.lockEventID.size() && r.ok(); ++j)
            if (!e.lockEventID[j].empty() && !completable.count(e.lockEventID[j]))
                r.Fail(StrictReader::Index(path + ".eventProperty.lockEventID", j),
                       "no rung completes the event \"" + e.lockEventID[j] + "\"");
    };
    for (std::size_t i = 0; i < s.roomDataProperties.size() && r.ok(); ++i) {
        const auto& row = s.roomDataProperties[i];
        const std::string p = StrictReader::Index("roomDataProperties", i);
        check(row.roomUnlockData.eventProperty, p + ".roomUnlockData");
        check(row.npcUnlockData.eventProperty, p + ".npcUnlockData");
        for (std::size_t l = 0; l < row.roomLevelupData.size(); ++l)
            check(row.roomLevelupData[l].eventProperty, StrictReader::Index(p + ".roomLevelupData", l));
        for (std::size_t l = 0; l < row.npcLevelupData.size(); ++l)
            check(row.npcLevelupData[l].eventProperty, StrictReader::Index(p + ".npcLevelupData", l));
    }
}

// Reads one room row. The lambdas capture `room` by reference and fill its nested parts directly,
// while the rows of the two level tables are built in a local first and then moved in.
GameSettings::RoomDataProperty ReadRoom(StrictReader& r, const Value& o, std::string_view p) {
    GameSettings::RoomDataProperty room;
    r.WarnUnknown(o, p,
                  {"roomType", "treatment", "playerActionTime", "registrationCost", "treatmentCost", "miniGame",
                   "npcData", "npcUnlockData", "npcLevelupData", "roomUnlockData", "roomLevelupData"});
    r.ReadEnum(o, p, "roomType", room.roomType, RoomTypeNames);
    r.Read(o, p, "treatment", room.treatment);
    // Has no range check, because 0 or less is a meaningful value here: it selects the player's
    // own action time.
    r.Read(o, p, "playerActionTime", room.playerActionTime);
    r.Read(o, p, "registrationCost", room.registrationCost);
    r.AtLeast(p, "registrationCost", room.registrationCost, 0);
    r.Read(o, p, "treatmentCost", room.treatmentCost);
    r.AtLeast(p, "treatmentCost", room.treatmentCost, 0);
    WithObject(r, o, p, "miniGame", [&](const Value& v, const std::string& mp) {
        r.WarnUnknown(v, mp, {"rate", "gameType", "actionTime"});
        r.Read(v, mp, "rate", room.miniGame.rate);
        // The rate is a chance, so both ends are allowed: 0 for never and 1 for every action.
        r.Within(mp, "rate", room.miniGame.rate, 0, 1);
        r.ReadEnum(v, mp, "gameType", room.miniGame.gameType, MiniGameTypeNames);
        r.Read(v, mp, "actionTime", room.miniGame.actionTime);
        r.AtLeast(mp, "actionTime", room.miniGame.actionTime, 0);
    });
    WithObject(r, o, p, "npcData", [&](const Value& v, const std::string& np) {
        r.WarnUnknown(v, np, {"poolID", "figureID", "propertyID"});
        r.Read(v, np, "poolID", room.npcData.poolID);
        r.Read(v, np, "figureID", room.npcData.figureID);
        r.Read(v, np, "propertyID", room.npcData.propertyID);
    });
    WithObject(r, o, p, "npcUnlockData",
               [&](const Value& v, const std::string& up) { room.npcUnlockData = ReadUnlock(r, v, up); });
    ForEachObject(r, o, p, "npcLevelupData", [&](const Value& v, const std::string& lp) {
        GameSettings::NPCLevelupData l;
        r.WarnUnknown(v, lp, {"cost", "eventProperty", "actionTime", "moveSpeed"});
        r.Read(v, lp, "cost", l.cost);
        r.AtLeast(lp, "cost", l.cost, 0);
        l.eventProperty = ReadEvent(r, v, lp);
        r.Read(v, lp, "actionTime", l.actionTime);
        r.AtLeast(lp, "actionTime", l.actionTime, 0);
        r.Read(v, lp, "moveSpeed", l.moveSpeed);
        r.Above(lp, "moveSpeed", l.moveSpeed, 0);
        // Rows must keep the file's order, because the position is the level: the third row is
        // level 2.
        room.npcLevelupData.push_back(std::move(l));
    });
    // Level 0 is the level an unlock reaches, so every table has at least that row.
    ReadNonEmpty(r, o, p, "npcLevelupData", room.npcLevelupData.size());
    WithObject(r, o, p, "roomUnlockData",
               [&](const Value& v, const std::string& up) { room.roomUnlockData = ReadUnlock(r, v, up); });
    ForEachObject(r, o, p, "roomLevelupData", [&](const Value& v, const std::string& lp) {
        GameSettings::RoomLevelupData l;
        r.WarnUnknown(v, lp, {"cost", "eventProperty", "exp", "cashGainTimes", "specialDatas"});
        r.Read(v, lp, "cost", l.cost);
        r.AtLeast(lp, "cost", l.cost, 0);
        l.eventProperty = ReadEvent(r, v, lp);
        r.Read(v, lp, "exp", l.exp);
        r.AtLeast(lp, "exp", l.exp, 0);
        // Taken without a lower bound, since a factor below 1 counts as 1.
        r.Read(v, lp, "cashGainTimes", l.cashGainTimes);
        // A level without `specialDatas` is an ordinary one; its list then stays empty.
        ForEachObject(
            r, v, lp, "specialDatas",
            [&](const Value& s, const std::string& sp) {
                GameSettings::RoomSpecialData d;
                r.WarnUnknown(s, sp, {"ads", "exp", "cashGainTimes"});
                r.Read(s, sp, "ads", d.ads);
                r.Read(s, sp, "exp", d.exp);
                r.AtLeast(sp, "exp", d.exp, 0);
                r.Read(s, sp, "cashGainTimes", d.cashGainTimes);
                l.specialDatas.push_back(d);
            },
            /*optional=*/true);
        room.roomLevelupData.push_back(std::move(l));
    });
    // As with the doctor's table, an empty list would leave an unlocked room without a row for
    // level 0.
    ReadNonEmpty(r, o, p, "roomLevelupData", room.roomLevelupData.size());
    return room;
}

}  // namespace

// Fills a local object and touches no shared state, so a failed parse cannot disturb the settings
// in use. `error` may be null, and it is written only on failure.
std::optional<GameSettings> GameSettings::Parse(std::string_view text, std::string_view fileName, std::string* error) {
    StrictReader r{std::string(fileName)};
    GameSettings s;
    const auto doc = json::ParseAsset(text, r);
    if (doc) {
        const Value& o = *doc;
        // These are the same members that are read below; the two have to be kept in step when a
        // field is added.
        r.WarnUnknown(o, "",
                      {"playerCameraDistance", "playerCameraAngle", "playerCameraActiveTime", "avatarRotateSpeed",
                       "playerSightDistance", "playerFigureID", "playerPropety", "m_CustomerProperty",
                       "m_DoctorProperty", "m_ItemProperties", "moneyStackMaxLayerNum", "moneyStackPerCashNum",
                       "moneyBoxValueScale", "moneyBoxHideTime", "moneyBoxMinValue", "useSave",
                       "gateWayLineSpawnCustomerTime", "levelExps", "roomDataProperties", "restroomData",
                       "avatarFigures"});
        ReadVec3(r, o, "", "playerCameraDistance", s.playerCameraDistance);
        ReadVec3(r, o, "", "playerCameraAngle", s.playerCameraAngle);
        r.Read(o, "", "playerCameraActiveTime", s.playerCameraActiveTime);
        r.AtLeast("", "playerCameraActiveTime", s.playerCameraActiveTime, 0);
        r.Read(o, "", "avatarRotateSpeed", s.avatarRotateSpeed);
        r.Above("", "avatarRotateSpeed", s.avatarRotateSpeed, 0);
        r.Read(o, "", "playerSightDistance", s.playerSightDistance);
        r.AtLeast("", "playerSightDistance", s.playerSightDistance, 0);
        r.Read(o, "", "playerFigureID", s.playerFigureID);
        WithObject(r, o, "", "playerPropety",
                   [&](const Value& v, const std::string& p) { s.playerPropety = ReadAvatar(r, v, p); });
        // Assigning the result is what gives the optional its value. The lookups test for an empty
        // set all the same, because default settings have neither set.
        WithObject(r, o, "", "m_CustomerProperty",
                   [&](const Value& v, const std::string& p) { s.m_CustomerProperty = ReadNpcProperty(r, v, p); });
        WithObject(r, o, "", "m_DoctorProperty",
                   [&](const Value& v, const std::string& p) { s.m_DoctorProperty = ReadNpcProperty(r, v, p); });
        ForEachObject(r, o, "", "m_ItemProperties",
                      [&](const Value& v, const std::string& p) { s.m_ItemProperties.push_back(ReadItem(r, v, p)); });
        r.Read(o, "", "moneyStackMaxLayerNum", s.moneyStackMaxLayerNum);
        r.Above("", "moneyStackMaxLayerNum", s.moneyStackMaxLayerNum, 0);
        r.Read(o, "", "moneyStackPerCashNum", s.moneyStackPerCashNum);
        // Bills are counted by dividing by this.
        r.Above("", "moneyStackPerCashNum", s.moneyStackPerCashNum, 0);
        r.Read(o, "", "moneyBoxValueScale", s.moneyBoxValueScale);
        r.AtLeast("", "moneyBoxValueScale", s.moneyBoxValueScale, 0);
        r.Read(o, "", "moneyBoxHideTime", s.moneyBoxHideTime);
        r.AtLeast("", "moneyBoxHideTime", s.moneyBoxHideTime, 0);
        r.Read(o, "", "moneyBoxMinValue", s.moneyBoxMinValue);
        r.AtLeast("", "moneyBoxMinValue", s.moneyBoxMinValue, 0);
        r.Read(o, "", "useSave", s.useSave);
        r.Read(o, "", "gateWayLineSpawnCustomerTime", s.gateWayLineSpawnCustomerTime);
        // A customer every 0 s would fill the hall in one frame.
        r.Above("", "gateWayLineSpawnCustomerTime", s.gateWayLineSpawnCustomerTime, 0);
        r.Read(o, "", "levelExps", s.levelExps);
        ReadNonEmpty(r, o, "", "levelExps", s.levelExps.size());
        // Each threshold is checked by itself, with its index in the path, so the error names the
        // offending entry.
        for (std::size_t i = 0; i < s.levelExps.size(); ++i)
            r.AtLeast("", StrictReader::Index("levelExps", i), s.levelExps[i], 0);
        ForEachObject(r, o, "", "roomDataProperties", [&](const Value& v, const std::string& p) {
            s.roomDataProperties.push_back(ReadRoom(r, v, p));
        });
        r.NotEmpty("", "roomDataProperties", s.roomDataProperties.size());
        WithObject(r, o, "", "restroomData", [&](const Value& v, const std::string& p) {
            r.WarnUnknown(v, p,
                          {"inRoomRate", "bucketHeight", "carryNum", "playerActionTime", "customerActionTime",
                           "bucketUseTimes"});
            auto& rest = s.restroomData;
            r.Read(v, p, "inRoomRate", rest.inRoomRate);
            r.Within(p, "inRoomRate", rest.inRoomRate, 0, 1);
            r.Read(v, p, "bucketHeight", rest.bucketHeight);
            r.AtLeast(p, "bucketHeight", rest.bucketHeight, 0);
            r.Read(v, p, "carryNum", rest.carryNum);
            // As a whole number above 0 this is at least 1, and so is `bucketUseTimes` below; the
            // action times between them may be 0.
            r.Above(p, "carryNum", rest.carryNum, 0);
            r.Read(v, p, "playerActionTime", rest.playerActionTime);
            r.AtLeast(p, "playerActionTime", rest.playerActionTime, 0);
            r.Read(v, p, "customerActionTime", rest.customerActionTime);
            r.AtLeast(p, "customerActionTime", rest.customerActionTime, 0);
            r.Read(v, p, "bucketUseTimes", rest.bucketUseTimes);
            r.Above(p, "bucketUseTimes", rest.bucketUseTimes, 0);
        });
        ForEachObject(
            r, o, "", "avatarFigures",
            [&](const Value& v, const std::string& p) { s.avatarFigures.push_back(ReadFigure(r, v, p)); },
            /*optional=*/true);
        // The cross-checks need every table, so they come last: `playerFigureID` is read near the
        // top, but the figures it refers to are read just above.
        CheckReferences(r, s);
        CheckEvents(r, s);
    }
    // The only exit for failures. The steps above record their errors in `r` instead of returning,
    // so this test has to come before `s` is used for anything else.
    if (!r.ok()) {
        if (error) *error = r.error();
        return std::nullopt;
    }
    std::set<RoomType> seen;
    // A repeated room type is only a warning, because GetRoomDataProperty stops at the first match
    // and the game still works. For rows of types A, B, A the insert fails at index 2, and that
    // row is the one named.
    for (std::size_t i = 0; i < s.roomDataProperties.size(); ++i)
        if (!seen.insert(s.roomDataProperties[i].roomType).second)
            Log::Warning(std::string(fileName) + ": roomDataProperties[" + std::to_string(i) + "]: a second row for " +
                         std::string(RoomTypeName(s.roomDataProperties[i].roomType)) + ", which is never read");
    return s;
}

// The GameSettings object stays at the same address across a reload, so references from
// GetInstance remain usable. Its tables are replaced, so pointers to rows, such as those from
// GetRoomDataProperty, must not be kept across this call.
bool GameSettings::Load(std::string* error) {
    auto& h = Instance();
    h.attempted = true;
    // Resets before reading, so a failed reload leaves defaults instead of the values of the
    // previous load.
    h.settings = GameSettings();
    std::string err;
    const std::string file = engine::Resources::FilePath(kResource).string();
    std::optional<GameSettings> loaded;
    // Either step may fail, and both write their reason to `err`, so the single log call below
    // covers an unreadable file as well as a bad field.
    if (auto text = engine::Resources::LoadText(kResource, &err)) loaded = Parse(*text, file, &err);
    if (!loaded) {
        Log::Error(err);
        if (error) *error = err;
        return false;
    }
    h.settings = std::move(*loaded);
    return true;
}

const GameSettings& GameSettings::GetInstance() {
    auto& h = Instance();
    // The result can be ignored: Load has already logged a failure and left defaults in the
    // holder.
    if (!h.attempted) Load(nullptr);
    return h.settings;
}

void GameSettings::SetInstanceForTests(GameSettings settings) {
    auto& h = Instance();
    // Marks the load as done, or the next GetInstance would read the file over the settings given
    // here.
    h.attempted = true;
    h.settings = std::move(settings);
}

void GameSettings::ResetForTests() {
    auto& h = Instance();
    // Clearing the flag is what makes the next GetInstance load the file; the settings are reset
    // as well so that nothing of a test's values remains.
    h.attempted = false;
    h.settings = GameSettings();
}

// --- lookups ---

GameSettings::AvatarProperty GameSettings::GetAvatarProperty(std::string_view id, AvatarType avatarType) const {
    // The player's id is tested first and wins whatever type is asked for, even if another set has
    // a record with the same id. The record is returned by value, so the caller's copy is not
    // affected by a later reload.
    if (id == playerPropety.id) return playerPropety;
    if (const NPCProperty* set = GetNPCProperty(avatarType))
        for (const auto& p : set->avatarProperties)
            if (p.id == id) return p;
    Log::Error("Avatar" + std::string(id) + "，并没有录入数据！！");
    return AvatarProperty{};
}

// The pointer leads into these settings and is valid only as long as their set is not replaced.
// The switch has no default case, so a compiler can warn when a new avatar type is not handled.
const GameSettings::NPCProperty* GameSettings::GetNPCProperty(AvatarType avatarType) const {
    switch (avatarType) {
        case AvatarType::doctor: return m_DoctorProperty ? &*m_DoctorProperty : nullptr;
        case AvatarType::customer: return m_CustomerProperty ? &*m_CustomerProperty : nullptr;
        case AvatarType::player: break;
    }
    return nullptr;
}

const GameSettings::AvatarProperty& GameSettings::GetRandomAvatarProperty(AvatarType avatarType) const {
    // The result is a reference, so the "none" record needs static storage; a local one would be
    // gone when the caller reads it.
    static const AvatarProperty kNone{};
    const NPCProperty* set = GetNPCProperty(avatarType);
    if (!set || set->avatarProperties.empty()) return kNone;
    const int n = static_cast<int>(set->avatarProperties.size());
    // The draw is used as an index directly, so `n` has to be an exclusive bound: with 3 records
    // the results are 0, 1 and 2.
    return set->avatarProperties[static_cast<std::size_t>(engine::Random::Range(0, n))];
}

std::string GameSettings::GetRandomAvatarFigureID(AvatarType avatarType) const {
    const NPCProperty* set = GetNPCProperty(avatarType);
    // An empty string stands for "no figure" and is not logged, so the caller has to test for it.
    if (!set || set->figureIDs.empty()) return std::string();
    const int n = static_cast<int>(set->figureIDs.size());
    return set->figureIDs[static_cast<std::size_t>(engine::Random::Range(0, n))];
}

GameSettings::ItemProperty GameSettings::GetItemProperty(std::string_view id) const {
    for (const auto& item : m_ItemProperties)
        if (item.id == id) return item;
    Log::Error("物品" + std::string(id) + "，并没有录入数据！！");
    // Callers can recognise this record by its empty id. Its type and effect hold ordinary default
    // values, so they do not show that the lookup failed.
    return ItemProperty{};
}

const GameSettings::AvatarFigureProperty* GameSettings::GetAvatarFigureProperty(std::string_view id) const {
    for (const auto& f : avatarFigures)
        if (f.id == id) return &f;
    // Not logged, unlike a missing item or avatar record: a figure without an entry is a normal
    // case, and its look is made up from the id.
    return nullptr;
}

// Returns a pointer into the table instead of a copy, as a row carries whole level lists. Callers
// must handle nullptr, which is also the answer for every type after a failed load.
const GameSettings::RoomDataProperty* GameSettings::GetRoomDataProperty(RoomType roomType) const {
    for (const auto& room : roomDataProperties)
        if (room.roomType == roomType) return &room;
    return nullptr;
}
