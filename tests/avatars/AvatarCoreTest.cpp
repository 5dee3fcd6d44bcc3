/*
 * Tests how an avatar sums its stats, buffs and bag, stores them as a JSON record, turns while it
 * walks, and drives its figure and trigger contacts. The fixture installs small hand-built
 * settings before it makes avatar 7, because the avatar's property is looked up there by id.
 * Setters on the avatar and its parts write the record themselves, so tests read the save store
 * right after a change, or clear it first to see whether a later step writes. Settings, save store
 * and prefabs are shared global state, so the teardown resets them between tests.
 */
#include "avatars/Avatar.h"

#include <cmath>
#include <string>
#include <vector>

#include "EngineFixture.h"
#include "avatars/AvatarFigureBuilder.h"
#include "avatars/AvatarRotateStep.h"
#include "data/GameSettings.h"
#include "data/SaveManager.h"
#include "avatars/ITriggerAble.h"
#include "platform/Animator.h"
#include "platform/GameObject.h"
#include "platform/Json.h"
#include "platform/ObjectPool.h"
#include "platform/PlayerPrefs.h"
#include "platform/Prefab.h"
#include "platform/Transform.h"

namespace json = engine::json;
using engine::GameObject;

namespace {

ItemProperty Item(const char* id, ItemType type, ItemEffectType effect, float value, float time) {
    ItemProperty p;
    p.id = id;
    p.type = type;
    p.effectType = effect;
    p.value = value;
    p.activeTime = time;
    return p;
}

// Expected numbers in the tests trace back to these values: "walker" has an action time of 1.5 and
// a move speed of 3, and "shoes" add 2 to the move speed for 30 seconds. Changing one here shifts
// the sums below. Tests that need other items, or saving turned off, install a changed copy.
GameSettings Settings(bool useSave = true) {
    GameSettings s;
    s.useSave = useSave;
    s.avatarRotateSpeed = 10;
    s.playerPropety = {"player", "", 2.0f, 5.0f};
    NPCProperty customers;
    customers.avatarPoolID = "Avatar";
    customers.avatarProperties = {{"walker", "", 1.5f, 3.0f}};
    customers.figureIDs = {"customer_a"};
    s.m_CustomerProperty = customers;
    s.m_ItemProperties = {Item("shoes", ItemType::sustain, ItemEffectType::moveSpeed, 2.0f, 30.0f),
                          Item("coin", ItemType::permanent, ItemEffectType::cash, 2.5f, 0.0f),
                          Item("snack", ItemType::consume, ItemEffectType::exp, 1.0f, 0.0f)};
    return s;
}

class AvatarCoreTest : public testing_support::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        engine::PlayerPrefs::DeleteAll();
        SaveManager::ResetForTests();
        // The settings have to be in place before Make runs, since it looks up "walker" through
        // the shared instance.
        GameSettings::SetInstanceForTests(Settings());
        avatar = Make();
    }
    void TearDown() override {
        GameSettings::ResetForTests();
        SaveManager::ResetForTests();
        engine::PlayerPrefs::DeleteAll();
        engine::Prefabs::Clear();
        EngineTest::TearDown();
    }

    // The id, type and property are set before Init, so that Init works on a complete customer.
    // figureID is left empty here; the figure test sets it and calls Init a second time.
    static Avatar* Make(int id = 7) {
        auto* a = GameObject::Create("Avatar")->AddComponent<Avatar>();
        a->avatarID = id;
        a->avatarType = AvatarType::customer;
        a->property = GameSettings::GetInstance().GetAvatarProperty("walker", AvatarType::customer);
        a->Init();
        return a;
    }
    // The item's record is copied out of the current settings, so a test can alter the value, type
    // or time of its copy and leave the settings as they are.
    static ItemData Data(const char* id, int num = 1) {
        ItemData d;
        d.property = GameSettings::GetInstance().GetItemProperty(id);
        d.num = num;
        return d;
    }
    // An empty result means that no record is stored under the id, which the tests use to show
    // that nothing was written.
    static std::optional<std::string> Stored(int id = 7) { return SaveManager::Load(Avatar::SaveKey(id)); }

    Avatar* avatar = nullptr;
};

