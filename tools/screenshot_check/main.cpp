// Checks a screenshot of the game: it reads as a PNG of the expected size and shows a picture,
// not one flat colour. Exit 0 when it does, 1 (with the reason) when it does not, 2 on bad arguments.
//
//   quenvar_screenshot_check FILE WIDTH HEIGHT

#include <stb_image.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>

namespace {

struct StbFree {
  void operator()(unsigned char* data) const { stbi_image_free(data); }
};

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: quenvar_screenshot_check FILE WIDTH HEIGHT\n");
    return 2;
  }
  const std::string path = argv[1];
  const int wantWidth = std::atoi(argv[2]);
  const int wantHeight = std::atoi(argv[3]);
  int width = 0;
  int height = 0;
  int channels = 0;
  const std::unique_ptr<unsigned char, StbFree> data(stbi_load(path.c_str(), &width, &height, &channels, 3));
  if (!data) {
    std::printf("%s: not a readable PNG file\n", path.c_str());
    return 1;
  }
  if (width != wantWidth || height != wantHeight) {
    std::printf("%s: %d x %d, expected %d x %d\n", path.c_str(), width, height, wantWidth, wantHeight);
    return 1;
  }
  // Colours counted at a coarse grain, so that a smooth gradient of one hue still counts as flat.
  std::map<std::uint32_t, long> colours;
  const long pixels = static_cast<long>(width) * height;
  for (long i = 0; i < pixels; ++i) {
    const unsigned char* p = data.get() + i * 3;
    const std::uint32_t key = (std::uint32_t(p[0] >> 4) << 8) | (std::uint32_t(p[1] >> 4) << 4) | std::uint32_t(p[2] >> 4);
    ++colours[key];
  }
  long commonest = 0;
  for (const auto& [key, count] : colours) commonest = std::max(commonest, count);
  const double rest = 1.0 - static_cast<double>(commonest) / static_cast<double>(pixels);
  std::printf("%s: %d x %d, %zu colours, %.1f %% of the pixels differ from the commonest colour\n", path.c_str(), width,
              height, colours.size(), rest * 100.0);
  if (colours.size() < 16 || rest < 0.02) {
    std::printf("%s: looks blank\n", path.c_str());
    return 1;
  }
  return 0;
}
