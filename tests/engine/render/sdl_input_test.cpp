/*
 * Builds SDL events by hand, passes each to FeedInput with the window's pixel height, the pixels
 * per point and the pixel width, then runs frames and reads the outcome from Input's static
 * functions. Events fed between two runs are taken together by the next one.
 */
#include "engine/render/sdl_input.h"
#include "tests/engine/render/render_fixture.h"

#include <SDL.h>

namespace eng::testing {
namespace {

class SdlInputTest : public RenderTest {};

TEST_F(SdlInputTest, MouseAndTouchBecomePixelsFromTheBottomLeft) {
  SDL_Event down{};
  down.type = SDL_MOUSEBUTTONDOWN;
  down.button.button = SDL_BUTTON_LEFT;
  down.button.x = 100;  // window points, top left origin; 2 pixels per point
  down.button.y = 30;
  FeedInput(down, 960, 2.0f, 540);
  engine->RunFrames(1);
  EXPECT_TRUE(Input::GetMouseButton(0));  // per-frame flags are over once the frame ended
  // 100 points times 2 gives 200 pixels. 30 points from the top are 60 pixels, so the height from
  // the bottom is 960 - 60 = 900.
  EXPECT_NEAR(Input::mousePosition().x, 200, 1e-4);
  EXPECT_NEAR(Input::mousePosition().y, 960 - 60, 1e-4);

  SDL_Event finger{};
  finger.type = SDL_FINGERDOWN;
  finger.tfinger.fingerId = 3;
  finger.tfinger.x = 0.25f;
  finger.tfinger.y = 0.75f;
  FeedInput(finger, 960, 2.0f, 540);
  engine->RunFrames(1);
  ASSERT_EQ(Input::touchCount(), 1);
  // Touches arrive as fractions of the window, so the point scale plays no part: 0.25 * 540 = 135,
  // and (1 - 0.75) * 960 = 240 from the bottom.
  EXPECT_NEAR(Input::GetTouch(0).position.x, 135, 1e-3);
  EXPECT_NEAR(Input::GetTouch(0).position.y, 240, 1e-3);
  EXPECT_TRUE(Input::touchSupported());
}

TEST_F(SdlInputTest, KeysMapAndRepeatsAreIgnored) {
  SDL_Event key{};
  key.type = SDL_KEYDOWN;
  key.key.keysym.sym = SDLK_SPACE;
  FeedInput(key, 960, 1, 540);
  engine->RunFrames(1);
  EXPECT_TRUE(Input::GetKey(KeyCode::Space));
  SDL_Event up{};
  up.type = SDL_KEYUP;
  up.key.keysym.sym = SDLK_SPACE;
  FeedInput(up, 960, 1, 540);
  SDL_Event a{};
  a.type = SDL_KEYDOWN;
  a.key.keysym.sym = SDLK_a;
  FeedInput(a, 960, 1, 540);
  // The copy keeps A's key code, so a release that was wrongly taken would let go of A and fail
  // the last check.
  SDL_Event repeat = a;
  repeat.key.repeat = 1;
  repeat.type = SDL_KEYUP;  // a stray repeated release must not count
  FeedInput(repeat, 960, 1, 540);
  engine->RunFrames(2);
  EXPECT_FALSE(Input::GetKey(KeyCode::Space));
  EXPECT_TRUE(Input::GetKey(KeyCode::A));
}

}  // namespace
}  // namespace eng::testing