TEST_F(AvatarCoreTest, CashAndExpAddTheirBuffsRoundedHalfToEven) {
    avatar->set_cash(10);
    avatar->set_exp(10);
    struct Case { float buff; int cash; };
    // The buff is rounded to a whole number, with ties going to the even neighbour, before it
    // joins the stored 10: 2.5 becomes 2 and gives 12, 3.5 becomes 4 and gives 14, -2.5 becomes -2
    // and gives 8. Rounding halves away from zero would give 13 and 7 for the first and third
    // case.
    for (const Case c : {Case{2.5f, 12}, Case{3.5f, 14}, Case{-2.5f, 8}, Case{1.4f, 11}, Case{0.0f, 10}}) {
        GameSettings s = Settings();
        s.m_ItemProperties = {Item("coin", ItemType::permanent, ItemEffectType::cash, c.buff, 0.0f),
                              Item("star", ItemType::permanent, ItemEffectType::exp, c.buff, 0.0f)};
        GameSettings::SetInstanceForTests(s);
        // The expected totals hold only if the buff of the previous case no longer counts, so the
        // manager is set up again for each one.
        avatar->buff.Init(avatar);
        avatar->buff.AddBuff(Data("coin"));
        avatar->buff.AddBuff(Data("star"));
        EXPECT_EQ(avatar->cash(), c.cash) << c.buff;
        EXPECT_EQ(avatar->exp(), c.cash) << c.buff;
    }
    // Writing back what was read stores the bonus too.
    avatar->set_cash(avatar->cash());
    EXPECT_EQ(avatar->currentProperty.cash(), 10);
}

TEST_F(AvatarCoreTest, SpeedsAddSettingsStoredBonusAndBuffs) {
    EXPECT_FLOAT_EQ(avatar->moveSpeed(), 3.0f);
    avatar->set_moveSpeed(0.5f);
    avatar->set_actionTime(-0.25f);
    avatar->buff.AddBuff(Data("shoes"));
    // 3.0 from the settings, 0.5 stored on the avatar and 2.0 from the shoes make 5.5. The action
    // time has no buff: 1.5 - 0.25 = 1.25. The setters take the stored bonus alone, not the total,
    // which is why currentProperty still holds 0.5 at the end.
    EXPECT_FLOAT_EQ(avatar->moveSpeed(), 5.5f);
    EXPECT_FLOAT_EQ(avatar->actionTime(), 1.25f);
    EXPECT_FLOAT_EQ(avatar->currentProperty.moveSpeed(), 0.5f);
}

TEST_F(AvatarCoreTest, BuffsRenewInsteadOfStackingAndIgnoreConsumablesAndEmptyCounts) {
    AvatarBuffManager& b = avatar->buff;
    // Neither call may leave a buff: the snack is a consumable, and the shoes come with a count of
    // 0.
    b.AddBuff(Data("snack"));
    b.AddBuff(Data("shoes", 0));
    EXPECT_TRUE(b.m_Buffs().empty());

    b.AddBuff(Data("shoes"));
    // 20 of the 30 seconds pass, leaving 10. Adding the shoes again must bring the time back to 30
    // and take over the new value, not add a second entry or extend the 10 to 40.
    b.Update(20.0f);
    ItemData faster = Data("shoes");
    faster.property.value = 3.0f;
    b.AddBuff(faster);
    ASSERT_EQ(b.m_Buffs().size(), 1u);
    EXPECT_FLOAT_EQ(b.m_Buffs()[0].value, 3.0f);
    EXPECT_FLOAT_EQ(b.m_Buffs()[0].activeLeftTime, 30.0f);

    // Another item type on the same effect is a buff of its own, and sums.
    ItemData forever = faster;
    forever.property.type = ItemType::permanent;
    forever.property.value = 1.0f;
    b.AddBuff(forever);
    EXPECT_EQ(b.m_Buffs().size(), 2u);
    // A buff is identified by item type and effect together, so the sustained 3.0 and the
    // permanent 1.0 sit side by side and sum to 4.0. An effect without buffs yields 0.
    EXPECT_FLOAT_EQ(b.GetBuffEffectValue(ItemEffectType::moveSpeed), 4.0f);
    EXPECT_FLOAT_EQ(b.GetBuffEffectValue(ItemEffectType::cash), 0.0f);
}

