#pragma once
// Desktop review: a request answers after a short real-time delay (or fails, as a setting);
// the launched flow is logged, as a desktop has no store to rate in.
#include <vector>

#include "engine/platform/ReviewService.h"

namespace engine {

class DesktopReview final : public ReviewService {
public:
    DesktopReview(double answerDelaySeconds = 0.3, bool requestsFail = false)
        : delay(answerDelaySeconds), fail(requestsFail) {}
    void RequestReviewFlow(std::function<void(const ReviewRequestResult&)> done) override;
    void LaunchReviewFlow(const ReviewInfo& info, std::function<void()> done = {}) override;
    void Pump(double realTime) override;
    int Launches() const { return launches; }

private:
    struct Pending {
        double due;
        std::function<void()> fn;
    };
    double delay;
    bool fail;
    double now = 0.0;
    uint64_t nextToken = 1;
    int launches = 0;
    std::vector<Pending> pending;
};

}  // namespace engine
