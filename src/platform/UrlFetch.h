#pragma once
// One GET request for a URL, run on a worker thread of its own so that the frame never waits on
// the network or the disk. The game side polls `isDone()` (at frame ends) and then takes the bytes.
//
// Only http, https and file URLs are fetched; anything else is refused before a socket is opened,
// and a redirect may only lead to http or https (never to a local file or another protocol).
// Every transfer is bounded in time and size, so a hung or hostile server cannot hold a routine.
//
//   engine::UrlFetch request("http://127.0.0.1:8080/data.json");
//   while (!request.isDone()) co_await engine::WaitForEndOfFrame{};
//   if (request.status() == engine::UrlFetch::Status::succeeded) use(request.TakeData());
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class UrlFetch {
public:
    enum class Status {
        running,
        succeeded,
        connectionError,  // refused scheme, no connection, timeout, transfer failure, too large
        protocolError,    // the server answered with an HTTP error status (4xx, 5xx)
    };

    struct Limits {
        long connectTimeoutMs = 30'000;
        long totalTimeoutMs = 120'000;
        long stallSeconds = 30;  // abort when under one byte per second for this long
        std::size_t maxBytes = 256u * 1024u * 1024u;
    };

    // True when the URL names one of the schemes we fetch (case does not matter).
    static bool IsAllowedUrl(std::string_view url);

    explicit UrlFetch(std::string url);
    UrlFetch(std::string url, Limits limits);
    // Cancels a running transfer and waits for its thread, which notices at once.
    ~UrlFetch();
    UrlFetch(const UrlFetch&) = delete;
    UrlFetch& operator=(const UrlFetch&) = delete;

    const std::string& url() const;
    bool isDone() const;
    // `running` until done; then how it ended.
    Status status() const;
    // Once done and failed: what went wrong, e.g. "HTTP/1.1 404 Not Found" or curl's message.
    const std::string& error() const;
    // The last HTTP status code (0 for file URLs and failed connections); valid once done.
    long responseCode() const;
    // Once done: the downloaded bytes, moved out (a second call returns nothing).
    std::vector<std::uint8_t> TakeData();

private:
    struct Impl;
    std::unique_ptr<Impl> m_Impl;
};

}  // namespace engine
