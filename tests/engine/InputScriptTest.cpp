// Scripted input: every verb, comments, the frame order, the errors a player's script gets, and the
// recorder whose files replay as scripts.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

#include <unistd.h>

#include "engine/runner/InputScript.h"

namespace {

using sprig::InputEvent;
using sprig::InputType;
using sprig::KeyCode;
using sprig::ScriptedEvent;

// Uses EXPECT because an ASSERT cannot be used in a function that returns a value. After a failed
// parse the caller still gets the list, so callers check its size before indexing.
std::vector<ScriptedEvent> parseOk(const std::string& text) {
    std::vector<ScriptedEvent> out;
    std::string error;
    EXPECT_TRUE(sprig::parseInputScript(text, out, error)) << text << " -> " << error;
    return out;
}

// The process id keeps parallel runs apart. Nothing is created here, and the tests that write to
// the path delete the file themselves.
std::string tempPath(const std::string& name) {
    return (std::filesystem::temp_directory_path() / ("bop42-input-" + std::to_string(::getpid()) + "-" + name)).string();
}

// One script line and the whole event it must give. Fields the verb does not use are listed with
// their defaults, so a stray value in any of them fails the case.
struct VerbCase {
    const char* line;
    std::uint64_t frame;
    InputType type;
    float x, y, ax;
    KeyCode key;
    const char* text;
};

TEST(InputScript, EachVerbGivesItsEvent) {
    // The text verb takes the rest of the line, so "#1" stays part of the string, while after
    // other verbs "#" starts a comment. In row 12 the script itself holds backslash sequences,
    // which the parser turns into a newline, one backslash and a tab. Numbers may use an exponent,
    // so 1e2 is 100, and blanks or tabs may lead the line and separate its words.
    const VerbCase cases[] = {
        {"0 down 10 20", 0, InputType::TouchDown, 10, 20, 0, KeyCode::None, ""},
        {"7 move -3.5 1e2", 7, InputType::TouchMove, -3.5f, 100, 0, KeyCode::None, ""},
        {"8 up 639.75 0", 8, InputType::TouchUp, 639.75f, 0, 0, KeyCode::None, ""},
        {"9 tilt -0.25", 9, InputType::Tilt, 0, 0, -0.25f, KeyCode::None, ""},
        {"10 text hello world", 10, InputType::Text, 0, 0, 0, KeyCode::None, "hello world"},
        {"11 text 你好 #1", 11, InputType::Text, 0, 0, 0, KeyCode::None, "你好 #1"},
        {"12 text a\\nb\\\\c\\t", 12, InputType::Text, 0, 0, 0, KeyCode::None, "a\nb\\c\t"},
        {"13 background", 13, InputType::Background, 0, 0, 0, KeyCode::None, ""},
        {"14 foreground", 14, InputType::Foreground, 0, 0, 0, KeyCode::None, ""},
        {"15 quit", 15, InputType::Quit, 0, 0, 0, KeyCode::None, ""},
        {"\t16   down\t1 2   # where the hero stands", 16, InputType::TouchDown, 1, 2, 0, KeyCode::None, ""},
        {"17 keydown left", 17, InputType::KeyDown, 0, 0, 0, KeyCode::Left, ""},
        {"18 keyup left # held one frame", 18, InputType::KeyUp, 0, 0, 0, KeyCode::Left, ""},
        {"19 keydown right", 19, InputType::KeyDown, 0, 0, 0, KeyCode::Right, ""},
        {"20 keyup right", 20, InputType::KeyUp, 0, 0, 0, KeyCode::Right, ""},
    };
    for (const VerbCase& c : cases) {
        SCOPED_TRACE(c.line);
        const auto events = parseOk(c.line);
        ASSERT_EQ(events.size(), 1u);
        const ScriptedEvent& e = events[0];
        EXPECT_EQ(e.frame, c.frame);
        EXPECT_EQ(e.event.type, c.type);
        EXPECT_FLOAT_EQ(e.event.x, c.x);
        EXPECT_FLOAT_EQ(e.event.y, c.y);
        EXPECT_FLOAT_EQ(e.event.ax, c.ax);
        EXPECT_EQ(e.event.key, c.key);
        EXPECT_EQ(e.event.text, c.text);
    }
}

// One line becomes two events, so a tap at frame 41 reaches into frame 42 and can meet events that
// other lines put there.
TEST(InputScript, TapIsDownThenUpOnTheNextFrameAtTheSamePlace) {
    const auto events = parseOk("41 tap 320.5 100");
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].frame, 41u);
    EXPECT_EQ(events[0].event.type, InputType::TouchDown);
    EXPECT_EQ(events[1].frame, 42u);
    EXPECT_EQ(events[1].event.type, InputType::TouchUp);
    for (const auto& e : events) {
        EXPECT_FLOAT_EQ(e.event.x, 320.5f);
        EXPECT_FLOAT_EQ(e.event.y, 100);
    }
}

