#pragma once

#include <httplib.h>

#include <atomic>
#include <memory>
#include <string>
#include <thread>

namespace cotalys::test {

// A quote service on 127.0.0.1 that asks to be left alone: it answers the first ARefusals
// requests with HTTP 429 "Too Many Requests" (with "Retry-After: ARetryAfter" when given), then
// passes every request on to the service at ATargetUrl and answers what it answered.
class TRefusingService {
public:
    TRefusingService(const std::string& ATargetUrl, int ARefusals,
                     const std::string& ARetryAfter = "")
        : FTargetUrl(ATargetUrl), FRefusalsLeft(ARefusals) {
        FServer.Get(".*", [this, ARetryAfter](const httplib::Request& ARequest,
                                              httplib::Response& AResponse) {
            ++FRequests;
            if (FRefusalsLeft.fetch_sub(1) > 0) {
                AResponse.status = 429;
                if (!ARetryAfter.empty()) {
                    AResponse.set_header("Retry-After", ARetryAfter);
                }
                AResponse.set_content("Too Many Requests", "text/plain");
                return;
            }
            httplib::Client client(FTargetUrl);
            std::string target = ARequest.path;
            if (!ARequest.params.empty()) {
                target += "?" + httplib::detail::params_to_query_str(ARequest.params);
            }
            if (const auto answer = client.Get(target)) {
                AResponse.status = answer->status;
                AResponse.set_content(answer->body, answer->get_header_value("Content-Type"));
            } else {
                AResponse.status = 502;
            }
        });
        FPort = FServer.bind_to_any_port("127.0.0.1");
        FThread = std::thread([this] { FServer.listen_after_bind(); });
        while (!FServer.is_running()) {
            std::this_thread::yield();
        }
    }
    ~TRefusingService() {
        FServer.stop();
        FThread.join();
    }
    TRefusingService(const TRefusingService&) = delete;
    TRefusingService& operator=(const TRefusingService&) = delete;

    std::string Url() const { return "http://127.0.0.1:" + std::to_string(FPort); }
    // Requests received so far, refused or passed on.
    int Requests() const { return FRequests.load(); }
    // Refuses the next ACount requests as well.
    void RefuseNext(int ACount) { FRefusalsLeft.store(ACount); }

private:
    std::string FTargetUrl;
    std::atomic<int> FRefusalsLeft;
    std::atomic<int> FRequests = 0;
    httplib::Server FServer;
    int FPort = 0;
    std::thread FThread;
};

}  // namespace cotalys::test
