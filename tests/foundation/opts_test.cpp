/*
 * Checks how the options are stored, read back, limited and passed on to the host. Most tests save
 * with one Opts, look at or patch the raw bytes of the config file, and load them into a new Opts,
 * while a FakeHost records what reaches the audio and window side. The patches rely on a fixed
 * layout: 41 bytes plus the bytes of the player handle, whose text starts at offset 38, so the
 * three fields behind it move with its length. The fixture creates the directories before a test
 * saves anything.
 */
#include "game/foundation/opts.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <random>

#include "game/foundation/qvio.h"
#include "game/foundation/version.h"
#include "platform/io/utf8.h"
#include "support/data_home.h"
#include "support/file_size_limit.h"

namespace {

using qv::Opts;
using qv::OptsVector2i;

// Records the calls in order, so a test can check the values sent and also that nothing was sent.
// `screen` can be changed in the middle of a test to act as a turned or resized display. Opts gets
// its address, so the tests declare the host before the Opts that uses it.
struct FakeHost : qv::OptsHost {
  OptsVector2i screen{1920, 1080};
  std::vector<double> fxDb;
  std::vector<double> musicDb;
  std::vector<bool> fullscreenCalls;
  std::vector<OptsVector2i> renderSizes;
  std::vector<int> starChanges;
  std::vector<int> cloudChanges;
  // Each pair holds the old theme and then the new one.
  std::vector<std::pair<int, int>> themeChanges;

  void set_fx_volume(double db) override { fxDb.push_back(db); }
  void set_ui_music_volume(double db) override { musicDb.push_back(db); }
  OptsVector2i screen_size() override { return screen; }
  void set_fullscreen(bool on) override { fullscreenCalls.push_back(on); }
  void set_render_size(OptsVector2i size) override { renderSizes.push_back(size); }
  void star_quality_changed(int q) override { starChanges.push_back(q); }
  void cloud_quality_changed(int q) override { cloudChanges.push_back(q); }
  void theme_changed(int o, int n) override { themeChanges.emplace_back(o, n); }
};

using Bytes = std::vector<std::uint8_t>;

// Writes the bits of the double with the low byte first, whatever the byte order of the machine.
// 0.25 has the bits 0x3FD0000000000000 and becomes six zero bytes, then 0xD0 and 0x3F.
void append_double(Bytes& out, double v) {
  const auto bits = std::bit_cast<std::uint64_t>(v);
  for (int i = 0; i < 8; ++i) out.push_back(static_cast<std::uint8_t>(bits >> (8 * i)));
}

const std::string kHandle = "Zoë🚀";  // 5 letters, 8 bytes

class OptsTest : public qvtest::DataHomeTest {
 protected:
  // A save needs its folder to exist, so the directories are made before each test body runs.
  void SetUp() override { qv::QVIO::init_directories(); }

  std::filesystem::path config() const { return home.path() / "quenvar" / "qv.cfg"; }

