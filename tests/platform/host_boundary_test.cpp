// What the machine tells its host and when: frames as the screen changes, and a quit
// request acted on at the next poll, through the machine's own exit.
#include <gtest/gtest.h>

#include <vector>

#include "platform/host.hpp"
#include "platform/machine.hpp"
#include "platform/pc.hpp"
#include "screen/gfx.hpp"

namespace {

using namespace pc;

struct Exited {
    int status;
};

// Answers nothing, keeps what it is told; asks to quit once `quit_after` polls have come.
class RecordingHost final : public Host {
public:
    void set_mode(int mode) override {
        modes.push_back(mode);
        poll();
    }
    void present(const Frame& f) override {
        ASSERT_NE(f.pixels, nullptr);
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
    std::vector<int> modes;
    std::vector<Frame> frames;  // their pixels are views, kept only for the flags
    std::vector<std::uint8_t> pixel_at_100_100;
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
    gfx_set_video_mode(GFX_GRAPHICS_MODE);
    ASSERT_EQ(host_.frames.size(), 1u);
    EXPECT_TRUE(host_.frames[0].pixels_changed);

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

    host_.pointer_x = 50;
    poll_mouse();  // finds the pointer moved
    poll_mouse();  // and shows the cursor there
    ASSERT_EQ(host_.frames.size(), 4u);
    EXPECT_FALSE(host_.frames[3].pixels_changed);
    EXPECT_EQ(host_.frames[3].cursor_x, 50);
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
    gfx_set_video_mode(GFX_GRAPHICS_MODE);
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
                      QuitCase{"ModeSwitch", [] { gfx_set_video_mode(GFX_GRAPHICS_MODE); }, 2}),
    [](const ::testing::TestParamInfo<QuitCase>& p) { return std::string(p.param.name); });

TEST_F(HostBoundary, NoRequestNoEnd) {
    gfx_set_video_mode(GFX_GRAPHICS_MODE);
    poll_mouse();
    key_waiting();
    EXPECT_EQ(read_key(), 'k');
}

}  // namespace
