// Text labels: markup, line breaks, wrapping and glyphs from the font packages.
#include <gtest/gtest.h>

#include <cmath>

#include "UiTestSupport.h"
#include "engine/core/Log.h"
#include "engine/ui/Font.h"
#include "engine/ui/Text.h"

using namespace engine;

namespace {

struct TextFixture : ::testing::Test {
    ui_test::UiWorld w;
    Text* label = nullptr;
    void SetUp() override {
        RectTransform& r = CreateUiObject("Label", w.Root());
        r.Place({0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {800, 600});
        label = r.gameObject().AddComponent<Text>();
        label->FontName = "Display";
        label->FontSize = 80;
    }
};

TEST_F(TextFixture, SizeMarkupMakesALargeSecondLine) {
    // Stops the test with the package to install when the face is not found, since the
    // measurements below would mean nothing without it.
    ASSERT_GE(w.ui.Fonts().Face("Display"), 0) << "install fonts-comfortaa";
    label->SetText("TIME TO HIDE\n<size=200>5</size>");
    EXPECT_EQ(label->PlainText(), "TIME TO HIDE\n5");
    w.ui.UpdateLayout();
    Vector2 size = label->PreferredSize();
    EXPECT_EQ(label->LineCount(), 2);
    // One 80-unit line plus one 200-unit line: the block is much taller than two small lines.
    FaceMetrics small = w.ui.Fonts().Metrics(w.ui.Fonts().Face("Display"), 80);
    // Sizes 80 and 200 add up to 280, about 3.5 small lines, so 3 leaves some room.
    EXPECT_GT(size.y, small.LineHeight * 3.0f);
    const UiDrawList& list = w.ui.BuildDrawList();
    // "TIMETOHIDE" and "5": 11 glyph quads (spaces draw nothing).
    EXPECT_EQ(list.TriangleCount(), 11 * 2);
    // The digit is the tallest quad, well over twice the height of a capital letter.
    float tallest = 0, first = -1;
    // Each glyph is four vertices, and vertices 0 and 3 are the two ends of one side, so their y
    // distance is the glyph's height. The first quad is the T of TIME; -1 marks that it has not
    // been measured yet.
    for (size_t i = 0; i + 3 < list.Vertices().size(); i += 4) {
        float h = std::fabs(list.Vertices()[i + 3].Position.y - list.Vertices()[i].Position.y);
        if (first < 0) first = h;
        tallest = std::max(tallest, h);
    }
    // The sizes differ by 200 / 80 = 2.5, so a factor of 2 allows for the different shapes of the
    // glyphs.
    EXPECT_GT(tallest, first * 2.0f);
}

TEST_F(TextFixture, UnknownTagsShowAsWrittenAndColorSpansTint) {
    // A size that is not a number counts as unknown, so its tag stays in the text, while the valid
    // colour tags are removed.
    label->SetText("a<b>c<size=x>d<color=#FF0000>e</color>f");
    EXPECT_EQ(label->PlainText(), "a<b>c<size=x>def");
}

TEST_F(TextFixture, WordsWrapAtTheRectangleWidth) {
    label->FontName = "Text";
    label->FontSize = 48;
    label->SetText("the monster is coming for you so hide behind the sofa right now");
    w.ui.UpdateLayout();
    Vector2 size = label->PreferredSize();
    EXPECT_GT(label->LineCount(), 1);
    EXPECT_LE(size.x, 800.0f);
    label->WordWrap = false;
    // Asking for the size again must take in the changed WordWrap without a layout pass; the line
    // count is read after it.
    size = label->PreferredSize();
    EXPECT_EQ(label->LineCount(), 1);
    EXPECT_GT(size.x, 800.0f);
}

TEST_F(TextFixture, IconsComeFromTheIconFaceInsideOtherText) {
    ASSERT_GE(w.ui.Fonts().Face("Icons"), 0) << "install fonts-font-awesome";
    label->FontName = "Text";
    label->SetText("\xef\x81\x8b");  // U+F04B, play
    w.ui.UpdateLayout();
    EXPECT_EQ(w.ui.BuildDrawList().TriangleCount(), 2);
}

TEST_F(TextFixture, AnUnknownFaceIsReportedOnceAndDrawsNothing) {
    LogCapture capture;
    label->FontName = "NoSuchFace";
    label->SetText("hello");
    w.ui.BuildDrawList();
    // The second build would raise the count to 2 if the error were logged on every draw.
    w.ui.BuildDrawList();
    EXPECT_EQ(capture.Count(LogLevel::Error), 1);
    EXPECT_TRUE(capture.Contains(LogLevel::Error, "NoSuchFace"));
    EXPECT_EQ(w.ui.DrawList().TriangleCount(), 0);
}

TEST_F(TextFixture, OutlineAndShadowDrawUnderTheLetters) {
    label->SetText("7");
    label->OutlineWidth = 6;
    label->ShadowColor = Color(0, 0, 0, 0.5f);
    const UiDrawList& list = w.ui.BuildDrawList();
    ASSERT_EQ(list.TriangleCount(), 3 * 2);  // shadow, outline, letter
    // The letter comes last and is white; the outline quad is larger than the letter's.
    EXPECT_EQ(list.Vertices()[8].Rgba, 0xFFFFFFFFu);
    // Quads come in drawing order: shadow in vertices 0 to 3, outline in 4 to 7, letter in 8 to
    // 11.
    float outlineWidth = list.Vertices()[5].Position.x - list.Vertices()[4].Position.x;
    float letterWidth = list.Vertices()[9].Position.x - list.Vertices()[8].Position.x;
    // The outline adds 6 on both sides, so 12 in width.
    EXPECT_NEAR(outlineWidth, letterWidth + 12, 2.0f);
}

TEST(Utf8, DecodesMultiByteAndReplacesBrokenBytes) {
    std::string_view text = "A\xc3\xa9\xe2\x82\xac\xf0\x9f\x98\x80\xff";
    // DecodeUtf8 moves i past what it read. It must advance on a broken byte too, or the loop
    // below would never end.
    size_t i = 0;
    std::vector<uint32_t> out;
    while (i < text.size()) out.push_back(DecodeUtf8(text, i));
    EXPECT_EQ(out, (std::vector<uint32_t>{'A', 0xE9, 0x20AC, 0x1F600, 0xFFFD}));
    // The first byte announces three bytes but only two are there, so decoding must stop at the
    // end of the text.
    std::string_view cut = "\xe2\x82";
    i = 0;
    EXPECT_EQ(DecodeUtf8(cut, i), 0xFFFDu);
}

}  // namespace
