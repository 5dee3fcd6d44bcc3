/*
 * Resolves asset paths against one root shared by the whole process and reads text files below it.
 * The environment is consulted once, on first use; SetAssetsRoot then replaces the root for later
 * calls, and a reference obtained from AssetsRoot sees the change.
 */
#include "platform/Resources.h"

#include <cstdlib>

#include "platform/FileRead.h"

namespace engine {
namespace {
std::filesystem::path& Root() {
    static std::filesystem::path root = [] {
        // An empty variable counts as unset.
        if (const char* env = std::getenv("WARDWALK_ASSETS"); env && *env) return std::filesystem::path(env);
        return std::filesystem::path(WARDWALK_SOURCE_DIR) / "assets";
    }();
    return root;
}
}  // namespace

const std::filesystem::path& Resources::AssetsRoot() { return Root(); }
void Resources::SetAssetsRoot(const std::filesystem::path& root) { Root() = root; }

std::filesystem::path Resources::FilePath(const std::string& relative) { return Root() / relative; }

std::optional<std::string> Resources::LoadText(const std::string& relative, std::string* error) {
    const auto path = FilePath(relative);
    std::string why;
    auto text = ReadRegularFile(path, kMaxReadBytes, &why);
    if (!text && error) *error = path.string() + ": cannot be read (" + why + ")";
    return text;
}

}  // namespace engine
