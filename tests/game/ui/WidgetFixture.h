#pragma once
// A canvas on a 1080 x 1920 screen with a fresh saved store, reset app-wide state, and a sound
// stand-in that records what is played.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/Paths.h"
#include "engine/storage/KeyValueStore.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiTestSupport.h"
#include "game/flow/GlobalController.h"

namespace widget_testing {

struct RecordedSounds : SoundRequests {
    std::vector<std::string> played;
    void PlaySingle(const std::string& clip, float, bool, float) override { played.push_back(clip); }
};

class WidgetTest : public ::testing::Test {
protected:
    WidgetTest() {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = std::string(info->test_suite_name()) + "_" + info->name();
        for (char& c : name)
            if (c == '/') c = '_';
        storeFile = engine::Paths::DataDir() / "widgets" / (name + ".sqlite");
        std::error_code ignored;
        for (const char* suffix : {"", "-wal", "-shm"}) std::filesystem::remove(storeFile.string() + suffix, ignored);
        EXPECT_TRUE(engine::KeyValueStore::Current().Open(storeFile));
        GlobalController::ResetStatics();
        GlobalController::SetSound(&sounds);
    }
    ~WidgetTest() override {
        GlobalController::SetSound(nullptr);
        GlobalController::ResetStatics();
        engine::KeyValueStore::Current().Close();
    }

    // An element with an image, centred at `centre` (canvas units, which are screen pixels here).
    template <typename T>
    T* Widget(const std::string& name, engine::Vector2 centre = {540, 960}, engine::Vector2 size = {400, 160}) {
        engine::RectTransform& rect = engine::CreateUiObject(name, &ui.Root().gameObject());
        rect.Place({0, 0}, {0.5f, 0.5f}, centre, size);
        rect.gameObject().AddComponent<engine::Image>();
        return rect.gameObject().AddComponent<T>();
    }
    void Seconds(float seconds) { ui.world.Frames(static_cast<int>(seconds * 60.0f + 0.5f)); }

    ui_test::UiWorld ui;
    RecordedSounds sounds;
    std::filesystem::path storeFile;
};

}  // namespace widget_testing
