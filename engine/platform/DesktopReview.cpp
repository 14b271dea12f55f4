/*
 * Queues review callbacks with a due time and runs them from Pump, whose argument is the only
 * clock used here. The token from a request is handed back to LaunchReviewFlow, where 0 counts as
 * no information.
 */
#include "engine/platform/DesktopReview.h"

#include <algorithm>

#include "engine/core/Log.h"

namespace engine {

void DesktopReview::RequestReviewFlow(std::function<void(const ReviewRequestResult&)> done) {
    ReviewRequestResult result;
    if (fail) {
        result.error = "The review service is unavailable";
    } else {
        result.ok = true;
        result.info.token = nextToken++;
    }
    // Counted from the last pumped time: with now at 10.0 and a delay of 0.3, a Pump at 10.2
    // leaves it and one at 10.5 runs it.
    pending.push_back({now + delay, [done = std::move(done), result] {
                           if (done) done(result);
                       }});
}

void DesktopReview::LaunchReviewFlow(const ReviewInfo& info, std::function<void()> done) {
    if (info.token == 0) {
        Log::Warning("Review: launched without review information; nothing shows");
    } else {
        ++launches;
        Log::Info("Review: the store's review prompt would open here");
    }
    // Due at once, but run by the next Pump and not inside this call.
    pending.push_back({now, std::move(done)});
}

void DesktopReview::Pump(double realTime) {
    // A smaller time than before is ignored, so now does not go back.
    now = std::max(now, realTime);
    std::vector<Pending> due;
    for (auto it = pending.begin(); it != pending.end();) {
        if (it->due <= now) {
            due.push_back(std::move(*it));
            it = pending.erase(it);
        } else {
            ++it;
        }
    }
    // Run after the scan, because a callback may add to pending and invalidate its iterators.
    for (auto& entry : due)
        if (entry.fn) entry.fn();
}

}  // namespace engine