TEST_F(AvatarCoreTest, TimedBuffsRunOutAndSaveWhilePermanentOnesStayUntouched) {
    ItemData timed = Data("shoes");
    timed.property.activeTime = 0.1f;
    avatar->buff.AddBuff(timed);
    avatar->buff.AddBuff(Data("coin"));
    // Adding the buffs may already have stored a record. Removing it makes the check below tell
    // whether Update itself wrote one.
    SaveManager::Remove(Avatar::SaveKey(7));

    // The step equals the whole active time, so the timed buff reaches its end exactly and has to
    // go in this same update. The permanent one also has a left time of 0, but must not be taken
    // for one that ran out.
    avatar->buff.Update(0.1f);
    ASSERT_EQ(avatar->buff.m_Buffs().size(), 1u);
    EXPECT_EQ(avatar->buff.m_Buffs()[0].type, ItemType::permanent);
    EXPECT_FLOAT_EQ(avatar->buff.m_Buffs()[0].activeLeftTime, 0.0f);
    EXPECT_TRUE(Stored().has_value());  // a timed buff ran this frame

    SaveManager::Remove(Avatar::SaveKey(7));
    avatar->buff.Update(5.0f);
    EXPECT_FALSE(Stored().has_value());  // only a permanent buff left: nothing to save
}

// The record is written as text (a character saves on every collection); it must be the very
// text its document prints, so that the readers and older builds take it.
TEST_F(AvatarCoreTest, TheStoredRecordIsTheTextItsDocumentPrints) {
    struct Case {
        int id;
        const char* name;
        const char* records;  // bag, buff and currentProperty members, as a record holds them
    };
    const Case cases[] = {
        {7, "", R"({"bag":[],"buff":[],"currentProperty":{}})"},
        {12, "Ann \"Doc\" \\ 牙医\n",
         R"({"bag":[{"id":"shoes","num":2},{"id":"x\"y","num":-3}],)"
         R"("buff":[{"effectType":1,"type":1,"activeLeftTime":29.9,"value":0.1},{"effectType":3,"type":2,"activeLeftTime":0,"value":-1e20}],)"
         R"("currentProperty":{"cash":2147483647,"exp":-2147483648,"star":5,"moveSpeed":0.5,"actionSpeed":-1.25e-7}})"},
        {-2147483647 - 1, "z", R"({"currentProperty":{"moveSpeed":3.4028235e38,"actionSpeed":1.0}})"},
    };
    for (const Case& c : cases) {
        auto record = json::Parse(c.records);
        ASSERT_TRUE(record) << c.records;
        avatar->avatarID = c.id;
        avatar->avatarName = c.name;
        avatar->Load(&*record);
        avatar->Save();
        // Three texts must agree: the stored one, the dump of the JSON document, and what
        // WriteRecord puts into an empty string. A change to the members or number format of
        // either writer has to be made in the other too.
        EXPECT_EQ(Stored(c.id), json::Dump(avatar->ToJson())) << c.records;
        std::string text;
        avatar->WriteRecord(text);
        EXPECT_EQ(text, Stored(c.id));
    }
    // A number that is not finite is stored as 0, as the document stores it.
    avatar->currentProperty.set_moveSpeed(std::nanf(""));
    EXPECT_EQ(Stored(avatar->avatarID), json::Dump(avatar->ToJson()));
    EXPECT_NE(Stored(avatar->avatarID)->find("\"moveSpeed\":0.0"), std::string::npos);
}

TEST_F(AvatarCoreTest, BagCountsItemsAndReportsUse) {
    AvatarBagManager& bag = avatar->bag;
    std::vector<int> used;
    bag.onUseItem = [&](const ItemData& i) { used.push_back(i.num); };

    // Taking 3 from an item that is not in the bag creates its entry with the count held at 0, not
    // -3.
    bag.ChangeItemInBag("shoes", -3);
    ASSERT_NE(bag.Find("shoes"), nullptr);
    EXPECT_EQ(bag.Find("shoes")->num, 0);
    SaveManager::Remove(Avatar::SaveKey(7));
    bag.ChangeItemInBag("shoes", 0);
    EXPECT_FALSE(Stored().has_value());  // same count: no save

    bag.ChangeItemInBag("shoes", 2);
    bag.ChangeItemInBag("coin", 1);
    // The callback gets the count left after the use: shoes go from 2 to 1, coin from 1 to 0.
    // Using the last coin removes its entry, whereas the change above kept the shoes at 0.
    bag.UseItem("shoes");
    EXPECT_EQ(bag.Find("shoes")->num, 1);
    bag.UseItem("coin");
    EXPECT_EQ(bag.Find("coin"), nullptr);
    EXPECT_EQ(used, (std::vector<int>{1, 0}));
    bag.UseItem("coin");  // gone: nothing
    EXPECT_EQ(used.size(), 2u);
}