TEST(InputScript, KeysArePressedAndReleasedInTheirFrame) {
    const auto events = parseOk("5 key back\n6 key enter\n7 key backspace");
    ASSERT_EQ(events.size(), 6u);
    const KeyCode keys[] = {KeyCode::Back, KeyCode::Enter, KeyCode::Backspace};
    // Line i gives events 2i and 2i+1: "6 key enter" is the press at index 2 and the release at
    // index 3. Both carry frame 6, unlike a tap, whose release comes a frame later.
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(events[2 * i].event.type, InputType::KeyDown);
        EXPECT_EQ(events[2 * i + 1].event.type, InputType::KeyUp);
        EXPECT_EQ(events[2 * i].event.key, keys[i]);
        EXPECT_EQ(events[2 * i + 1].event.key, keys[i]);
        EXPECT_EQ(events[2 * i].frame, static_cast<std::uint64_t>(5 + i));
        EXPECT_EQ(events[2 * i + 1].frame, static_cast<std::uint64_t>(5 + i));
    }
    EXPECT_EQ(static_cast<int>(KeyCode::Back), 6);
}

TEST(InputScript, CommentsBlankLinesAndLineEndingsAreSkippedAndFramesOrdered) {
    const auto events = parseOk(
        "# seed 7\r\n"
        "\n"
        "   \t\n"
        "  # an indented comment\n"
        "20 down 1 1\r\n"
        "10 tap 5 5\n"
        "20 move 2 2\n"
        "11 text later line of frame 11");  // no final newline
    ASSERT_EQ(events.size(), 5u);
    // The tap at frame 10 puts its release into frame 11, next to the text line. The press at 20
    // stands before the tap in the file but sorts behind it, so file order counts just within a
    // frame.
    const std::uint64_t frames[] = {10, 11, 11, 20, 20};
    for (std::size_t i = 0; i < events.size(); ++i) EXPECT_EQ(events[i].frame, frames[i]) << i;
    // Within a frame the file's order holds: the tap's up (line 6) before the text (line 8).
    EXPECT_EQ(events[1].event.type, InputType::TouchUp);
    EXPECT_EQ(events[2].event.type, InputType::Text);
    EXPECT_EQ(events[3].event.type, InputType::TouchDown);
    EXPECT_EQ(events[4].event.type, InputType::TouchMove);
    // A script without events is valid, not an error.
    EXPECT_TRUE(parseOk("").empty());
    EXPECT_TRUE(parseOk("# nothing but a comment\n\n").empty());
}

struct BadCase {
    const char* text;
    const char* error;  // the whole "<line>: <reason>" or its start
};

