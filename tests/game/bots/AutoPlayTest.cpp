// The autoplay's report: one line per level in the command line's exact format, and the summary.
#include <gtest/gtest.h>

#include "game/bots/AutoPlay.h"

TEST(AutoPlay, LevelLinesKeepTheCommandLinesFormat) {
    struct Case {
        AutoPlayResult result;
        const char* line;
    } cases[] = {
        {{3, GameMode::HideNSeek, CharacterRole::Hide, true, 2, 6, 61.54f, 300},
         "level 3 mode HideNSeek role Hide result win caught 2/6 time 61.5 coins 300"},
        {{12, GameMode::HideNSeek, CharacterRole::Seek, false, 0, 5, 72.06f, 0},
         "level 12 mode HideNSeek role Seek result loss caught 0/5 time 72.1 coins 0"},
        {{7, GameMode::BloodyFactory, CharacterRole::Killer, true, 6, 6, 9.0f, 1250},
         "level 7 mode BloodyFactory role Killer result win caught 6/6 time 9.0 coins 1250"},
    };
    for (const Case& c : cases) EXPECT_EQ(AutoPlay::FormatLine(c.result), c.line);
}
