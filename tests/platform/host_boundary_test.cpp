// What the machine tells its host and when: frames as the screen changes, and a quit
// request acted on at the next poll, through the machine's own exit.
#include <gtest/gtest.h>

#include <vector>

#include "platform/host.hpp"
#include "platform/machine.hpp"
#include "platform/pc.hpp"
#include "platform/gfx.hpp"

#include "support/case_name.hpp"
#include "support/stdout_capture.hpp"

namespace {

using namespace pc;

struct Exited {
    int status;
};

// Answers nothing, keeps what it is told; asks to quit once `quit_after` polls have come.
class RecordingHost final : public Host {
public:
    void set_mode(ScreenKind kind) override {
        modes.push_back(kind);
        poll();
    }
    void present(const Frame& f) override {
        texts.emplace_back(f.text_changed, std::vector<TextRun>(f.text.begin(), f.text.end()));
        if (f.pixels == nullptr) {  // the text screen: its text only
            ++text_screen_frames;
            return;
        }
        frames.push_back(f);
        pixel_at_100_100.push_back(f.pixels[100 * SCREEN_WIDTH + 100]);
    }
    MouseSample read_mouse() override {
        poll();
        return {pointer_x, 6, 0};
    }
    void warp_mouse(int, int) override {}
    bool key_waiting() override {
        poll();
        return false;
    }
    int read_key() override {
        poll();
        return 'k';
    }
    void tone(double) override {}
    std::int32_t millis() override { return 0; }
    int quit_request() override { return polls >= quit_after ? quit_status : -1; }
    void quit(int status) override { throw Exited{status}; }