TEST(InputScript, MalformedLinesAreRejectedWithTheirLineAndReason) {
    const BadCase cases[] = {
        {"tap 1 2", "1: bad frame number 'tap'"},
        {"-1 tap 1 2", "1: bad frame number '-1'"},
        {"1.5 tap 1 2", "1: bad frame number '1.5'"},
        {"99999999999999999999999 quit", "1: bad frame number"},
        {"# ok\n12", "2: missing event after frame 12"},
        {"\n\n3 jump 1 2", "3: unknown event 'jump'"},
        {"1 tap 1", "1: tap needs X Y"},
        {"1 down", "1: down needs X Y"},
        {"1 move 1 # comment hides Y", "1: move needs X Y"},
        {"1 up x 2", "1: bad X 'x'"},
        {"1 up 2 nan", "1: bad Y 'nan'"},
        {"1 tap 1 inf", "1: bad Y 'inf'"},
        {"1 tap 1 2 3", "1: unexpected '3' after tap"},
        {"1 tilt", "1: tilt needs AX"},
        {"1 tilt left", "1: bad AX 'left'"},
        {"1 key", "1: key needs a key name"},
        {"1 key escape", "1: unknown key 'escape'"},
        {"1 keydown", "1: keydown needs left or right"},
        {"1 keyup # which?", "1: keyup needs left or right"},
        {"1 keydown back", "1: keydown takes left or right, not 'back'"},
        {"1 keyup up", "1: keyup takes left or right, not 'up'"},
        {"1 keydown left right", "1: unexpected 'right' after keydown"},
        {"1 quit now", "1: unexpected 'now' after quit"},
        {"1 text", "1: text needs a STRING"},
        {"1 text   ", "1: text needs a STRING"},
        {"1 text bad \\q", "1: unknown escape \\q"},
        {"1 text ends with \\", "1: text ends with a lone backslash"},
        {"1 text \xff\xfe", "1: text is not valid UTF-8"},
    };
    for (const BadCase& c : cases) {
        SCOPED_TRACE(c.text);
        // Starts with one element so that the check for emptiness proves a failed parse clears the
        // list, not just that it added nothing.
        std::vector<ScriptedEvent> out(1);
        std::string error;
        EXPECT_FALSE(sprig::parseInputScript(c.text, out, error));
        EXPECT_EQ(error.rfind(c.error, 0), 0u) << error;
        EXPECT_TRUE(out.empty());
    }
    // A NUL byte inside a line.
    std::vector<ScriptedEvent> out;
    std::string error;
    // The length is given because building the string from a plain literal would stop at the NUL:
    // 7 bytes for the first line and 9 for the second. The valid first line does not save the
    // script.
    EXPECT_FALSE(sprig::parseInputScript(std::string("1 quit\n2 te\0xt a", 16), out, error));
    EXPECT_EQ(error, "2: NUL byte in line");
}

TEST(InputScript, ArbitraryBytesNeverBreakTheParser) {
    std::mt19937 rng(42);
    // Digits, separators, escapes and pieces of the verbs make it likely that some lines get past
    // the frame number. The last bytes are a split-up Chinese character and one that is invalid in
    // UTF-8.
    const std::string alphabet = "0123456789 \t\n\r#.-+e\\ntapdownmoveuptiltkeybacktextquit\xe4\xbd\xa0\xff";
    for (int round = 0; round < 3000; ++round) {
        std::string text;
        const int length = static_cast<int>(rng() % 80);
        for (int i = 0; i < length; ++i) {
            // About one byte in four is drawn from all 256 values, NUL included; the rest come
            // from the alphabet.
            text += (rng() % 4 == 0) ? static_cast<char>(rng() % 256) : alphabet[rng() % alphabet.size()];
        }
        std::vector<ScriptedEvent> out;
        std::string error;
        // Both results are fine. Success must give frames in rising or equal order, and failure
        // must open with a line number, which counts from 1 and so cannot begin with 0.
        if (sprig::parseInputScript(text, out, error)) {
            for (std::size_t i = 1; i < out.size(); ++i) EXPECT_LE(out[i - 1].frame, out[i].frame);
        } else {
            ASSERT_FALSE(error.empty());
            EXPECT_TRUE(error[0] >= '1' && error[0] <= '9') << error;
        }
    }
}

