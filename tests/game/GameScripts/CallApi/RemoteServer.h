/*
 * Answers real HTTP requests inside the test process, from a thread of its own on a loopback port
 * that the system picks. Serve stores a route, the handler looks it up and notes the request, and
 * Hits and Accept read those notes from the test's thread, with one mutex guarding all three maps.
 * The constructor returns once the server is running, so Url can be used at once.
 */
#pragma once
// A local HTTP server for the online-content tests: serves fixed bodies by path, with statuses and
// a count of the requests each path received.
#include <httplib.h>

#include <atomic>
#include <chrono>
#include <map>
#include <mutex>
#include <string>
#include <thread>

class RemoteServer {
public:
    RemoteServer() {
        server.Get(".*", [this](const httplib::Request& req, httplib::Response& res) {
            std::lock_guard lock(mutex);
            // Counted before the route is looked up, so a request that ends in 404 is counted too.
            ++hits[req.path];
            lastAccept[req.path] = req.get_header_value("Accept");
            auto it = routes.find(req.path);
            if (it == routes.end()) {
                res.status = 404;
                return;
            }
            res.status = it->second.status;
            res.set_content(it->second.body, it->second.type);
        });
        port = server.bind_to_any_port("127.0.0.1");
        thread = std::thread([this] { server.listen_after_bind(); });
        while (!server.is_running())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ~RemoteServer() {
        // Listening must end first: the thread is inside listen_after_bind, and join would
        // otherwise wait for ever.
        server.stop();
        thread.join();
    }
    void Serve(const std::string& path, std::string body, int status = 200,
               std::string type = "application/json") {
        std::lock_guard lock(mutex);
        routes[path] = {status, std::move(body), std::move(type)};
    }
    int Hits(const std::string& path) {
        std::lock_guard lock(mutex);
        // A path never requested gets a new entry of 0 here.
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
    };
    httplib::Server server;
    int port = 0;
    std::thread thread;
    std::mutex mutex;
    std::map<std::string, Route> routes;
    std::map<std::string, int> hits;
    std::map<std::string, std::string> lastAccept;
};
