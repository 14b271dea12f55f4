#pragma once
// Fixed names, texts and links of the game. The three links are settings (see GameSettings):
// the values here are what they hold when the settings file does not change them.
#include <array>
#include <string>

#include "engine/core/RunState.h"

struct Constants {
    static constexpr float EPSILON = 1e-5f;
    static inline const std::string AppName = "";
    static inline const std::string PackageName = "com.zu.";
    // The links as shipped; the run's links start as these and settings may replace them.
    static inline const std::string DefaultFacebookPageURL = "https://www.facebook.com/hidehuntgame";
    static inline const std::string DefaultAppURL = "https://play.google.com/store/apps/details?id=" + PackageName;
    static inline const std::string DefaultStoreURL = "https://play.google.com/store/apps/developer?id=HideHunt";
    // The links of this run, kept in the run's context: the shipped ones until settings.json
    // replaces one (GameSettings::Load); a fresh context starts from the shipped ones.
    struct Links {
        std::string FacebookPageURL = DefaultFacebookPageURL;
        std::string AppURL = DefaultAppURL;
        std::string StoreURL = DefaultStoreURL;
    };
    static std::string& FacebookPageURL() { return engine::RunState::Get<Links>().FacebookPageURL; }
    static std::string& AppURL() { return engine::RunState::Get<Links>().AppURL; }
    static std::string& StoreURL() { return engine::RunState::Get<Links>().StoreURL; }
    static inline const std::string SharingContent =
        "I got [score] score in this awesome " + AppName + " game! Who can beat me?";
    static inline const std::array<std::string, 4> RateUsContent = {
        "Give us your valuable feedback to improve the game?",
        "Like " + AppName + "? \nRate it please!",
        "Your precious rating is important to " + AppName + ". \nRate now?",
        "Enjoying the game? \nTell others how cool you play it!",
    };

    struct Tag {
        static constexpr const char* Human = "Human";
        static constexpr const char* FootPrint = "FootPrint";
        static constexpr const char* Trap = "Trap";
        static inline const std::string Obstacle = "Obstacle";
        static inline const std::string Loot = "Loot";
        static inline const std::string Boost = "Boost";
    };

    struct Layer {
        static inline const std::string Obstacle = "Obstacle";
        static inline const std::string DisabledGround = "DisabledGround";
        static inline const std::string PathPoint = "PathPoint";
    };
};
