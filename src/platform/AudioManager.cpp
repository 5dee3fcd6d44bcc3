/*
 * Plays named audio items as scene objects, each tied by id to a voice in one backend shared by
 * all controllers. A play request looks up the item, picks its next clip, creates a child object
 * and asks the backend for a voice; music requested while music is disabled keeps its object but
 * gets no voice yet. Once a frame a hook advances the backend clock and then lets each controller
 * destroy objects whose voices are over. Voice id 0 means "no voice" throughout, and destruction
 * takes effect at the end of the frame, so the ended flag marks objects that are already dead but
 * still reachable.
 */
#include "platform/AudioManager.h"

#include <algorithm>
#include <utility>

#include "platform/Engine.h"
#include "platform/Prefab.h"
#include "platform/Time.h"

namespace engine {

// --- silent backend ---

VoiceId SilentAudioBackend::StartVoice(const VoiceRequest& request) {
    if (!request.clip) return 0;
    Voice v;
    // Incremented before use, so the first id is 1 and 0 stays free for "no voice". Find's binary
    // search relies on these ids rising.
    v.id = ++m_LastId;
    v.name = request.name;
    v.clip = request.clip->name();
    v.music = request.music;
    v.loop = request.loop;
    v.volume = request.volume;
    v.startTime = m_Now;
    v.duration = request.clip->length();
    m_Voices.push_back(std::move(v));
    // Copied out before trimming, which shifts the elements. The new voice is not finished, so
    // trimming cannot remove it.
    const VoiceId id = m_Voices.back().id;
    ForgetOldVoices();
    return id;
}

void SilentAudioBackend::ForgetOldVoices() {
    // A game played headless for a day starts a voice every few seconds: the history keeps every
    // voice still sounding and only the newest of the finished ones, so it stays small.
    if (m_Voices.size() <= kHistory) return;
    // Trims to half the limit so that this pass doesn't run on every start. With 513 voices, drop
    // is 257 and up to 257 of the oldest finished ones go, leaving 256. If fewer are finished,
    // more than that stay.
    std::size_t drop = m_Voices.size() - kHistory / 2;
    // The counter is captured by reference because the algorithm may copy the predicate, and all
    // copies must share one count.
    std::erase_if(m_Voices, [&drop](const Voice& v) {
        if (drop == 0 || !v.finished) return false;
        --drop;
        return true;
    });
}

SilentAudioBackend::Voice* SilentAudioBackend::Get(VoiceId voice) {
    // The cast is legal because this method is non-const, so the voice found belongs to a
    // modifiable vector.
    return const_cast<Voice*>(std::as_const(*this).Find(voice));
}

const SilentAudioBackend::Voice* SilentAudioBackend::Find(VoiceId voice) const {
    // Ids only grow, and forgetting keeps the order, so the history is sorted by id.
    auto it = std::lower_bound(m_Voices.begin(), m_Voices.end(), voice, [](const Voice& v, VoiceId id) { return v.id < id; });
    return it != m_Voices.end() && it->id == voice ? &*it : nullptr;
}

void SilentAudioBackend::SetVoiceVolume(VoiceId voice, float volume) {
    if (Voice* v = Get(voice); v && !v->finished) v->volume = volume;
}

void SilentAudioBackend::StopVoice(VoiceId voice, float fadeOut) {
    Voice* v = Get(voice);
    // A second stop is ignored, so a fade already running keeps its original start and length.
    if (!v || v->finished || v->stopped) return;
    v->stopped = true;
    v->stopTime = m_Now;
    v->fadeOut = std::max(fadeOut, 0.0f);
    // Without a fade the voice counts as finished right away, not at the next Advance.
    if (v->fadeOut <= 0) v->finished = true;
}

void SilentAudioBackend::PauseVoice(VoiceId voice, bool paused) {
    if (Voice* v = Get(voice); v && !v->finished) v->paused = paused;
}

bool SilentAudioBackend::VoiceFinished(VoiceId voice) const {
    const Voice* v = Find(voice);
    return !v || v->finished;
}

// Stopped voices are timed by the clock and running ones by their own elapsed time, which stands
// still while paused.
void SilentAudioBackend::Advance(double realSeconds) {
    if (realSeconds < 0) realSeconds = 0;
    m_Now += realSeconds;
    for (Voice& v : m_Voices) {
        if (v.finished) continue;
        // Tested before the pause flag, so a paused voice that was stopped still ends. Stopped at
        // 10.0 with a fade of 0.5, it finishes at the first Advance that reaches 10.5.
        if (v.stopped) {
            if (m_Now >= v.stopTime + v.fadeOut) v.finished = true;
            continue;
        }
        if (v.paused) continue;
        v.elapsed += realSeconds;
        if (!v.loop && v.elapsed >= v.duration) v.finished = true;
    }
}

const SilentAudioBackend::Voice* SilentAudioBackend::Last(std::string_view name) const {
    for (auto it = m_Voices.rbegin(); it != m_Voices.rend(); ++it)
        if (it->name == name) return &*it;
    return nullptr;
}

// The pointers lead into the voice vector, so they hold only until the next StartVoice, which may
// reallocate or trim it.
std::vector<const SilentAudioBackend::Voice*> SilentAudioBackend::Sounding() const {
    std::vector<const Voice*> out;
    for (const Voice& v : m_Voices)
        if (!v.finished && !v.paused) out.push_back(&v);
    return out;
}

// Counts what the history still holds; voices already forgotten are not included.
int SilentAudioBackend::StartCount(std::string_view name) const {
    return static_cast<int>(std::count_if(m_Voices.begin(), m_Voices.end(), [&](const Voice& v) { return v.name == name; }));
}

// --- categories ---

AudioItem* AudioCategory::FindItem(std::string_view name) {
    for (auto& i : m_Items)
        if (i->name == name) return i.get();
    return nullptr;
}

AudioItem& AudioCategory::AddItem(AudioItem item) {
    m_Items.push_back(std::make_unique<AudioItem>(std::move(item)));
    return *m_Items.back();
}

// --- shared state ---

namespace {
struct Shared {
    std::unique_ptr<AudioBackend> backend = std::make_unique<SilentAudioBackend>();
    // Held by handle: a world reset frees controllers without their destruction hook, and a raw
    // pointer left here would be read after it was freed.
    std::vector<ObjectRef<AudioController>> controllers;
    bool hooked = false;
};

Shared& S() {
    // Built on first use, so the silent backend exists before any caller can ask for it.
    static Shared s;
    return s;
}
}  // namespace

AudioBackend& AudioController::Backend() { return *S().backend; }

void AudioController::SetBackend(std::unique_ptr<AudioBackend> backend) {
    S().backend = backend ? std::move(backend) : std::make_unique<SilentAudioBackend>();
}

void AudioController::RegisterPrefab() {
    if (Prefabs::Find(kPrefabName)) return;
    Prefabs::Register(kPrefabName, [](Transform* parent) {
        GameObject* go = GameObject::Create(kPrefabName, parent);
        go->AddComponent<AudioController>();
        return go;
    });
}

void AudioController::StepAll() {
    AudioBackend& backend = Backend();
    // Unscaled time, because Advance takes real seconds. It runs before the controllers step, so a
    // voice that plays out in this frame is seen as finished in the same frame.
    backend.Advance(Time::unscaledDeltaTime());
    // By index over the controllers there were at the start: one made while stepping starts next
    // frame; controllers leave the list only when destroyed, at the end of the frame.
    std::vector<ObjectRef<AudioController>>& controllers = S().controllers;
    const std::size_t n = controllers.size();
    for (std::size_t i = 0; i < n && i < controllers.size(); ++i)
        if (AudioController* c = controllers[i].get()) c->Step(backend);
    controllers.erase(std::remove_if(controllers.begin(), controllers.end(), [](const ObjectRef<AudioController>& r) { return !r; }),
                      controllers.end());
}

// --- audio object ---

namespace {
float Volume01(float v) { return v >= 0.0f ? std::min(v, 1.0f) : 0.0f; }  // NaN -> 0
}  // namespace

// Only fills in the fields. StartVoice reads them, so this must come first, also for music whose
// voice starts much later.
void AudioObject::Begin(AudioController* owner, const AudioItem& item, AudioClipPtr clip, float volume, bool music) {
    m_Owner = owner;
    m_ItemName = item.name;
    m_Clip = std::move(clip);
    m_Volume = Volume01(volume);
    m_Music = music;
    m_Loop = item.loop == AudioLoop::loopSubItem;
}

void AudioObject::StartVoice() {
    VoiceRequest req;
    req.clip = m_Clip;
    req.name = m_ItemName;
    // Mute changes the volume sent to the backend, not m_Volume, so unmuting can restore the level
    // that was asked for.
    req.volume = (m_Owner && m_Owner->muted()) ? 0.0f : m_Volume;
    req.loop = m_Loop;
    req.music = m_Music;
    m_Voice = AudioController::Backend().StartVoice(req);
    // A refused voice only marks the object as ended; both callers, Spawn and Suspend, then
    // destroy the game object.
    if (m_Voice == 0) m_Ended = true;
}

void AudioObject::PushVolume() {
    // Waiting music has no voice to update. StartVoice picks up the current volume and mute state
    // when it begins.
    if (m_Ended || m_Voice == 0) return;
    AudioController::Backend().SetVoiceVolume(m_Voice, (m_Owner && m_Owner->muted()) ? 0.0f : m_Volume);
}

void AudioObject::set_volume(float v) {
    m_Volume = Volume01(v);
    PushVolume();
}

// Goes false as soon as a stop is requested, even while the fade is still sounding.
bool AudioObject::isPlaying() const {
    if (m_Ended || m_Stopping || m_Suspended || m_Voice == 0) return false;
    return !AudioController::Backend().VoiceFinished(m_Voice);
}

void AudioObject::Suspend(bool suspended) {
    if (m_Ended || m_Stopping || suspended == m_Suspended) return;
    m_Suspended = suspended;
    if (suspended) {
        if (m_Voice) AudioController::Backend().PauseVoice(m_Voice, true);
        return;
    }
    if (m_Voice) {
        AudioController::Backend().PauseVoice(m_Voice, false);
        return;
    }
    // No voice yet means the music was requested while music was disabled, so this is its first
    // start and not a resume.
    StartVoice();
    if (m_Ended) GameObject::Destroy(gameObject());
}

// During a fade m_Ended stays false, so currentMusic still returns the object and PlayMusic can
// cut it short.
void AudioObject::Stop(float fadeOut) {
    if (m_Ended || m_Stopping) return;
    m_Stopping = true;
    if (m_Voice) {
        AudioController::Backend().StopVoice(m_Voice, fadeOut);
        return;
    }
    // Music that never started has nothing to fade.
    m_Ended = true;
    GameObject::Destroy(gameObject());
}

void AudioObject::Destroy() {
    if (!m_Ended && m_Voice) AudioController::Backend().StopVoice(m_Voice, 0);
    // Set before the object is really gone, so isPlaying is false at once and OnDestroy does not
    // stop the voice again.
    m_Ended = true;
    GameObject::Destroy(gameObject());
}

// Catches objects removed without a call to Destroy, for instance along with their parent;
// otherwise a looping voice would play on with no owner.
void AudioObject::OnDestroy() {
    if (!m_Ended && m_Voice) AudioController::Backend().StopVoice(m_Voice, 0);
    m_Ended = true;
}

void AudioObject::StepVoice(AudioBackend& backend) {
    // Suspended music may have voice 0, which the next test would take for an ended sound and
    // destroy.
    if (m_Ended || m_Suspended) return;
    if (m_Voice == 0 || backend.VoiceFinished(m_Voice)) {
        m_Ended = true;
        GameObject::Destroy(gameObject());
    }
}

// --- controller ---

void AudioController::Awake() {
    Shared& s = S();
    s.controllers.push_back(this);
    // The hook is static and serves all controllers. Adding it again for a second one would
    // advance the backend clock twice a frame.
    if (!s.hooked) {
        s.hooked = true;
        Engine::AddHook(FramePhase::afterUpdate, &AudioController::StepAll);
    }
}

void AudioController::OnDestroy() {
    auto& list = S().controllers;
    list.erase(std::remove_if(list.begin(), list.end(), [this](const ObjectRef<AudioController>& r) { return r.get() == this || !r; }),
               list.end());
}

AudioCategory* AudioController::GetCategory(std::string_view name) {
    for (auto& c : m_Categories)
        if (c->name() == name) return c.get();
    return nullptr;
}

// Categories are held by pointer, so the result stays valid when later categories make the vector
// grow.
AudioCategory* AudioController::GetOrCreateCategory(std::string_view name) {
    if (AudioCategory* c = GetCategory(name)) return c;
    m_Categories.push_back(std::make_unique<AudioCategory>(std::string(name)));
    return m_Categories.back().get();
}

// Categories are searched in the order they were created, so the earlier one wins when two hold
// the same item name.
AudioItem* AudioController::FindItem(std::string_view name) {
    for (auto& c : m_Categories)
        if (AudioItem* i = c->FindItem(name)) return i;
    return nullptr;
}

AudioObject* AudioController::Spawn(AudioItem& item, float volume, bool music) {
    if (item.subItems.empty()) return nullptr;
    // The remainder is taken on reading too, since the list may have shrunk since the last play:
    // with 3 sub-items, a stored 4 plays index 1 and leaves 2.
    const AudioClipPtr clip = item.subItems[item.nextSubItem % item.subItems.size()].clip;
    // The turn moves on before the clip is checked, so a sub-item without a clip fails one play
    // and does not block the ones after it.
    item.nextSubItem = (item.nextSubItem + 1) % item.subItems.size();
    if (!clip) return nullptr;
    GameObject* go = GameObject::Create(item.name, transform());
    auto* obj = go->AddComponent<AudioObject>();
    obj->Begin(this, item, clip, volume, music);
    if (music && !m_MusicEnabled) {
        // No voice is requested; Suspend(false) starts it when music is enabled.
        obj->m_Suspended = true;
    } else {
        obj->StartVoice();
        if (obj->m_Ended) {
            GameObject::Destroy(go);
            return nullptr;
        }
    }
    m_Objects.emplace_back(obj);
    return obj;
}

AudioObject* AudioController::Play(std::string_view itemName, float volume) {
    AudioItem* item = FindItem(itemName);
    return item ? Play(*item, volume) : nullptr;
}

AudioObject* AudioController::Play(AudioItem& item, float volume) { return Spawn(item, volume, false); }

AudioObject* AudioController::PlayMusic(std::string_view itemName, float volume) {
    AudioItem* item = FindItem(itemName);
    return item ? PlayMusic(*item, volume) : nullptr;
}

// The old music is cut without a fade before the new one is spawned, so if Spawn fails there is no
// music at all. An unknown name is turned away by the other overload and leaves the current music
// alone.
AudioObject* AudioController::PlayMusic(AudioItem& item, float volume) {
    if (AudioObject* current = currentMusic()) {
        // Music that is fading out does not count as already playing: asking for it again starts
        // it afresh.
        if (current->m_ItemName == item.name && !current->m_Stopping) {
            current->set_volume(volume);
            return current;
        }
        current->Destroy();
    }
    AudioObject* obj = Spawn(item, volume, true);
    m_Music = obj;
    return obj;
}

int AudioController::Stop(std::string_view itemName, float fadeOut) {
    int n = 0;
    for (auto& ref : m_Objects) {
        AudioObject* o = ref.get();
        // Objects already fading are skipped, so they are neither counted again nor given a new
        // fade.
        if (!o || o->m_Ended || o->m_Stopping || o->m_ItemName != itemName) continue;
        o->Stop(fadeOut);
        ++n;
    }
    return n;
}

AudioObject* AudioController::currentMusic() const {
    AudioObject* m = m_Music.get();
    // The handle still resolves between Destroy and the end of the frame, hence the check of the
    // flag.
    return (m && !m->m_Ended) ? m : nullptr;
}

void AudioController::set_muted(bool muted) {
    // Set before the loop, because PushVolume reads the flag back through the owner.
    m_Muted = muted;
    for (auto& ref : m_Objects)
        if (AudioObject* o = ref.get()) o->PushVolume();
}

void AudioController::set_musicEnabled(bool enabled) {
    if (enabled == m_MusicEnabled) return;
    m_MusicEnabled = enabled;
    if (AudioObject* m = currentMusic()) m->Suspend(!enabled);
}

std::vector<AudioObject*> AudioController::Playing() const {
    std::vector<AudioObject*> out;
    for (const auto& ref : m_Objects)
        if (AudioObject* o = ref.get(); o && o->isPlaying()) out.push_back(o);
    return out;
}

void AudioController::Step(AudioBackend& backend) {
    for (auto& ref : m_Objects)
        if (AudioObject* o = ref.get()) o->StepVoice(backend);
    // Handles become null once their objects are gone, so an object ended by the loop above is
    // normally dropped here a frame later.
    m_Objects.erase(std::remove_if(m_Objects.begin(), m_Objects.end(), [](const ObjectRef<AudioObject>& r) { return !r; }),
                    m_Objects.end());
}

}  // namespace engine
