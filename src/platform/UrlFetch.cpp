/*
 * Runs one curl GET on its own thread and hands the outcome to the owner through a single atomic
 * flag. The constructor checks the scheme, sets up the curl handles and starts the worker; a
 * failure in any of these steps ends the request at once with an error, so `isDone()` turns true
 * without a thread. The worker drives the transfer while curl's callbacks collect the body and
 * status line, then sorts the outcome into a status and publishes it. Accessors test the flag
 * before touching results. The destructor cancels, joins, and only then frees the handles.
 */
#include "platform/UrlFetch.h"

#include <curl/curl.h>

#include <atomic>
#include <cctype>
#include <filesystem>
#include <mutex>
#include <thread>

namespace engine {
namespace {

// What curl may speak for us, and where a redirect may lead: a remote answer must never be able
// to point us at a local file or at a protocol we did not ask for.
constexpr const char* kProtocols = "http,https,file";
constexpr const char* kRedirectProtocols = "http,https";
// An eleventh redirect makes curl fail the transfer, which ends as a connectionError.
constexpr long kMaxRedirects = 10;

// Several fetches may be constructed from different threads, while curl's global setup has to
// happen once before any handle is made; call_once also makes late callers wait until it has
// finished.
void GlobalInitOnce() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

std::string Lower(std::string_view s) {
    std::string out(s);
    // tolower is undefined for negative values, which a plain char can hold for non-ASCII bytes,
    // hence the cast.
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// The scheme of "scheme://...", lower-cased; empty when the text does not start with one.
std::string SchemeOf(std::string_view url) {
    const auto colon = url.find(':');
    if (colon == std::string_view::npos || colon == 0) return {};
    const std::string_view scheme = url.substr(0, colon);
    if (!std::isalpha(static_cast<unsigned char>(scheme[0]))) return {};
    for (char c : scheme)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '+' && c != '-' && c != '.') return {};
    if (url.substr(colon + 1, 2) != "//") return {};
    return Lower(scheme);
}

}  // namespace

// Lives on the heap at a fixed address, because curl's callbacks and the worker's lambda hold
// pointers to it until the destructor has joined the thread.
struct UrlFetch::Impl {
    std::string url;
    Limits limits;

    CURL* easy = nullptr;
    CURLM* multi = nullptr;
    std::thread worker;
    // Set by the owner, read by the worker; `done` travels the other way.
    std::atomic<bool> cancel{false};
    std::atomic<bool> done{false};

    // Written by the worker before `done` is set; read by the owner after.
    Status status = Status::running;
    std::string error;
    std::string statusLine;
    long responseCode = 0;
    std::vector<std::uint8_t> data;
    bool tooLarge = false;
    // curl writes here during the transfer, so the buffer has to live as long as the easy handle
    // uses it.
    char errorBuffer[CURL_ERROR_SIZE] = {};

    // The flag must be stored last: its release pairs with the acquire in isDone(), so an owner
    // that sees true also sees the status, error and data written before it.
    void Finish(Status s, std::string text) {
        status = s;
        error = std::move(text);
        done.store(true, std::memory_order_release);
    }

    static size_t OnBody(char* ptr, size_t size, size_t count, void* user) {
        auto* self = static_cast<Impl*>(user);
        const size_t n = size * count;
        // The limit itself is still accepted: with maxBytes 10 and 8 bytes held, 2 more fit, while
        // 4 more would make 12 and stop the transfer.
        if (self->data.size() + n > self->limits.maxBytes) {
            self->tooLarge = true;
            return 0;  // makes curl stop with a write error
        }
        self->data.insert(self->data.end(), reinterpret_cast<std::uint8_t*>(ptr),
                          reinterpret_cast<std::uint8_t*>(ptr) + n);
        return n;
    }

