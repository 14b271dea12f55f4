// Links: only http and https addresses with a host are opened.
#include <gtest/gtest.h>

#include "engine/platform/LinkService.h"

namespace {

TEST(LinkService, OnlyWebLinksWithAHostAreOpenable) {
    struct Case {
        std::string url;
        bool openable;
    };
    const Case cases[] = {
        {"https://play.example.com/store/apps/dev?id=1", true},
        {"http://example.com", true},
        {"HTTPS://Example.com/Page", true},
        {"https://", false},
        {"https:///path", false},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"market://details?id=com.zu.", false},
        {"ftp://example.com", false},
        {"example.com", false},
        {"", false},
        {"https://example.com/a b", false},
        {"https://example.com/\n--flag", false},
        {"https://example.com\\evil", false},
        {" https://example.com", false},
        {"https://example.com/" + std::string(3000, 'a'), false},
        {std::string("https://example.com/\0x", 21), false},
        // Where the game's own settings check and this one used to disagree:
        {"https://@example.com", false},
        {"https://user:secret@example.com/page", false},
        {"https://example.com@evil.example/", false},
        {"https://example.com/page?from=a@b", true},  // an "@" after the host is part of the path
        {"https://example.com/\"onclick", false},
        {"https://example.com/`x`", false},
    };
    for (const Case& c : cases) EXPECT_EQ(engine::IsOpenableLink(c.url), c.openable) << c.url;
}

TEST(LinkService, TheDoubleRefusesWhatTheDesktopRefuses) {
    engine::ScriptedLinks links;
    EXPECT_TRUE(links.OpenLink("https://example.com/page"));
    EXPECT_FALSE(links.OpenLink("file:///tmp/x"));
    EXPECT_EQ(links.opened, std::vector<std::string>({"https://example.com/page"}));
    EXPECT_EQ(links.refused, 1);
}

TEST(LinkService, HeadlessDesktopLinksAreLoggedNotLaunched) {
    engine::DesktopLinks links(false);
    EXPECT_TRUE(links.OpenLink("https://example.com"));
    EXPECT_FALSE(links.OpenLink("mailto:someone@example.com"));
}

}  // namespace
