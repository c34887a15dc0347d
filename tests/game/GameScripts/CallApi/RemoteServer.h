#pragma once
// A local HTTP server for the online-content tests: serves fixed bodies by path, with statuses,
// redirects, slow answers and a count of the requests each path received.
#include <httplib.h>

#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <string>
#include <thread>

class RemoteServer {
public:
    RemoteServer() {
        server.Get(".*", [this](const httplib::Request& req, httplib::Response& res) {
            std::unique_lock lock(mutex);
            ++hits[req.path];
            lastAccept[req.path] = req.get_header_value("Accept");
            auto it = routes.find(req.path);
            if (it == routes.end()) {
                res.status = 404;
                return;
            }
            const Route route = it->second;
            if (released.wait_for(lock, route.delay, [this] { return stopping; })) {
                res.status = 503; // stopped while a client was still waiting
                return;
            }
            if (!route.location.empty()) {
                res.set_redirect(route.location);
                return;
            }
            res.status = route.status;
            res.set_content(route.body, route.type);
        });
        port = server.bind_to_any_port("127.0.0.1");
        thread = std::thread([this] { server.listen_after_bind(); });
        while (!server.is_running())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ~RemoteServer() {
        {
            std::lock_guard lock(mutex);
            stopping = true;
        }
        released.notify_all();
        server.stop();
        thread.join();
    }
    void Serve(const std::string& path, std::string body, int status = 200,
               std::string type = "application/json") {
        std::lock_guard lock(mutex);
        routes[path] = {status, std::move(body), std::move(type), std::chrono::milliseconds(0), ""};
    }
    // Answers `path` only after `delay`, or never when the server stops first (a stalled host).
    void ServeSlow(const std::string& path, std::chrono::milliseconds delay, std::string body = "{}",
                   std::string type = "application/json") {
        std::lock_guard lock(mutex);
        routes[path] = {200, std::move(body), std::move(type), delay, ""};
    }
    // Sends `path` on to `location` (302).
    void Redirect(const std::string& path, std::string location) {
        std::lock_guard lock(mutex);
        routes[path] = {302, "", "", std::chrono::milliseconds(0), std::move(location)};
    }
    int Hits(const std::string& path) {
        std::lock_guard lock(mutex);
        return hits[path];
    }
    std::string Accept(const std::string& path) {
        std::lock_guard lock(mutex);
        return lastAccept[path];
    }
    std::string Url(const std::string& path) const {
        return "http://127.0.0.1:" + std::to_string(port) + path;
    }
    // An address where nothing listens: a closed port on the loopback.
    static std::string Offline(const std::string& path) { return "http://127.0.0.1:9" + path; }

private:
    struct Route {
        int status = 200;
        std::string body, type;
        std::chrono::milliseconds delay{0};
        std::string location; // a redirect when set
    };
    httplib::Server server;
    int port = 0;
    std::thread thread;
    std::mutex mutex;
    std::condition_variable released;
    bool stopping = false;
    std::map<std::string, Route> routes;
    std::map<std::string, int> hits;
    std::map<std::string, std::string> lastAccept;
};