    static size_t OnHeader(char* ptr, size_t size, size_t count, void* user) {
        auto* self = static_cast<Impl*>(user);
        const size_t n = size * count;
        std::string_view line(ptr, n);
        if (line.substr(0, 5) == "HTTP/") {
            // Each response of a redirect chain starts anew; the last one is the answer.
            while (!line.empty() && (line.back() == '\r' || line.back() == '\n' || line.back() == ' '))
                line.remove_suffix(1);
            self->statusLine = std::string(line);
            // Drops body bytes gathered from an earlier response, so a redirect's page is not
            // glued in front of the final data.
            self->data.clear();
        }
        return n;
    }

    // On false, whichever handles were created stay in the members for the destructor to free.
    bool Prepare() {
        easy = curl_easy_init();
        multi = curl_multi_init();
        if (!easy || !multi) return false;
        curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
        curl_easy_setopt(easy, CURLOPT_HTTPGET, 1L);
        curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, kProtocols);
        curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, kRedirectProtocols);
        curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
        curl_easy_setopt(easy, CURLOPT_MAXREDIRS, kMaxRedirects);
        curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, limits.connectTimeoutMs);
        curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, limits.totalTimeoutMs);
        curl_easy_setopt(easy, CURLOPT_LOW_SPEED_LIMIT, 1L);
        curl_easy_setopt(easy, CURLOPT_LOW_SPEED_TIME, limits.stallSeconds);
        // Lets curl refuse early when the server announces the size; OnBody catches bodies whose
        // size is not known beforehand.
        curl_easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(limits.maxBytes));
        // Loopback never goes through a proxy: a proxy could not reach our own machine anyway.
        curl_easy_setopt(easy, CURLOPT_NOPROXY, "localhost,127.0.0.1,::1");
        curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);  // signals and worker threads do not mix
        curl_easy_setopt(easy, CURLOPT_USERAGENT, "Wardwalk");
        curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, errorBuffer);
        curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &Impl::OnBody);
        curl_easy_setopt(easy, CURLOPT_WRITEDATA, this);
        curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, &Impl::OnHeader);
        curl_easy_setopt(easy, CURLOPT_HEADERDATA, this);
        return curl_multi_add_handle(multi, easy) == CURLM_OK;
    }

    // curl hands back a folder as an empty success; a folder is not the data that was asked for.
    bool NamesAFolder() const {
        CURLU* u = curl_url();
        if (!u) return false;
        bool folder = false;
        char* scheme = nullptr;
        char* path = nullptr;
        if (curl_url_set(u, CURLUPART_URL, url.c_str(), 0) == CURLUE_OK &&
            curl_url_get(u, CURLUPART_SCHEME, &scheme, 0) == CURLUE_OK && Lower(scheme) == "file" &&
            curl_url_get(u, CURLUPART_PATH, &path, CURLU_URLDECODE) == CURLUE_OK) {
            // With the error code a missing or unreadable path yields false instead of an
            // exception, and the transfer itself then reports the problem.
            std::error_code ec;
            folder = std::filesystem::is_directory(path, ec);
        }
        // Both pointers start as null and curl_free accepts null, so this holds wherever the chain
        // above stopped.
        curl_free(scheme);
        curl_free(path);
        curl_url_cleanup(u);
        return folder;
    }

    // The worker: drive the transfer, sleeping in curl_multi_poll, which the owner can cut short.
    void Run() {
        if (NamesAFolder()) return Finish(Status::connectionError, "Couldn't read " + url + ": it is a folder");
        int running = 1;
        while (!cancel.load(std::memory_order_acquire)) {
            CURLMcode mc = curl_multi_perform(multi, &running);
            if (mc != CURLM_OK) return Finish(Status::connectionError, curl_multi_strerror(mc));
            if (!running) break;
            // Sleeps until there is socket activity, a curl timeout, a wakeup from the destructor,
            // or one second at most.
            mc = curl_multi_poll(multi, nullptr, 0, 1000, nullptr);
            if (mc != CURLM_OK) return Finish(Status::connectionError, curl_multi_strerror(mc));
        }
        if (cancel.load(std::memory_order_acquire)) return Finish(Status::connectionError, "request cancelled");

        CURLcode result = CURLE_OK;
        int queued = 0;
        // A finished transfer reports its result only through this queue; curl_multi_perform
        // returning CURLM_OK says nothing about whether it succeeded.
        while (CURLMsg* msg = curl_multi_info_read(multi, &queued))
            if (msg->msg == CURLMSG_DONE && msg->easy_handle == easy) result = msg->data.result;
        curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &responseCode);

        if (result != CURLE_OK) {
            // Part of the body may have arrived before the failure; it must not pass for a full
            // answer.
            data.clear();
            if (tooLarge || result == CURLE_FILESIZE_EXCEEDED)
                return Finish(Status::connectionError,
                              "response larger than " + std::to_string(limits.maxBytes) + " bytes");
            // The buffer holds the more specific message but can be empty, so the generic text for
            // the code stands in.
            std::string text = errorBuffer[0] ? std::string(errorBuffer) : std::string(curl_easy_strerror(result));
            return Finish(Status::connectionError, std::move(text));
        }
        // An error page is not the data that was asked for.
        if (responseCode >= 400) {
            data.clear();
            return Finish(Status::protocolError,
                          statusLine.empty() ? "HTTP " + std::to_string(responseCode) : statusLine);
        }
        Finish(Status::succeeded, {});
    }
};

