#include "platform/render/rendering_server.h"

#include <gtest/gtest.h>

#include <limits>
#include <new>

#include "platform/ui/image_texture.h"

namespace {

using Pixel = std::array<std::uint8_t, 4>;

TEST(Color, ChannelsBecomeBytesClampedAndRounded) {
  EXPECT_EQ(platform::to_byte(0.0f), 0);
  EXPECT_EQ(platform::to_byte(1.0f), 255);
  EXPECT_EQ(platform::to_byte(0.5f), 128);
  EXPECT_EQ(platform::to_byte(0.1f), 26);
  EXPECT_EQ(platform::to_byte(-0.2f), 0);
  EXPECT_EQ(platform::to_byte(7.0f), 255);
  EXPECT_EQ(platform::to_byte(std::numeric_limits<float>::quiet_NaN()), 0);
}

TEST(NullRenderingServer, ScreenshotsAreFramesOfTheClearColour) {
  platform::NullRenderingServer rendering;
  EXPECT_TRUE(rendering.screenshot().empty()) << "no frame yet";
  EXPECT_EQ(rendering.get_clear_color(), platform::DEFAULT_CLEAR_COLOR);

  rendering.set_clear_color({1.0f, 0.5f, 0.0f, 0.3f});
  rendering.begin_frame(5, 3);
  rendering.end_frame();
  const platform::Image shot = rendering.screenshot();
  ASSERT_EQ(shot.width, 5);
  ASSERT_EQ(shot.height, 3);
  ASSERT_EQ(shot.rgba.size(), 5u * 3u * 4u);
  for (int y = 0; y < 3; ++y) {
    for (int x = 0; x < 5; ++x) EXPECT_EQ(shot.pixel(x, y), (Pixel{255, 128, 0, 255}));
  }
  EXPECT_EQ(rendering.frames_begun(), 1);

  rendering.begin_frame(0, 10);
  EXPECT_TRUE(rendering.screenshot().empty());
}

}  // namespace

// A picture's texture belongs to the renderer that made it: a renderer made where a freed one
// stood (as the allocator often places it) makes its own, rather than drawing the old renderer's,
// whose texture names the new device may have given to other textures.
TEST(ImageTexture, ARendererMadeWhereAFreedOneStoodMakesItsOwnTexture) {
  const auto picture = platform::ImageTexture::from_image(platform::Image(2, 2));
  alignas(platform::NullRenderingServer) unsigned char place[sizeof(platform::NullRenderingServer)];
  auto* first = new (place) platform::NullRenderingServer();
  const platform::TextureRef made = picture->texture(*first);
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(picture->texture(*first), made) << "made once";
  first->~NullRenderingServer();
  auto* second = new (place) platform::NullRenderingServer();
  EXPECT_NE(picture->texture(*second), made);
  second->~NullRenderingServer();
}
