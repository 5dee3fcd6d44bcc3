/*
 * Turns a picture's name into a path under the assets root, reads that file, and hands out its
 * text only if a size can be read from it. NativeSize goes through Load and remembers the answer;
 * Load itself remembers nothing but which names have had a failure logged. Both memories sit in
 * one static object that Forget empties.
 */
#include "platform/SpriteArt.h"

#include <mutex>
#include <unordered_map>
#include <unordered_set>

#include "platform/FileRead.h"
#include "platform/Log.h"
#include "platform/Resources.h"
#include "platform/SvgSize.h"

namespace engine {

namespace {

// An empty optional in sizes is a remembered failure; a name absent from the map has not been
// asked for yet.
struct ArtReports {
    std::unordered_map<std::string, std::optional<glm::vec2>> sizes;
    std::unordered_set<std::string> reported;
};

ArtReports& Cache() {
    static ArtReports s;
    return s;
}

bool NamePart(std::string_view part) {
    if (part.empty() || part.size() > 64) return false;
    for (char c : part)
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-'))
            return false;
    return true;
}

// Load runs on the renderer's rasterizing threads too (while the main thread waits for them): the
// set of reported names and the log itself are what they share, so both are used under this lock.
std::mutex g_ReportLock;

void ReportOnce(const std::string& name, const std::string& text) {
    std::lock_guard<std::mutex> lock(g_ReportLock);
    // insert tells whether the name is new, so a later failure of the same name stays silent even
    // when its reason differs.
    if (Cache().reported.insert(name).second) Log::Error("[Art] " + text);
}

}  // namespace

// Splits at the first slash; a second one lands in the picture part, where NamePart refuses it, so
// a/b passes and a/b/c does not. Dots are refused as well, so neither part can be "..".
bool SpriteArt::IsArtName(std::string_view name) {
    const std::size_t slash = name.find('/');
    return slash != std::string_view::npos && NamePart(name.substr(0, slash)) && NamePart(name.substr(slash + 1));
}

std::optional<std::filesystem::path> SpriteArt::FileFor(std::string_view name) {
    if (!IsArtName(name)) return std::nullopt;
    const std::size_t slash = name.find('/');
    return Resources::AssetsRoot() / std::string(name.substr(0, slash)) / "art" /
           (std::string(name.substr(slash + 1)) + ".svg");
}

std::optional<std::string> SpriteArt::Load(const std::string& name, glm::vec2* nativeSize) {
    const auto file = FileFor(name);
    if (!file) return std::nullopt;
    std::string why;
    auto text = ReadRegularFile(*file, kMaxFileBytes, &why);
    if (!text) {
        ReportOnce(name, file->string() + ": cannot be read (" + why + "); \"" + name + "\" shows as a plain colour");
        return std::nullopt;
    }
    std::string error;
    const auto size = ReadSvgSize(*text, &error);
    if (!size) {
        ReportOnce(name, file->string() + ": not a picture we can draw (" + error + "); \"" + name +
                             "\" shows as a plain colour");
        return std::nullopt;
    }
    // Written only on success: after a failure the caller's variable still holds its old value.
    if (nativeSize) *nativeSize = *size;
    return text;
}

void SpriteArt::ReportBroken(const std::string& name, const std::string& why) {
    const auto file = FileFor(name);
    ReportOnce(name, (file ? file->string() : name) + ": " + why + "; \"" + name + "\" shows as a plain colour");
}

std::optional<glm::vec2> SpriteArt::NativeSize(const std::string& name) {
    auto& sizes = Cache().sizes;
    if (auto it = sizes.find(name); it != sizes.end()) return it->second;
    std::optional<glm::vec2> size;
    glm::vec2 s;
    if (Load(name, &s)) size = s;
    // Failures are stored too, so a missing file is not opened again by this call until Forget.
    sizes.emplace(name, size);
    return size;
}

void SpriteArt::Forget() {
    std::lock_guard<std::mutex> lock(g_ReportLock);
    Cache().sizes.clear();
    Cache().reported.clear();
}

}  // namespace engine