TEST_F(AvatarCoreTest, RecordRoundTripsThroughTheSaveStore) {
    avatar->avatarName = "Ana";
    // The name and pool id are plain fields and do not save on assignment. They reach the store
    // with the next setter or bag change, since each write covers the whole record.
    avatar->poolID = "Customer";
    avatar->bag.ChangeItemInBag("shoes", 2);
    avatar->bag.ChangeItemInBag("coin", 1);
    avatar->buff.AddBuff(Data("shoes"));
    avatar->buff.Update(0.1f);
    avatar->set_cash(120);
    avatar->set_exp(33);
    avatar->currentProperty.set_star(2);
    avatar->set_moveSpeed(0.1f);
    avatar->set_actionTime(0.5f);

    const std::string text = Stored().value_or("");
    // The member order is part of the expected text. Floats appear in short form, such as 0.1 and
    // 29.9, the latter being 30 seconds less the 0.1 update.
    EXPECT_EQ(text,
              R"({"avatarID":7,"avatarName":"Ana","poolID":"Customer","figureID":"","avatarType":0,)"
              R"("propertyID":"walker","bag":[{"id":"shoes","num":2},{"id":"coin","num":1}],)"
              R"("buff":[{"effectType":0,"type":0,"activeLeftTime":29.9,"value":2.0}],)"
              R"("currentProperty":{"cash":120,"exp":33,"star":2,"moveSpeed":0.1,"actionSpeed":0.5}})");

    Avatar* copy = GameObject::Create("Copy")->AddComponent<Avatar>();
    const auto record = json::ParseObject(text, "test");
    copy->Load(&*record);
    EXPECT_EQ(json::Dump(copy->ToJson()), text);
    EXPECT_FLOAT_EQ(copy->property.moveSpeed, 3.0f);  // looked up again from its id
    EXPECT_EQ(copy->cash(), 120);
}

TEST_F(AvatarCoreTest, DamagedRecordsLoadWhatCanBeReadAndNeverThrow) {
    avatar->avatarName = "Before";
    avatar->set_cash(5);
    avatar->bag.ChangeItemInBag("coin", 4);
    const std::string before = json::Dump(avatar->ToJson());

    // Not an object at all: nothing changes.
    avatar->Load(nullptr);
    for (const char* text : {"[1,2]", "\"text\"", "12"}) {
        auto v = json::Parse(text);
        avatar->Load(&*v);
        EXPECT_EQ(json::Dump(avatar->ToJson()), before) << text;
    }

    // Wrong types count as missing; bad entries are skipped; the rest is read.
    auto bad = json::Parse(
        R"({"avatarID":"seven","avatarName":3,"avatarType":9,"propertyID":"nobody","bag":"full",)"
        R"("buff":[{"effectType":8,"type":0,"activeLeftTime":1,"value":1},5,)"
        R"({"effectType":1,"type":2,"activeLeftTime":"x","value":1.5}],)"
        R"("currentProperty":{"cash":"lots","exp":7,"moveSpeed":null}})");
    ASSERT_TRUE(bad);
    EXPECT_NO_THROW(avatar->Load(&*bad));
    EXPECT_EQ(avatar->avatarID, 7);
    EXPECT_EQ(avatar->avatarName, "Before");
    EXPECT_EQ(avatar->avatarType, AvatarType::customer);
    EXPECT_EQ(avatar->property.id, "");  // unknown record: empty, and logged
    EXPECT_TRUE(engine::Log::Contains("nobody", engine::LogLevel::error));
    EXPECT_EQ(avatar->bag.Find("coin")->num, 4);
    ASSERT_EQ(avatar->buff.m_Buffs().size(), 1u);
    EXPECT_FLOAT_EQ(avatar->buff.m_Buffs()[0].activeLeftTime, 0.0f);
    EXPECT_EQ(avatar->cash(), 5 + 2);  // cash kept, plus the 1.5 buff rounded to 2
    EXPECT_EQ(avatar->currentProperty.exp(), 7);

    // An item the settings no longer know keeps its id, so the next save does not drop it.
    auto unknown = json::Parse(R"({"bag":[{"id":"old_item","num":3}]})");
    avatar->Load(&*unknown);
    ASSERT_NE(avatar->bag.Find("old_item"), nullptr);
    EXPECT_EQ(avatar->bag.Find("old_item")->num, 3);
}

