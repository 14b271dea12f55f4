// The notice that progress cannot be saved: shown while the store cannot reach its file, gone
// once a flush reaches it again.
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/storage/KeyValueStore.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"
#include "game/ui/SaveNotice.h"
#include "tests/game/flow/GameTestWorld.h"

namespace {

TEST(SaveNoticeTest, ShowsWhileTheStoreCannotSaveAndGoesWhenItCan) {
    game_testing::GameTestWorld world;
    engine::RectTransform& root = engine::CreateUiObject("Canvas", nullptr);
    SaveNotice& notice = SaveNotice::Build(root);
    world.Frames(2);
    ASSERT_TRUE(notice.banner);
    EXPECT_FALSE(notice.banner->ActiveSelf()) << "a store that saves needs no notice";

    // A folder where the file should be: nothing can be saved.
    world.Store().Close();
    const std::filesystem::path folder = world.storeFile.string() + ".folder";
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    ASSERT_FALSE(world.Store().Open(folder));
    world.Frames(1);
    EXPECT_TRUE(notice.banner->ActiveSelf());

    // The folder goes; the next flush makes the file and the notice goes with it.
    std::filesystem::remove(folder);
    world.Store().SetInt("coins", 1);
    EXPECT_TRUE(world.Store().Flush());
    world.Frames(1);
    EXPECT_FALSE(notice.banner->ActiveSelf());
    world.Store().Close();
    std::filesystem::remove_all(folder);
}

}  // namespace
