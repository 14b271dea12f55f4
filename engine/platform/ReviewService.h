#pragma once
// The store's in-app review: request a review flow (answered later on the main thread), then
// launch it with the information the request returned. Whether a prompt shows is the store's call.
#include <cstdint>
#include <functional>
#include <string>

namespace engine {

struct ReviewInfo {
    uint64_t token = 0;  // 0: no review information
};

struct ReviewRequestResult {
    bool ok = false;
    std::string error;  // set when not ok
    ReviewInfo info;
};

class ReviewService {
public:
    virtual ~ReviewService() = default;
    virtual void RequestReviewFlow(std::function<void(const ReviewRequestResult&)> done) = 0;
    // Launches the flow; done (may be empty) runs on the main thread when the flow ends.
    virtual void LaunchReviewFlow(const ReviewInfo& info, std::function<void()> done = {}) = 0;
    virtual void Pump(double /*realTime*/) {}
};

}  // namespace engine