TEST_F(AvatarCoreTest, SaveSwitchOffWritesNothingButDeleteStillForgets) {
    avatar->set_cash(1);
    ASSERT_TRUE(Stored().has_value());
    // The record with cash 1 is written before saving is turned off. That lets the test show both
    // that cash 2 never reaches the store and that Delete still removes what was there.
    GameSettings::SetInstanceForTests(Settings(/*useSave=*/false));
    avatar->set_cash(2);
    EXPECT_NE(Stored()->find("\"cash\":1"), std::string::npos);
    avatar->Delete();
    EXPECT_FALSE(Stored().has_value());
}

// An avatar that walks a fixed step every frame while in `move`, and is pushed otherwise.
struct Walker : Avatar {
    glm::vec3 step{0.0f};
    void OnUpdate(float) override { transform()->Translate(step); }
};

TEST_F(AvatarCoreTest, TurnsOnlyWhileMovingButAlwaysFollowsItsPosition) {
    auto* w = GameObject::Create("Walker")->AddComponent<Walker>();
    w->Init();
    w->step = {1.0f, 0.0f, 0.0f};
    w->DoUpdate(0.05f);  // idle: pushed east without turning
    EXPECT_NEAR(engine::Angle(w->transform()->rotation(), glm::quat(1, 0, 0, 0)), 0.0f, 1e-3f);
    // The position has to be tracked while idle as well. Otherwise the first moving frame would
    // measure from the origin to (1, 0, -1) and turn halfway to that diagonal, 67.5 degrees
    // instead of 90.
    EXPECT_EQ(w->lastPosition(), glm::vec3(1, 0, 0));

    w->actionState = AvatarActionState::move;
    w->step = {0.0f, 0.0f, -1.0f};  // now it walks south
    // The share of the turn is 0.05 * 10 = 0.5, so half of the 180 degrees is covered. Each later
    // frame halves what remains, and 30 more leave far less than the tolerance.
    w->DoUpdate(0.05f);              // half way there in the first frame
    EXPECT_NEAR(engine::Angle(w->transform()->rotation(), glm::quat(1, 0, 0, 0)), 90.0f, 1e-2f);
    for (int i = 0; i < 30; ++i) w->DoUpdate(0.05f);
    const glm::vec3 facing = w->transform()->forward();
    EXPECT_NEAR(facing.z, -1.0f, 1e-4f);

    // A step straight up gives no way to face: the facing stays.
    w->step = {0.0f, 1.0f, 0.0f};
    w->DoUpdate(0.05f);
    EXPECT_NEAR(w->transform()->forward().z, -1.0f, 1e-4f);
}

TEST(AvatarRotateStepTest, SlerpsByTimeTimesSpeedClampedToOne) {
    const glm::quat from(1, 0, 0, 0);
    const glm::quat to = engine::QuatFromEuler({0, 90, 0});
    struct Case { float dt, speed, degrees; };
    // The share is time times speed, held between 0 and 1, of a 90 degree turn: 0.01 * 10 gives
    // 0.1 and 9 degrees, 0.2 * 10 gives 2, cut to 1 and the full 90. Negative time must not turn
    // backwards.
    for (const Case c : {Case{0.05f, 10, 45}, Case{0.01f, 10, 9}, Case{0.2f, 10, 90}, Case{0.0f, 10, 0},
                         Case{-1.0f, 10, 0}}) {
        glm::quat out;
        AvatarRotateStep::DO(from, to, c.dt, c.speed, out);
        EXPECT_NEAR(engine::Angle(from, out), c.degrees, 1e-2f) << c.dt;
    }
}

