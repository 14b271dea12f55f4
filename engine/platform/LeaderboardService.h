#pragma once
// The platform's game services: a signed-in player and the leaderboard screen.
namespace engine {

class LeaderboardService {
public:
    virtual ~LeaderboardService() = default;
    virtual bool IsSignedIn() const = 0;
    // Shows the leaderboard screen; does nothing unless signed in.
    virtual void ShowLeaderboard() = 0;
};

// Desktop: there are no game services, so no player is ever signed in.
class DesktopLeaderboard final : public LeaderboardService {
public:
    bool IsSignedIn() const override { return false; }
    void ShowLeaderboard() override {}
};

// Test double: the test decides whether a player is signed in.
class ScriptedLeaderboard final : public LeaderboardService {
public:
    bool IsSignedIn() const override { return signedIn; }
    void ShowLeaderboard() override {
        if (signedIn) ++shown;
    }
    bool signedIn = false;
    int shown = 0;
};

}  // namespace engine