TEST(InputScript, FormattedLinesParseBackToTheSameEvents) {
    std::vector<InputEvent> events(11);
    // Values such as 0.1 and 1137.7778 have no exact decimal form of a few digits, so the
    // formatter must print enough of them to get the very same float back.
    events[0].type = InputType::TouchDown; events[0].x = 0.1f; events[0].y = 1137.7778f;
    events[1].type = InputType::TouchMove; events[1].x = -12.345678f; events[1].y = 3;
    events[2].type = InputType::TouchUp; events[2].x = 640; events[2].y = 1e-3f;
    events[3].type = InputType::Tilt; events[3].ax = -0.4999f;
    // Holds a backslash followed by the letter n, then a real newline. If the backslash were not
    // escaped on writing, both would read back as newlines.
    events[4].type = InputType::Text; events[4].text = "名字\\n\nline\ttwo\r";
    events[5].type = InputType::Background;
    events[6].type = InputType::Quit;
    // A line whose text is plain blanks is refused with "text needs a STRING", so the formatter
    // has to write such a string in another form.
    events[7].type = InputType::Text; events[7].text = "   ";  // blanks alone survive the trip
    events[8].type = InputType::Text; events[8].text = " a b ";
    events[9].type = InputType::KeyDown; events[9].key = KeyCode::Left;  // a steering key's press and release
    events[10].type = InputType::KeyUp; events[10].key = KeyCode::Right;
    std::string script;
    // Event i gets frame 100+i. The frames rise, so sorting keeps the events in place and the
    // lists can be compared index by index.
    for (std::size_t i = 0; i < events.size(); ++i) script += sprig::formatInputLine(100 + i, events[i]) + "\n";
    const auto back = parseOk(script);
    ASSERT_EQ(back.size(), events.size());
    for (std::size_t i = 0; i < events.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(back[i].frame, 100 + i);
        EXPECT_EQ(back[i].event.type, events[i].type);
        EXPECT_EQ(back[i].event.x, events[i].x);  // exactly: a replay must see the same floats
        EXPECT_EQ(back[i].event.y, events[i].y);
        EXPECT_EQ(back[i].event.ax, events[i].ax);
        EXPECT_EQ(back[i].event.key, events[i].key);
        EXPECT_EQ(back[i].event.text, events[i].text);
    }
    InputEvent other;
    other.type = InputType::KeyUp;
    other.key = KeyCode::Other;
    // This key has no name in the script language, so the formatter gives an empty string instead
    // of a line the parser would refuse.
    EXPECT_EQ(sprig::formatInputLine(1, other), "");
}

TEST(InputScript, RecorderWritesTheSeedThenEachEventOnce) {
    const std::string file = tempPath("record.txt");
    {
        // The inner block ends the recorder before the file is read, so everything it still has to
        // write out is in place by then.
        sprig::InputRecorder recorder;
        std::string error;
        ASSERT_TRUE(recorder.open(file, 1234, error)) << error;
        InputEvent down; down.type = InputType::TouchDown; down.x = 5; down.y = 6;
        InputEvent keyDown; keyDown.type = InputType::KeyDown; keyDown.key = KeyCode::Back;
        InputEvent keyUp = keyDown; keyUp.type = InputType::KeyUp;
        InputEvent tilt; tilt.type = InputType::Tilt; tilt.ax = 0.25f;
        recorder.record(3, down);
        recorder.record(4, tilt);
        recorder.record(5, tilt);  // unchanged: not written again
        tilt.ax = 0;
        // Going back to zero is a change like any other. Without this line a replay would stay
        // tilted at 0.25.
        recorder.record(6, tilt);
        recorder.record(7, keyDown);
        recorder.record(8, keyUp);
        keyDown.key = keyUp.key = KeyCode::Left;  // a steering key: held from 9 to 12
        recorder.record(9, keyDown);
        recorder.record(12, keyUp);
    }
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    // The back key's press at 7 leaves no line; its release at 8 writes "key", which replays as
    // press and release together in frame 8. Steering keys get a line for each side, so the hold
    // from 9 to 12 keeps its length.
    EXPECT_EQ(text.str(),
              "# seed 1234\n3 down 5 6\n4 tilt 0.25\n6 tilt 0\n8 key back\n9 keydown left\n12 keyup left\n");
    std::vector<ScriptedEvent> replay;
    std::string error;
    EXPECT_TRUE(sprig::loadInputScript(file, replay, error)) << error;
    // Six event lines give seven events, since "key back" counts twice; the seed line is a comment
    // to the parser.
    EXPECT_EQ(replay.size(), 7u);  // the back key is pressed and released again; left is held as it was
    std::filesystem::remove(file);
}

TEST(InputScript, LoadingNamesTheFileAndLine) {
    const std::string file = tempPath("bad.txt");
    std::ofstream(file) << "# warm-up\n10 tap 1 2\n11 hop\n";
    std::vector<ScriptedEvent> out;
    std::string error;
    EXPECT_FALSE(sprig::loadInputScript(file, out, error));
    EXPECT_EQ(error, "INPUT: " + file + ":3: unknown event 'hop' (known: tap down move up tilt key keydown keyup text "
                     "background foreground quit)");
    std::filesystem::remove(file);
    // The file is gone now, so the message names it without a line number.
    EXPECT_FALSE(sprig::loadInputScript(file, out, error));
    EXPECT_EQ(error.rfind("INPUT: " + file + ": cannot read", 0), 0u) << error;
}

}  // namespace