  // Binary mode keeps every byte as stored. A file that cannot be opened gives an empty vector
  // rather than an error.
  Bytes config_bytes() const {
    std::ifstream in(config(), std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }

  // Replaces the whole file. Truncating matters when the new content is shorter, as in the test
  // that cuts the file: bytes left over from the old one would hide the cut.
  void write_config(const Bytes& bytes) const {
    std::ofstream out(config(), std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }

  // Loads a fresh Opts and returns its log output.
  std::string load(Opts& opts) {
    testing::internal::CaptureStdout();
    opts.load_options();
    return testing::internal::GetCapturedStdout();
  }

  // The settings of the round trip, each different from its default.
  static void set_all_fields(Opts& o) {
    o.set_theme(Opts::THEME_DARK);
    o.set_vol_sfx(0.25);
    o.set_vol_music(0.75);
    o.fullscreen = true;
    o.resolution = {1280, 720};
    o.set_starQuality(Opts::QUALITY_XHIGH);
    o.set_cloudQuality(Opts::QUALITY_LOW);
    o.particleDetail = Opts::QUALITY_HIGH;
    o.mapSize = Opts::MAP_XLARGE;
    o.mapColor1 = 7;
    o.mapColor2 = 6;
    o.allVis = true;
    o.noFog = true;
    o.alliedAI = true;
    o.aiDifficulty = Opts::AI_HARD;
    o.starAmount = Opts::QUANTITY_LOW;
    o.asteroidAmount = Opts::QUANTITY_HIGH;
    o.playerHandle = kHandle;
    // Number 2 is within reach on the extra large map set above, which has 7 players, so reading
    // it back is not limited by the map.
    o.set_playerNumber(2);
    o.playerColor = 5;
    o.showTutorial = false;
  }

  // The file set_all_fields writes, byte for byte.
  static Bytes all_fields_file() {
    // Two leading bytes come before the theme at offset 2. The sound effect volume follows at 3
    // and the music volume at 11, eight bytes each.
    Bytes b{1, 14, 1};
    append_double(b, 0.25);
    append_double(b, 0.75);
    // Offsets 19 to 37. The full screen flag is followed by the resolution as two 16-bit numbers,
    // low byte first: 1280 is 0x0500 and gives 00 05, 720 is 0x02d0 and gives d0 02. Then come the
    // one-byte fields from star quality at 24 to asteroid amount at 35. The closing 8, 0 is the
    // handle's length in bytes, again low byte first.
    b.insert(b.end(), {1, 0x00, 0x05, 0xd0, 0x02, 3, 0, 2, 3, 7, 6, 1, 1, 1, 2, 1, 3, 8, 0});
    b.insert(b.end(), kHandle.begin(), kHandle.end());
    // Player number, player colour and the tutorial flag. They have no fixed offset, since they
    // stand behind a handle of variable length.
    b.insert(b.end(), {2, 5, 0});
    return b;
  }

  FakeHost host;
};

TEST_F(OptsTest, StartWithoutFileUsesDesktopDefaults) {
  Opts opts(&host, "Linux");
  const std::string log = load(opts);
  EXPECT_EQ(log, std::string("Starting Quenvar ") + qv::GAME_VERSION +
                     "...\nQuenvar config not found, loading default options...\n");
  EXPECT_EQ(opts.theme(), Opts::THEME_LIGHT);
  EXPECT_DOUBLE_EQ(opts.vol_sfx(), 1.0);
  EXPECT_DOUBLE_EQ(opts.vol_music(), 0.3);
  EXPECT_FALSE(opts.fullscreen);
  EXPECT_EQ(opts.resolution, (OptsVector2i{1920, 1080}));
  EXPECT_EQ(opts.starQuality(), Opts::QUALITY_HIGH);
  EXPECT_EQ(opts.cloudQuality(), Opts::QUALITY_HIGH);
  EXPECT_EQ(opts.particleDetail, Opts::QUALITY_MED);
  EXPECT_EQ(opts.mapSize, Opts::MAP_MEDIUM);
  EXPECT_EQ(opts.mapColor1, 0);
  EXPECT_EQ(opts.mapColor2, 1);
  EXPECT_EQ(opts.aiDifficulty, Opts::AI_EASY);
  EXPECT_EQ(opts.starAmount, Opts::QUANTITY_MED);
  EXPECT_EQ(opts.asteroidAmount, Opts::QUANTITY_MED);
  EXPECT_EQ(opts.playerHandle, "Player 1");
  EXPECT_EQ(opts.playerNumber(), 0);
  EXPECT_TRUE(opts.showTutorial);
  // The volumes reach the audio layer at once.
  ASSERT_FALSE(host.fxDb.empty());
  ASSERT_FALSE(host.musicDb.empty());
  // The host gets decibels, not the stored 0 to 1 value: 20 * log10(1.0) is 0 dB, and the default
  // music volume of 0.3 is about -10.5 dB.
  EXPECT_DOUBLE_EQ(host.fxDb.back(), 0.0);
  EXPECT_NEAR(host.musicDb.back(), 20 * std::log10(0.3), 1e-9);
  // A desktop start without a file leaves the window as it is: neither full screen nor a render
  // size is requested.
  EXPECT_TRUE(host.fullscreenCalls.empty());
  EXPECT_TRUE(host.renderSizes.empty());
}

TEST_F(OptsTest, StartWithoutFileUsesMobileDefaultsOnMobilePlatforms) {
  // HTML5 and UWP get the same defaults as the handhelds. Only the star and cloud quality drop to
  // low; particle detail stays at medium, as on the desktop.
  for (const char* os : {"Android", "iOS", "HTML5", "UWP"}) {
    Opts opts(&host, os);
    load(opts);
    EXPECT_TRUE(opts.fullscreen) << os;
    EXPECT_EQ(opts.starQuality(), Opts::QUALITY_LOW) << os;
    EXPECT_EQ(opts.cloudQuality(), Opts::QUALITY_LOW) << os;
    EXPECT_EQ(opts.particleDetail, Opts::QUALITY_MED) << os;
  }
}

TEST_F(OptsTest, EveryFieldRoundTripsByteForByte) {
  Opts written(&host, "Linux");
  load(written);
  set_all_fields(written);
  ASSERT_EQ(written.save_settings(), platform::OK);
  const Bytes expected = all_fields_file();
  // 41 bytes for the fixed part and 8 for the handle, which is counted in bytes.
  EXPECT_EQ(expected.size(), 41u + 8u);
  EXPECT_EQ(config_bytes(), expected);

  // A host of its own, so that its records hold nothing from the Opts that wrote the file.
  FakeHost otherHost;
  Opts read(&otherHost, "Linux");
  const std::string log = load(read);
  EXPECT_EQ(log, std::string("Starting Quenvar ") + qv::GAME_VERSION +
                     "...\nQuenvar config found.\nLoading Quenvar config file version 1...\n");
  EXPECT_EQ(read.theme(), Opts::THEME_DARK);
  EXPECT_DOUBLE_EQ(read.vol_sfx(), 0.25);
  EXPECT_DOUBLE_EQ(read.vol_music(), 0.75);
  EXPECT_TRUE(read.fullscreen);
  EXPECT_EQ(read.resolution, (OptsVector2i{1280, 720}));
  EXPECT_EQ(read.starQuality(), Opts::QUALITY_XHIGH);
  EXPECT_EQ(read.cloudQuality(), Opts::QUALITY_LOW);
  EXPECT_EQ(read.particleDetail, Opts::QUALITY_HIGH);
  EXPECT_EQ(read.mapSize, Opts::MAP_XLARGE);
  EXPECT_EQ(read.mapColor1, 7);
  EXPECT_EQ(read.mapColor2, 6);
  EXPECT_TRUE(read.allVis);
  EXPECT_TRUE(read.noFog);
  EXPECT_TRUE(read.alliedAI);
  EXPECT_EQ(read.aiDifficulty, Opts::AI_HARD);
  EXPECT_EQ(read.starAmount, Opts::QUANTITY_LOW);
  EXPECT_EQ(read.asteroidAmount, Opts::QUANTITY_HIGH);
  EXPECT_EQ(read.playerHandle, kHandle);
  EXPECT_EQ(read.playerNumber(), 2);
  EXPECT_EQ(read.playerColor, 5);
  EXPECT_FALSE(read.showTutorial);
  // Reading goes through the theme and volume setters but not the quality ones.
  EXPECT_EQ(otherHost.themeChanges, (std::vector<std::pair<int, int>>{{0, 1}}));
  // A volume of 0.25 is about -12.0 dB and 0.75 about -2.5 dB. Only the last call counts, since
  // the host may have heard another volume before it.
  EXPECT_DOUBLE_EQ(otherHost.fxDb.back(), 20 * std::log10(0.25));
  EXPECT_DOUBLE_EQ(otherHost.musicDb.back(), 20 * std::log10(0.75));
  EXPECT_TRUE(otherHost.starChanges.empty());
  EXPECT_TRUE(otherHost.cloudChanges.empty());

  // Saving what was read gives the same file again.
  ASSERT_EQ(read.save_settings(), platform::OK);
  EXPECT_EQ(config_bytes(), expected);
}

TEST_F(OptsTest, OutOfRangeValuesAreClampedOnReading) {
  // One damaged field: `bytes` are laid over a good file at `offset`, and `field` reads the result
  // as a double so that numbers, flags and volumes fit in one table.
  struct Case {
    const char* what;
    std::size_t offset;
    Bytes bytes;
    const char* os;
    std::function<double(const Opts&)> field;
    double expected;
  };
  const auto real = [](double v) {
    Bytes b;
    append_double(b, v);
    return b;
  };
  // The fields behind the handle are addressed as 38 + L and up, which holds for the default
  // handle saved below.
  const std::size_t L = 8;  // "Player 1"
  // The limits are not uniform. Star quality 9 becomes extra high on the desktop but high on iOS,
  // while cloud quality 9 stays extra high on Android. Map colours end at 7 and player colours at
  // 6. A stored full screen value of 0 is overruled on Android but kept on HTML5. Not-a-number
  // needs its own case because comparisons with it are false, so a plain clamp can let it through.
  const std::vector<Case> cases{
      {"theme 7", 2, {7}, "Linux", [](const Opts& o) { return o.theme(); }, Opts::THEME_DARK},
      {"sfx above 1", 3, real(2.5), "Linux", [](const Opts& o) { return o.vol_sfx(); }, 1.0},
      {"sfx below 0", 3, real(-1.0), "Linux", [](const Opts& o) { return o.vol_sfx(); }, 0.0},
      {"sfx infinite", 3, real(std::numeric_limits<double>::infinity()), "Linux", [](const Opts& o) { return o.vol_sfx(); }, 1.0},
      {"sfx not a number", 3, real(std::nan("")), "Linux", [](const Opts& o) { return o.vol_sfx(); }, 1.0},
      {"music above 1", 11, real(7.0), "Linux", [](const Opts& o) { return o.vol_music(); }, 1.0},
      {"fullscreen 5", 19, {5}, "Linux", [](const Opts& o) { return o.fullscreen; }, 1},
      {"fullscreen always on Android", 19, {0}, "Android", [](const Opts& o) { return o.fullscreen; }, 1},
      {"fullscreen off on HTML5", 19, {0}, "HTML5", [](const Opts& o) { return o.fullscreen; }, 0},
      {"star quality 9", 24, {9}, "Linux", [](const Opts& o) { return o.starQuality(); }, Opts::QUALITY_XHIGH},
      {"star quality 9 on mobile", 24, {9}, "iOS", [](const Opts& o) { return o.starQuality(); }, Opts::QUALITY_HIGH},
      {"cloud quality 9", 25, {9}, "Android", [](const Opts& o) { return o.cloudQuality(); }, Opts::QUALITY_XHIGH},
      {"particles 200", 26, {200}, "Linux", [](const Opts& o) { return o.particleDetail; }, Opts::QUALITY_XHIGH},
      {"map size 9", 27, {9}, "Linux", [](const Opts& o) { return o.mapSize; }, Opts::MAP_XLARGE},
      {"map colour 255", 28, {255}, "Linux", [](const Opts& o) { return o.mapColor1; }, 7},
      {"second map colour 8", 29, {8}, "Linux", [](const Opts& o) { return o.mapColor2; }, 7},
      {"all visible 2", 30, {2}, "Linux", [](const Opts& o) { return o.allVis; }, 1},
      {"no fog 255", 31, {255}, "Linux", [](const Opts& o) { return o.noFog; }, 1},
      {"allied 1", 32, {1}, "Linux", [](const Opts& o) { return o.alliedAI; }, 1},
      {"difficulty 5", 33, {5}, "Linux", [](const Opts& o) { return o.aiDifficulty; }, Opts::AI_HARD},
      {"stars 4", 34, {4}, "Linux", [](const Opts& o) { return o.starAmount; }, Opts::QUANTITY_HIGH},
      {"asteroids 255", 35, {255}, "Linux", [](const Opts& o) { return o.asteroidAmount; }, Opts::QUANTITY_HIGH},
      {"player number 9 on a medium map", 38 + L, {9}, "Linux", [](const Opts& o) { return o.playerNumber(); }, 2},
      {"player colour 7", 39 + L, {7}, "Linux", [](const Opts& o) { return o.playerColor; }, 6},
      {"tutorial 0", 40 + L, {0}, "Linux", [](const Opts& o) { return o.showTutorial; }, 0},
  };
  Opts base(&host, "Linux");
  load(base);
  ASSERT_EQ(base.save_settings(), platform::OK);
  const Bytes original = config_bytes();
  // The offsets in the table fit a file of exactly this size; another size would mean that the
  // patches land in the wrong fields.
  ASSERT_EQ(original.size(), 41 + L);
  for (const Case& c : cases) {
    // Starts again from the good file, so one case cannot affect the next.
    Bytes patched = original;
    std::copy(c.bytes.begin(), c.bytes.end(), patched.begin() + static_cast<std::ptrdiff_t>(c.offset));
    write_config(patched);
    FakeHost caseHost;
    Opts opts(&caseHost, c.os);
    load(opts);
    EXPECT_EQ(c.field(opts), c.expected) << c.what;
    // Looks at every volume sent, not just the last, because a bad value could be passed on before
    // it is corrected.
    for (double db : caseHost.fxDb) EXPECT_FALSE(std::isnan(db)) << c.what;
  }
}

TEST_F(OptsTest, StoredResolutionIsTakenOnlyWhenTheScreenOffersIt) {
  struct Case {
    std::uint16_t width, height;
    OptsVector2i expected;
  };
  // On the 1920x1080 screen the first two sizes are on the list of options. The others are refused
  // because the size is not listed, is upright on a wide screen, or is larger than the screen. A
  // refused size falls back to the screen's own.
  const std::vector<Case> cases{
      {1280, 720, {1280, 720}},
      {1365, 768, {1365, 768}},
      {1234, 567, {1920, 1080}},
      {720, 1280, {1920, 1080}},
      {2560, 1440, {1920, 1080}},
  };
  Opts base(&host, "Linux");
  load(base);
  ASSERT_EQ(base.save_settings(), platform::OK);
  const Bytes original = config_bytes();
  for (const Case& c : cases) {
    Bytes patched = original;
    // Splits each number into a low and a high byte at offsets 20 to 23. A width of 1234 is
    // 0x04d2, so 0xd2 goes to 20 and 0x04 to 21.
    patched[20] = static_cast<std::uint8_t>(c.width);
    patched[21] = static_cast<std::uint8_t>(c.width >> 8);
    patched[22] = static_cast<std::uint8_t>(c.height);
    patched[23] = static_cast<std::uint8_t>(c.height >> 8);
    write_config(patched);
    Opts opts(&host, "Linux");
    load(opts);
    EXPECT_EQ(opts.resolution, c.expected) << c.width << "x" << c.height;
  }
}

TEST_F(OptsTest, TruncatedFileKeepsDefaultsForWhatIsMissing) {
  // Describes when a field is complete in a cut file and which value to expect in either case: the
  // one from set_all_fields or the default.
  struct Field {
    const char* name;
    std::size_t end;  // the file must be at least this long to hold the field
    std::function<double(const Opts&)> value;
    double written;
    double fallback;
  };
  const std::size_t L = kHandle.size();
  // `end` is the field's offset plus its size, so the resolution at 20 to 23 has 24. It is judged
  // by its height alone, 720 or 1080. The handle maps to 1 or 0, and to -1 for any other text, so
  // a handle taken over in part matches neither expected value.
  const std::vector<Field> fields{
      {"theme", 3, [](const Opts& o) { return o.theme(); }, 1, 0},
      {"vol_sfx", 11, [](const Opts& o) { return o.vol_sfx(); }, 0.25, 1.0},
      {"vol_music", 19, [](const Opts& o) { return o.vol_music(); }, 0.75, 0.3},
      {"fullscreen", 20, [](const Opts& o) { return o.fullscreen; }, 1, 0},
      {"resolution", 24, [](const Opts& o) { return o.resolution.y; }, 720, 1080},
      {"starQuality", 25, [](const Opts& o) { return o.starQuality(); }, 3, 2},
      {"cloudQuality", 26, [](const Opts& o) { return o.cloudQuality(); }, 0, 2},
      {"particleDetail", 27, [](const Opts& o) { return o.particleDetail; }, 2, 1},
      {"mapSize", 28, [](const Opts& o) { return o.mapSize; }, 3, 1},
      {"mapColor1", 29, [](const Opts& o) { return o.mapColor1; }, 7, 0},
      {"mapColor2", 30, [](const Opts& o) { return o.mapColor2; }, 6, 1},
      {"allVis", 31, [](const Opts& o) { return o.allVis; }, 1, 0},
      {"noFog", 32, [](const Opts& o) { return o.noFog; }, 1, 0},
      {"alliedAI", 33, [](const Opts& o) { return o.alliedAI; }, 1, 0},
      {"aiDifficulty", 34, [](const Opts& o) { return o.aiDifficulty; }, 2, 0},
      {"starAmount", 35, [](const Opts& o) { return o.starAmount; }, 1, 2},
      {"asteroidAmount", 36, [](const Opts& o) { return o.asteroidAmount; }, 3, 2},
      {"playerHandle", 38 + L, [](const Opts& o) { return o.playerHandle == kHandle ? 1 : o.playerHandle == "Player 1" ? 0 : -1; }, 1, 0},
      {"playerNumber", 39 + L, [](const Opts& o) { return o.playerNumber(); }, 2, 0},
      {"playerColor", 40 + L, [](const Opts& o) { return o.playerColor; }, 5, 0},
      {"showTutorial", 41 + L, [](const Opts& o) { return o.showTutorial; }, 0, 1},
  };
  const Bytes full = all_fields_file();
  ASSERT_EQ(full.size(), 41 + L);
  // Tries every length from the empty file to one byte short of the full one. With 22 bytes, full
  // screen (end 20) is read, but the resolution (end 24) is cut in half and keeps its default
  // together with everything behind it.
  for (std::size_t cut = 0; cut < full.size(); ++cut) {
    write_config(Bytes(full.begin(), full.begin() + static_cast<std::ptrdiff_t>(cut)));
    FakeHost caseHost;
    Opts opts(&caseHost, "Linux");
    const std::string log = load(opts);
    EXPECT_NE(log.find("Quenvar config ends early"), std::string::npos) << cut;
    for (const Field& f : fields) {
      EXPECT_EQ(f.value(opts), cut >= f.end ? f.written : f.fallback) << f.name << " with " << cut << " bytes";
    }
    // The audio layer always hears volumes, whatever the file holds.
    EXPECT_FALSE(caseHost.fxDb.empty());
    EXPECT_FALSE(caseHost.musicDb.empty());
  }
}

TEST_F(OptsTest, GarbageFileNeverStopsTheStart) {
  // The generator is used directly with a fixed seed. The standard defines its output, so the same
  // 300 files are tried on each run and with each library.
  std::mt19937 random(20240613);
  for (int round = 0; round < 300; ++round) {
    // 0 to 119 bytes, so the empty file, files shorter than the fixed part and longer ones can
    // occur.
    Bytes garbage(random() % 120);
    for (auto& b : garbage) b = static_cast<std::uint8_t>(random());
    // Some rounds keep the handle length small so that the fields behind it are reached.
    if (round % 2 == 0 && garbage.size() > 37) garbage[37] = 0;
    write_config(garbage);
    FakeHost caseHost;
    // Every third round runs with the Android rules, since some limits depend on the platform.
    Opts opts(&caseHost, round % 3 == 0 ? "Android" : "Linux");
    load(opts);
    EXPECT_GE(opts.theme(), Opts::THEME_LIGHT);
    EXPECT_LE(opts.theme(), Opts::THEME_DARK);
    EXPECT_GE(opts.vol_sfx(), 0.0);
    EXPECT_LE(opts.vol_sfx(), 1.0);
    EXPECT_GE(opts.vol_music(), 0.0);
    EXPECT_LE(opts.vol_music(), 1.0);
    // The resolution has no simple range: it must be one of the options offered for the screen.
    EXPECT_NE(std::find(opts.resolution_opts.begin(), opts.resolution_opts.end(), opts.resolution), opts.resolution_opts.end());
    for (int q : {opts.starQuality(), opts.cloudQuality(), opts.particleDetail}) {
      EXPECT_GE(q, Opts::QUALITY_LOW);
      EXPECT_LE(q, Opts::QUALITY_XHIGH);
    }
    EXPECT_LE(opts.mapSize, Opts::MAP_XLARGE);
    EXPECT_LE(opts.mapColor1, 7);
    EXPECT_LE(opts.mapColor2, 7);
    EXPECT_LE(opts.aiDifficulty, Opts::AI_HARD);
    EXPECT_LE(opts.starAmount, Opts::QUANTITY_HIGH);
    EXPECT_LE(opts.asteroidAmount, Opts::QUANTITY_HIGH);
    // Strictly less, because the number counts from 0: with 3 players the highest is 2.
    EXPECT_LT(opts.playerNumber(), Opts::get_players_for_map_size(opts.mapSize));
    EXPECT_LE(opts.playerColor, 6);
    EXPECT_FALSE(opts.playerHandle.empty());
    EXPECT_TRUE(platform::is_valid_utf8(opts.playerHandle));
    for (double db : caseHost.fxDb) EXPECT_FALSE(std::isnan(db));
    for (double db : caseHost.musicDb) EXPECT_FALSE(std::isnan(db));
  }
}

TEST_F(OptsTest, HandleIsStoredByByteCountAndNeverEmpty) {
  Opts opts(&host, "Linux");
  load(opts);
  // An empty handle is replaced by the default when it is saved, so 8 bytes of text are expected
  // in the file.
  opts.playerHandle = "";
  ASSERT_EQ(opts.save_settings(), platform::OK);
  Bytes bytes = config_bytes();
  ASSERT_EQ(bytes.size(), 41u + 8u);
  // Offset 36 is the low byte of the length; the text itself fills offsets 38 to 45.
  EXPECT_EQ(bytes[36], 8);
  EXPECT_EQ(std::string(bytes.begin() + 38, bytes.begin() + 46), "Player 1");

  opts.playerHandle = "Éowyn日本";  // 7 letters, 12 bytes
  ASSERT_EQ(opts.save_settings(), platform::OK);
  bytes = config_bytes();
  EXPECT_EQ(bytes.size(), 41u + 12u);
  // É takes 2 bytes, the four plain letters 4, and the two Japanese ones 3 each: 12. Storing the
  // letter count of 7 would cut the handle when it is read.
  EXPECT_EQ(bytes[36], 12);
  Opts read(&host, "Linux");
  load(read);
  EXPECT_EQ(read.playerHandle, "Éowyn日本");
}

TEST_F(OptsTest, DamagedHandleFallsBackToTheDefault) {
  Opts opts(&host, "Linux");
  load(opts);
  opts.playerHandle = "abc";
  ASSERT_EQ(opts.save_settings(), platform::OK);
  Bytes bytes = config_bytes();
  // The byte 0xff occurs nowhere in UTF-8. It replaces the first letter, so there is no good
  // beginning to keep, unlike in the next test.
  bytes[38] = 0xff;  // no longer UTF-8
  write_config(bytes);
  Opts read(&host, "Linux");
  load(read);
  EXPECT_EQ(read.playerHandle, "Player 1");
  EXPECT_EQ(read.playerColor, 0);  // the fields behind the handle are still read
}

// Older builds cut long handles by bytes and could split the last letter: the letters before it
// are kept instead of the whole handle being refused.
TEST_F(OptsTest, AHandleCutInsideItsLastLetterKeepsTheLettersBeforeIt) {
  Opts opts(&host, "Linux");
  load(opts);
  opts.playerHandle = "ÄÖÜäöx";
  ASSERT_EQ(opts.save_settings(), platform::OK);
  Bytes bytes = config_bytes();
  // Five letters of 2 bytes and the x make 11, so the last byte of the text lies at 38 + 10. The
  // length stays as it is, so the player colour behind the handle is still found.
  ASSERT_EQ(bytes[36], 11);
  bytes[38 + 10] = 0xc3;  // "ÄÖÜäö" and the first byte of "é" where the "x" stood
  write_config(bytes);
  Opts read(&host, "Linux");
  load(read);
  EXPECT_EQ(read.playerHandle, "ÄÖÜäö");
  EXPECT_EQ(read.playerColor, opts.playerColor);
}

TEST_F(OptsTest, FailedSaveReportsAnErrorAndKeepsThePreviousFile) {
  Opts opts(&host, "Linux");
  load(opts);
  ASSERT_EQ(opts.save_settings(), platform::OK);
  const Bytes before = config_bytes();
  // Changes the settings so that a file replaced despite the failure would differ from `before`.
  set_all_fields(opts);
  platform::Error result = platform::OK;
  {
    // The limit lasts for this block and is gone before the file is compared below.
    qvtest::FileSizeLimit limit(10);
    result = opts.save_settings();
  }
  EXPECT_EQ(result, platform::ERR_FILE_CANT_WRITE);
  // A save that breaks off must leave the old settings readable, so an incomplete new file may not
  // take their place.
  EXPECT_EQ(config_bytes(), before);
}

TEST_F(OptsTest, SaveWithoutADataFolderFails) {
  // Puts a plain file where the data folder is expected. No folder can be created beneath it, so
  // the save has nowhere to write. The unnamed stream closes at the end of the statement, and the
  // file is there before the variable points to it.
  std::ofstream(home.path() / "blocker") << "x";
  qvtest::ScopedEnv blocked("XDG_DATA_HOME", (home.path() / "blocker").string());
  Opts opts(&host, "Linux");
  EXPECT_EQ(opts.save_settings(), platform::ERR_FILE_CANT_WRITE);
}

TEST_F(OptsTest, PlayerNumberNeverPassesTheFactionsOfTheMap) {
  Opts opts(&host, "Linux");
  // The number is set once, and the loop then changes just the map: the limit is applied when the
  // number is read, not when it is set.
  opts.set_playerNumber(9);
  // The highest number is one less than the map's players: 2, 3, 5 and 7 players give 1, 2, 4 and
  // 6. Unknown sizes count as 2 players and give 1.
  const std::vector<std::pair<int, int>> cases{{Opts::MAP_SMALL, 1}, {Opts::MAP_MEDIUM, 2}, {Opts::MAP_LARGE, 4},
                                               {Opts::MAP_XLARGE, 6}, {-1, 1}, {17, 1}};
  for (const auto& [size, expected] : cases) {
    opts.mapSize = size;
    EXPECT_EQ(opts.playerNumber(), expected) << size;
  }
  opts.set_playerNumber(-4);
  EXPECT_EQ(opts.playerNumber(), 0);
  // The stored number survives a smaller map in between.
  opts.set_playerNumber(4);
  opts.mapSize = Opts::MAP_SMALL;
  // Saved while the small map limits the visible number to 1. The file has to hold the 4 that was
  // set, or the large map below would show 1.
  ASSERT_EQ(opts.save_settings(), platform::OK);
  Opts read(&host, "Linux");
  load(read);
  read.mapSize = Opts::MAP_LARGE;
  EXPECT_EQ(read.playerNumber(), 4);
}

TEST(OptsSetters, QualityThemeAndVolumeSetters) {
  FakeHost host;
  Opts opts(&host, "Linux");
  // The current value and the two values out of range make no call to the host. Contrast the theme
  // below, where a value out of range is clamped and can count as a change.
  opts.set_starQuality(opts.starQuality());
  opts.set_starQuality(7);
  opts.set_starQuality(-1);
  EXPECT_TRUE(host.starChanges.empty());
  opts.set_starQuality(Opts::QUALITY_LOW);
  EXPECT_EQ(host.starChanges, std::vector<int>{Opts::QUALITY_LOW});
  opts.set_cloudQuality(opts.cloudQuality());
  opts.set_cloudQuality(Opts::QUALITY_XHIGH);
  EXPECT_EQ(host.cloudChanges, std::vector<int>{Opts::QUALITY_XHIGH});

  // 5 is clamped to dark and reported as {0, 1}. Setting dark again changes nothing and is not
  // reported. -3 is clamped to light and reported as {1, 0}.
  opts.set_theme(5);
  opts.set_theme(Opts::THEME_DARK);
  opts.set_theme(-3);
  EXPECT_EQ(host.themeChanges, (std::vector<std::pair<int, int>>{{0, 1}, {1, 0}}));

  // The logarithm of 0 is minus infinity, which stands for silence. It is passed on as it is, so a
  // host must accept an infinite level, though not a missing number.
  opts.set_vol_sfx(0.0);
  EXPECT_EQ(opts.get_sfx_db(), -std::numeric_limits<double>::infinity());
  EXPECT_EQ(host.fxDb.back(), -std::numeric_limits<double>::infinity());
  opts.set_vol_music(1.0);
  EXPECT_DOUBLE_EQ(opts.get_music_db(), 0.0);

  // Without a host every setter only stores.
  Opts alone(nullptr, "Linux");
  alone.set_theme(Opts::THEME_DARK);
  alone.set_vol_sfx(0.5);
  alone.set_starQuality(Opts::QUALITY_LOW);
  EXPECT_EQ(alone.theme(), Opts::THEME_DARK);
  EXPECT_EQ(alone.starQuality(), Opts::QUALITY_LOW);
}

TEST(OptsTables, PlayersForMapSize) {
  // Sizes outside the table, here -1 and 4, get the 2 players of the small map, so the result can
  // be used as a count without a check.
  const std::vector<std::pair<int, int>> cases{{Opts::MAP_SMALL, 2}, {Opts::MAP_MEDIUM, 3}, {Opts::MAP_LARGE, 5},
                                               {Opts::MAP_XLARGE, 7}, {-1, 2},           {4, 2}};
  for (const auto& [size, players] : cases) EXPECT_EQ(Opts::get_players_for_map_size(size), players) << size;
}

TEST(OptsTables, ResolutionOptionsFollowTheScreen) {
  FakeHost host;
  Opts opts(&host, "Linux");
  // The screen's own size comes first, and the others keep its 16:9 shape with the width rounded
  // to the nearest pixel: a height of 960 gives 1706.7 and so 1707, a height of 768 gives 1365.3
  // and so 1365.
  const std::vector<OptsVector2i> expected{{1920, 1080}, {1820, 1024}, {1707, 960}, {1479, 832}, {1365, 768},
                                           {1280, 720},  {1138, 640},  {1067, 600}, {853, 480},  {800, 450}};
  EXPECT_EQ(opts.get_resolution_options(), expected);
  // A screen without a size yields just that size and no scaled entries.
  host.screen = {0, 0};
  EXPECT_EQ(opts.get_resolution_options(), (std::vector<OptsVector2i>{{0, 0}}));
}

TEST_F(OptsTest, DesktopFullScreenAppliesTheResolutionAtTheNextResize) {
  Opts written(&host, "Linux");
  load(written);
  written.fullscreen = true;
  written.resolution = {1280, 720};
  ASSERT_EQ(written.save_settings(), platform::OK);

  // A second host, so that the calls made while writing the file do not mix with those of the load
  // under test.
  FakeHost window;
  Opts opts(&window, "Linux");
  load(opts);
  EXPECT_EQ(window.fullscreenCalls, std::vector<bool>{true});
  // Loading asks for full screen but not yet for a render size; that waits for the resize which
  // follows.
  EXPECT_TRUE(window.renderSizes.empty());
  opts.screen_resized();
  // The second resize must not apply the same resolution again, so one entry is expected.
  opts.screen_resized();
  EXPECT_EQ(window.renderSizes, (std::vector<OptsVector2i>{{1280, 720}}));
}

TEST_F(OptsTest, FirstResolutionIsNeverApplied) {
  Opts opts(&host, "Android");
  load(opts);
  // The first call makes no request to the host. It takes a changed resolution and another call
  // before the render size is set.
  opts._apply_resolution();
  EXPECT_TRUE(host.renderSizes.empty());
  opts.resolution = {1280, 720};
  opts._apply_resolution();
  EXPECT_EQ(host.renderSizes, (std::vector<OptsVector2i>{{1280, 720}}));
}

TEST_F(OptsTest, HandheldResizeKeepsTheResolutionInTheNewOrientation) {
  Opts opts(&host, "Android");
  load(opts);
  opts.resolution = {1280, 720};
  // The device is turned: the screen is now upright, and screen_resized has to rebuild the options
  // and swap the sides of the chosen size.
  host.screen = {1080, 1920};
  opts.screen_resized();
  EXPECT_EQ(opts.resolution, (OptsVector2i{720, 1280}));
  EXPECT_EQ(host.renderSizes.back(), (OptsVector2i{720, 1280}));
  EXPECT_EQ(opts.resolution_opts.front(), (OptsVector2i{1080, 1920}));

  // No equal option: the largest that fits.
  opts.resolution = {1000, 1000};
  opts.screen_resized();
  EXPECT_EQ(opts.resolution, (OptsVector2i{540, 960}));

  // Nothing fits: the screen's own size.
  opts.resolution = {100, 100};
  opts.screen_resized();
  EXPECT_EQ(opts.resolution, (OptsVector2i{1080, 1920}));
}

}  // namespace