    void poll() { ++polls; }
    std::vector<ScreenKind> modes;
    std::vector<Frame> frames;  // their pixels are views, kept only for the flags
    std::vector<std::uint8_t> pixel_at_100_100;
    std::vector<std::pair<bool, std::vector<TextRun>>> texts;  // of every frame: changed, and the runs
    int text_screen_frames = 0;
    int polls = 0;
    int quit_after = 1 << 30;
    int quit_status = 0;
    int pointer_x = 5;
};

void poll_mouse() {
    Regs r{MOUSE_STATE};
    int33(r);
}

class HostBoundary : public ::testing::Test {
protected:
    void SetUp() override {
        reset_machine();
        set_host(&host_);
    }
    void TearDown() override { set_host(nullptr); }
    RecordingHost host_;
};

TEST_F(HostBoundary, AFrameGoesOutWhenTheScreenOrTheCursorChangedAndSaysWhich) {
    // The mode switch shows nothing yet: the first frame is what was drawn by the first
    // poll, not the cleared screen.
    gfx_set_video_mode(GRAPHICS_MODE);
    EXPECT_EQ(host_.modes, std::vector<ScreenKind>{ScreenKind::Graphics});
    EXPECT_TRUE(host_.frames.empty());
    gfx_set_colour(4);
    gfx_rectangle_pixels(GFX_FILL, 100, 100, 100, 100);
    poll_mouse();
    ASSERT_EQ(host_.frames.size(), 1u);
    EXPECT_TRUE(host_.frames[0].pixels_changed);
    EXPECT_EQ(host_.pixel_at_100_100[0], 4);
    ASSERT_EQ(host_.frames[0].changed.size(), 1u);
    EXPECT_EQ(*host_.frames[0].changed.begin(), WHOLE_SCREEN) << "all of a new screen is new to the host";

    poll_mouse();  // finds the pointer moved
    poll_mouse();  // nothing to show: the cursor is hidden, wherever the pointer went
    EXPECT_EQ(host_.frames.size(), 1u);

    Regs show{MOUSE_SHOW};
    int33(show);
    poll_mouse();  // the cursor appears, where the last poll found the pointer
    ASSERT_EQ(host_.frames.size(), 2u);
    EXPECT_FALSE(host_.frames[1].pixels_changed);
    EXPECT_TRUE(host_.frames[1].cursor_visible);
    EXPECT_EQ(host_.frames[1].cursor_x, 5);

    gfx_set_colour(9);
    gfx_rectangle_pixels(GFX_FILL, 90, 90, 110, 110);
    key_waiting();
    ASSERT_EQ(host_.frames.size(), 3u);
    EXPECT_TRUE(host_.frames[2].pixels_changed);
    EXPECT_EQ(host_.pixel_at_100_100[2], 9);
    ASSERT_EQ(host_.frames[2].changed.size(), 1u);
    EXPECT_EQ(*host_.frames[2].changed.begin(), (ScreenRect{90, 90, 111, 111})) << "only what was drawn since";

    host_.pointer_x = 50;
    poll_mouse();  // finds the pointer moved
    poll_mouse();  // and shows the cursor there
    ASSERT_EQ(host_.frames.size(), 4u);
    EXPECT_FALSE(host_.frames[3].pixels_changed);
    EXPECT_TRUE(host_.frames[3].changed.empty());
    EXPECT_EQ(host_.frames[3].cursor_x, 50);
}

std::string texts_of(const std::vector<TextRun>& runs) {
    std::string s;
    for (const TextRun& r : runs) s += r.text + "|";
    return s;
}

// The text goes with every frame, and the frame says whether it differs from the text
// presented before; the text screen, which is not polled, presents its text at once.
TEST_F(HostBoundary, TheTextGoesWithTheFrameAndSaysWhetherItChanged) {
    gfx_set_video_mode(GRAPHICS_MODE);
    gfx_set_text_colour(14);
    gfx_text_block_world(20, 30, "Distance");
    key_waiting();  // the first frame of the graphics screen
    ASSERT_EQ(host_.texts.size(), 1u);
    EXPECT_TRUE(host_.texts[0].first);
    EXPECT_EQ(texts_of(host_.texts[0].second), "Distance|");

    Regs show{MOUSE_SHOW};
    int33(show);
    poll_mouse();  // the cursor alone
    ASSERT_EQ(host_.texts.size(), 2u);
    EXPECT_FALSE(host_.texts[1].first);
    EXPECT_EQ(texts_of(host_.texts[1].second), "Distance|");

    gfx_clear_screen(0);  // drawn again, the same
    gfx_text_block_world(20, 30, "Distance");
    key_waiting();
    ASSERT_EQ(host_.texts.size(), 3u);
    EXPECT_TRUE(host_.frames.back().pixels_changed);
    EXPECT_FALSE(host_.texts[2].first) << "the same text as before";

    gfx_set_video_mode(TEXT_MODE);
    EXPECT_EQ(host_.text_screen_frames, 1);
    EXPECT_TRUE(host_.texts.back().first);
    EXPECT_EQ(texts_of(host_.texts.back().second), "");
    gfx_set_text_colour(14);
    testing_support::StdoutCapture out;
    print_text("More than maximum (50) data items in data file\n");
    EXPECT_EQ(out.finish(), "More than maximum (50) data items in data file\n");
    EXPECT_EQ(host_.text_screen_frames, 2);
    EXPECT_EQ(texts_of(host_.texts.back().second), "More than maximum (50) data items in data file|");
}

struct QuitCase {
    const char* name;
    void (*poll)();
    int status;
};

class QuitRequest : public HostBoundary, public ::testing::WithParamInterface<QuitCase> {};

// The request is seen right after the host call that polled, before the program gets
// its answer: the machine ends through exit_program with the status asked for.
TEST_P(QuitRequest, EndsTheProgramAtTheNextPollWithTheStatusAsked) {
    const QuitCase& c = GetParam();
    gfx_set_video_mode(GRAPHICS_MODE);
    host_.quit_after = host_.polls + 1;
    host_.quit_status = c.status;
    bool returned = false;
    try {
        c.poll();
        returned = true;
    } catch (const Exited& e) {
        EXPECT_EQ(e.status, c.status);
    }
    EXPECT_FALSE(returned) << "the poll returned to the program after the request";
}

INSTANTIATE_TEST_SUITE_P(
    Polls, QuitRequest,
    ::testing::Values(QuitCase{"MousePoll", poll_mouse, 0},
                      QuitCase{"KeyWaiting", [] { key_waiting(); }, 0}, QuitCase{"ReadKey", [] { read_key(); }, 0},
                      QuitCase{"ModeSwitch", [] { gfx_set_video_mode(GRAPHICS_MODE); }, 2}),
    testing_support::CaseName{});

TEST_F(HostBoundary, NoRequestNoEnd) {
    gfx_set_video_mode(GRAPHICS_MODE);
    poll_mouse();
    key_waiting();
    EXPECT_EQ(read_key(), 'k');
}

}  // namespace