TEST_F(AvatarCoreTest, InitSpawnsTheFigureWhoseAnimatorFollowsTheFigureOperations) {
    engine::ObjectPool* pool = engine::ObjectPools::Create("Avatar");
    AvatarFigureBuilder::RegisterTemplates();
    engine::PoolTemplateSettings t;
    t.prefab = engine::Prefabs::Find("customer_a");
    // With nothing preloaded, the single free instance counted at the end can only be the figure
    // that Remove handed back.
    t.preloadAmount = 0;
    ASSERT_TRUE(pool->AddTemplate(t));

    avatar->figureID = "customer_a";
    avatar->Init();
    AvatarFigure* f = avatar->figure.get();
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->transform()->parent(), avatar->transform());
    EXPECT_FLOAT_EQ(f->transform()->localScale().x, AvatarFigure::kScale);
    ASSERT_NE(f->animator, nullptr);

    using Op = void (Avatar::*)();
    struct Case { Op op; const char* state; };
    // Idle comes last on purpose: the flicker check below starts from that state.
    const Case cases[] = {{&Avatar::FigureMove, "walk"},     {&Avatar::FigureWork, "work"},
                          {&Avatar::FigureCarry, "carry"},   {&Avatar::FigureCarryIdle, "carryIdle"},
                          {&Avatar::FigureDrink, "drink"},   {&Avatar::FigureLaydown, "laydown"},
                          {&Avatar::FigureIdle, "idle"}};
    for (const Case& c : cases) {
        (avatar->*c.op)();
        // An operation only records the wish; DoUpdate passes it to the animator, and the animator
        // changes state when the frame runs.
        avatar->DoUpdate(0.0f);
        Frames(1);
        EXPECT_EQ(f->animator->currentStateName(), c.state);
    }
    // Asked for and taken back before the animator ran: no flicker into it.
    const auto changes = f->animator->stateChanges();
    avatar->FigureMove();
    avatar->DoUpdate(0.0f);
    avatar->FigureIdle();
    avatar->DoUpdate(0.0f);
    Frames(2);
    EXPECT_EQ(f->animator->stateChanges(), changes);

    // Laying down is visible: the body lies along the floor.
    avatar->FigureLaydown();
    avatar->DoUpdate(0.0f);
    Frames(1);
    engine::Animator::PoseForPicture();  // as the window does before it draws
    engine::Transform* body = f->transform()->Find("Body");
    ASSERT_NE(body, nullptr);
    // The body's own up axis, turned into world space, must have no height left in it.
    EXPECT_NEAR(std::abs((body->rotation() * glm::vec3(0, 1, 0)).y), 0.0f, 1e-4f);

    avatar->Remove();
    EXPECT_FALSE(avatar->figure);
    EXPECT_EQ(pool->CountFree(t.prefab), 1);
}

// A pad that counts who steps on and off it.
struct Pad : engine::Behaviour, ITriggerAble {
    std::vector<std::pair<bool, Avatar*>> calls;
    GameObject* sceneObject() const override { return gameObject(); }
    void EnterByAvatar(Avatar* a) override { calls.emplace_back(true, a); }
    void ExitByAvatar(Avatar* a) override { calls.emplace_back(false, a); }
};

TEST_F(AvatarCoreTest, TriggerContactsReachTheTouchedThingOrItsNearestParent) {
    auto* pad = GameObject::Create("Pad")->AddComponent<Pad>();
    // The volume carries no Pad itself and is a child of the pad, so a contact with it has to be
    // passed up the parents.
    GameObject* volume = GameObject::Create("Volume", pad->transform());
    GameObject* floor = GameObject::Create("Floor");

    avatar->OnTriggerEnter(volume);
    avatar->OnTriggerEnter(floor);  // nothing to tell
    avatar->OnTriggerExit(volume);
    // Leaving a null object is accepted and adds no call, so the list holds just one entry and one
    // exit.
    avatar->OnTriggerExit(nullptr);
    using Call = std::pair<bool, Avatar*>;
    EXPECT_EQ(pad->calls, (std::vector<Call>{{true, avatar}, {false, avatar}}));
    EXPECT_EQ(Avatar::FindTriggerAble(floor), nullptr);
}

}  // namespace
