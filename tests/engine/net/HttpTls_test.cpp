/*
 * Serves HTTPS on loopback with a certificate signed by its own key and checks that the client
 * refuses it with a TLS error. The server counts handler runs, so the test can tell a connection
 * refused in the handshake from a response fetched and then thrown away.
 */
#include "engine/core/Log.h"
#include "engine/net/Http.h"

#include <gtest/gtest.h>
#include <httplib.h>
#include <openssl/evp.h>
#include <openssl/x509.h>

#include <chrono>
#include <optional>
#include <thread>

using namespace std::chrono_literals;

namespace {

// A server with a freshly made self-signed certificate: nothing any machine trusts.
class SelfSignedServer {
public:
    SelfSignedServer() {
        key = EVP_RSA_gen(2048);
        cert = X509_new();
        ASN1_INTEGER_set(X509_get_serialNumber(cert), 1);
        // Valid from now for 3600 seconds, so the dates give the client no cause to refuse.
        X509_gmtime_adj(X509_getm_notBefore(cert), 0);
        X509_gmtime_adj(X509_getm_notAfter(cert), 3600);
        X509_set_pubkey(cert, key);
        X509_NAME* name = X509_get_subject_name(cert);
        X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC,
                                   reinterpret_cast<const unsigned char*>("127.0.0.1"), -1, -1, 0);
        // The issuer equals the subject, and the key that signs is the certificate's own. Signing
        // comes last because the signature covers the fields set before it.
        X509_set_issuer_name(cert, name);
        X509_sign(cert, key, EVP_sha256());
        server = std::make_unique<httplib::SSLServer>(cert, key);
        server->Get("/text", [this](const httplib::Request&, httplib::Response& res) {
            ++served;
            res.set_content("secret", "text/plain");
        });
        port = server->bind_to_any_port("127.0.0.1");
        thread = std::thread([this] { server->listen_after_bind(); });
        while (!server->is_running())
            std::this_thread::sleep_for(1ms);
    }
    // The thread ends before its server is destroyed, and the server goes before the certificate
    // and key it was given, which this class frees itself.
    ~SelfSignedServer() {
        server->stop();
        thread.join();
        server.reset();
        X509_free(cert);
        EVP_PKEY_free(key);
    }

    EVP_PKEY* key = nullptr;
    X509* cert = nullptr;
    std::unique_ptr<httplib::SSLServer> server;
    int port = 0;
    std::thread thread;
    std::atomic<int> served{0};
};

TEST(HttpTls, UntrustedCertificateIsATlsFailure) {
    engine::LogCapture log;
    SelfSignedServer server;
    // Without a usable certificate and key the connection would fail for another reason, and the
    // test would say nothing about trust.
    ASSERT_TRUE(server.server->is_valid());
    engine::Http http;
    std::optional<engine::HttpResponse> got;
    http.GetText("https://127.0.0.1:" + std::to_string(server.port) + "/text", {},
                 [&](engine::HttpResponse r) { got = std::move(r); });
    auto end = std::chrono::steady_clock::now() + 10s;
    while (!got && std::chrono::steady_clock::now() < end) {
        http.Pump();
        std::this_thread::sleep_for(2ms);
    }
    ASSERT_TRUE(got.has_value());
    EXPECT_EQ(got->error, engine::HttpError::Tls) << got->errorText;
    EXPECT_TRUE(got->body.empty());
    EXPECT_EQ(server.served.load(), 0);
}

} // namespace
