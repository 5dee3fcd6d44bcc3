#pragma once
// The framework's small file service: read a text file, write a text or byte file (making its
// folders), test whether a file is there, and fetch bytes from a URL. A persistent behaviour on a
// scene object "FileController", made on first use and kept across scene loads.
//
// Paths may use backslashes; they are read as folder separators everywhere. Failures are logged
// and never thrown: a read gives an empty text, a write leaves any earlier file as it was, and a
// fetch that fails does not call back.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/Component.h"
#include "platform/Routine.h"

namespace Wren {

class FileController : public engine::Behaviour {
public:
    using TextCallback = std::function<void(const std::string&)>;
    using BytesCallback = std::function<void(std::vector<std::uint8_t>)>;
    using DoneCallback = std::function<void()>;

    // The controller, found or made.
    static FileController* GetInstance();
    // Reads the local text file `path` and calls `onComplete` with its text (empty if unreadable).
    static void LoadFile(const std::string& path, TextCallback onComplete);
    // Writes `data` (or `datas`) to `path`, creating its folders, then calls `onComplete` if given,
    // also after a logged failure.
    static void CreateFile(const std::string& path, const std::string& data, DoneCallback onComplete = {});
    static void CreateFile(const std::string& path, const std::vector<std::uint8_t>& datas,
                           DoneCallback onComplete = {});
    // A file (not a folder) is at `path`.
    static bool IsPathExist(const std::string& path);

    // With `isWebData`, fetches the URL `path` and calls back with its bytes as UTF-8 text once it
    // has arrived (never when the fetch fails); otherwise reads the local file and calls back at once.
    void LoadFile(const std::string& path, bool isWebData, TextCallback onComplete);
    // The whole text of a local file; empty (and logged) when it is missing or unreadable.
    std::string LoadFileFromLocal(const std::string& path);
    // Fetches the URL `path` (http, https or file only) and, checking at each frame end, calls
    // `onComplete` with the bytes once the request is done. On failure logs and stops.
    engine::Routine LoadDataFromWeb(std::string path, BytesCallback onComplete);
    // Creates the folders leading to `path` unless a file is already there.
    void FixFolder(const std::string& path);
    // FixFolder, then CreateFile.
    void CreateTheFile(const std::string& path, const std::vector<std::uint8_t>* datas, const std::string& data);
    // Writes `datas`, or when it is null the bytes of `data`, to `path`, replacing any file there.
    void CreateFile(const std::string& path, const std::vector<std::uint8_t>* datas, const std::string& data);
    bool IsThePathExist(const std::string& path);
    // The base URL of the streaming assets (the assets folder as a file URL), computed once.
    const std::string& url();

    void Awake() override;
    void OnDestroy() override;

private:
    static FileController* m_Instance;
    std::string m_Url;
};

}  // namespace Wren
