// The settings' feedback button on a machine with no mail program (a headless run opens none): the
// address shows in a note over the screen, and a tap puts the note away. Taps go where the dump draws
// the feedback row, at each shape.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "DumpLook.h"
#include "ProgramRun.h"

namespace {

using e2e::JsonValue;

// Each look at the screen is a separate run of the program from frame 0, so the test goes forward
// by lengthening one tap script and replaying it. runTo plays the script and returns the scene
// dump, feedbackRow finds in that dump where the next tap belongs, and out_ holds the stderr of
// the latest run only.
class FeedbackNote : public e2e::ProgramTest, public ::testing::WithParamInterface<e2e::ScreenShape> {
protected:
    JsonValue runTo(const std::string& script, int frames) {
        // The temporary stream closes at the end of this statement, so the script is on disk
        // before the program starts.
        std::ofstream(path("in.txt"), std::ios::trunc) << script;
        // Runs within one case share a folder; settings stored by the last one must not carry over
        // into the next.
        std::filesystem::remove_all(path("data"));
        const std::string dump = "d" + std::to_string(frames) + ".json";
        const e2e::Outcome o = run(std::string("--headless --seed 5 --size ") + GetParam().size +
                                   " --input in.txt --data-dir data --frames " + std::to_string(frames) + " --dump " + dump);
        EXPECT_EQ(o.status, 0) << o.err;
        out_ = o.err;
        return bop42test::JsonReader::parse(read(path(dump)));
    }
    std::string out_;
};

// The feedback row: the menu item drawn around the feedback icon.
const JsonValue* feedbackRow(const JsonValue& dump) {
    // The result points into `dump`, which must outlive it. Only the vertical span is compared,
    // edges excluded, and null means no row holds the icon.
    std::vector<const JsonValue*> items;
    e2e::findAll(dump.at("tree"), "MenuItemSprite", items);
    std::vector<const JsonValue*> sprites;
    e2e::findAll(dump.at("tree"), "Sprite", sprites);
    for (const JsonValue* icon : sprites) {
        if (icon->at("content").string != "SuggestIcon.png") continue;
        for (const JsonValue* item : items) {
            const auto& box = item->at("screenBox").array;
            const double y = e2e::num(*icon, "screenY");
            if (box[1].number < y && y < box[3].number) return item;
        }
    }
    return nullptr;
}

TEST_P(FeedbackNote, WithNoMailProgramTheAddressShowsUntilATap) {
    const double h = GetParam().height;
    // With a height of 960 this gives "60 tap 549 857.000000".
    const std::string settings = "60 tap 549 " + std::to_string(h - 103) + "\n";
    const JsonValue open = runTo(settings, 200);
    ASSERT_EQ(open.at("scene").string, "GameSettingLayer");
    const JsonValue* row = feedbackRow(open);
    ASSERT_NE(row, nullptr);

    // The tap falls on frame 200, where the dump that located the row was taken.
    const std::string tapped = settings + e2e::tapAt(200, *row);
    const JsonValue shown = runTo(tapped, 240);
    EXPECT_NE(out_.find("MAIL: no mail program"), std::string::npos) << out_;
    const JsonValue* note = e2e::findType(shown.at("tree"), "FeedbackNote");
    ASSERT_NE(note, nullptr) << "nothing shows the address";
    std::vector<const JsonValue*> labels;
    e2e::findAll(*note, "Label", labels);
    bool address = false;
    for (const JsonValue* label : labels) {
        const std::string& text = label->at("content").string;
        if (text.find('@') == std::string::npos) continue;
        address = true;
        const auto& box = label->at("screenBox").array;
        EXPECT_GE(box[0].number, 0) << "the address runs off the screen";
        EXPECT_LE(box[2].number, 640);
    }
    // Without this flag, a note with no address in it would pass the loop unchecked.
    EXPECT_TRUE(address);

    const JsonValue gone = runTo(tapped + "260 tap 320 100\n", 300);
    EXPECT_EQ(e2e::findType(gone.at("tree"), "FeedbackNote"), nullptr);
    EXPECT_EQ(gone.at("scene").string, "GameSettingLayer");
}

INSTANTIATE_TEST_SUITE_P(Shapes, FeedbackNote, ::testing::ValuesIn(e2e::kScreenShapes), e2e::shapeCaseName);

}  // namespace
