#pragma once
// The test double of the review service: requests wait until the test answers them.
#include <vector>

#include "engine/platform/ReviewService.h"

namespace engine {

class ScriptedReview final : public ReviewService {
public:
    void RequestReviewFlow(std::function<void(const ReviewRequestResult&)> done) override {
        ++requests;
        pending = std::move(done);
    }
    void LaunchReviewFlow(const ReviewInfo& info, std::function<void()> done = {}) override {
        launched.push_back(info);
        if (done) done();
    }
    // Answers the pending request; false when none is pending.
    bool Answer(const ReviewRequestResult& result) {
        auto done = std::move(pending);
        pending = nullptr;
        if (!done) return false;
        done(result);
        return true;
    }
    int requests = 0;
    std::vector<ReviewInfo> launched;

private:
    std::function<void(const ReviewRequestResult&)> pending;
};

}  // namespace engine