bool UrlFetch::IsAllowedUrl(std::string_view url) {
    const std::string scheme = SchemeOf(url);
    return scheme == "http" || scheme == "https" || scheme == "file";
}

UrlFetch::UrlFetch(std::string url) : UrlFetch(std::move(url), Limits{}) {}

UrlFetch::UrlFetch(std::string url, Limits limits) : m_Impl(std::make_unique<Impl>()) {
    Impl& s = *m_Impl;
    s.url = std::move(url);
    s.limits = limits;
    if (!IsAllowedUrl(s.url)) {
        const std::string scheme = SchemeOf(s.url);
        s.Finish(Status::connectionError,
                 scheme.empty() ? "no http, https or file scheme in URL \"" + s.url + "\""
                                : "protocol \"" + scheme + "\" refused: only http, https and file URLs are fetched");
        return;
    }
    GlobalInitOnce();
    if (!s.Prepare()) {
        s.Finish(Status::connectionError, "cannot set up the request");
        return;
    }
    try {
        // The thread starts last, once the handles and limits are set, because from here on the
        // worker uses them without a lock.
        s.worker = std::thread([&s] { s.Run(); });
    } catch (const std::system_error& e) {
        s.Finish(Status::connectionError, std::string("cannot start the request: ") + e.what());
    }
}

UrlFetch::~UrlFetch() {
    Impl& s = *m_Impl;
    // A worker that has already finished is still joinable, and destroying an unjoined std::thread
    // would terminate the program.
    if (s.worker.joinable()) {
        s.cancel.store(true, std::memory_order_release);
        curl_multi_wakeup(s.multi);  // the one multi call that is safe from another thread
        s.worker.join();
    }
    // The easy handle is detached before either is freed, the order curl asks for.
    if (s.multi && s.easy) curl_multi_remove_handle(s.multi, s.easy);
    if (s.easy) curl_easy_cleanup(s.easy);
    if (s.multi) curl_multi_cleanup(s.multi);
}

const std::string& UrlFetch::url() const { return m_Impl->url; }
bool UrlFetch::isDone() const { return m_Impl->done.load(std::memory_order_acquire); }
UrlFetch::Status UrlFetch::status() const { return isDone() ? m_Impl->status : Status::running; }

const std::string& UrlFetch::error() const {
    // The accessor returns a reference, so the empty answer needs an object that outlives the
    // call.
    static const std::string none;
    return isDone() ? m_Impl->error : none;
}

long UrlFetch::responseCode() const { return isDone() ? m_Impl->responseCode : 0; }

std::vector<std::uint8_t> UrlFetch::TakeData() {
    // Until `done` is set the worker may still be appending to the vector, so it is not touched.
    if (!isDone()) return {};
    return std::move(m_Impl->data);
}

}  // namespace engine
