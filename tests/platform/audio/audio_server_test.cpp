/*
 * Checks the decibel conversions and the bus table on a server that makes no sound. The tests set
 * bus volumes in decibels and read back linear gains, where a bus's gain is its own volume times
 * the gain of the bus it sends to. Each test builds its own server, so no volume carries over to
 * the next. A recording subclass takes the place of a backend and notes which buses a volume
 * change is announced for.
 */
#include "platform/audio/audio_server.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <stdexcept>
#include <vector>

namespace {

using platform::AudioBusSpec;
using platform::AudioServer;
using platform::NullAudioServer;

constexpr double INF = std::numeric_limits<double>::infinity();

TEST(AudioDecibels, ConvertBothWays) {
  struct Case {
    double db;
    double linear;
  };
  const Case cases[] = {{0.0, 1.0}, {-6.0206, 0.5}, {-20.0, 0.1}, {-40.0, 0.01}, {20.0, 10.0}};
  for (const Case& c : cases) {
    // The tolerance scales with the expected gain: 0.01 is held to 1e-6 and 10.0 to 1e-3, so small
    // gains are checked as strictly as large ones.
    EXPECT_NEAR(platform::db_to_linear(c.db), c.linear, 1e-4 * c.linear) << c.db;
    EXPECT_NEAR(platform::linear_to_db(c.linear), c.db, 1e-3) << c.linear;
  }
}

TEST(AudioDecibels, SilenceIsMinusInfinity) {
  EXPECT_EQ(platform::linear_to_db(0.0), -INF);
  // A negative gain has no logarithm and counts as silence, as zero does.
  EXPECT_EQ(platform::linear_to_db(-0.5), -INF);
  EXPECT_EQ(platform::db_to_linear(-INF), 0.0);
  // A NaN volume becomes silence instead of spreading through the gain products.
  EXPECT_EQ(platform::db_to_linear(std::numeric_limits<double>::quiet_NaN()), 0.0);
}

TEST(AudioServer, TheDefaultLayoutHasTheGamesFourBuses) {
  NullAudioServer audio;
  EXPECT_FALSE(audio.is_active());
  ASSERT_EQ(audio.get_bus_count(), 4);
  for (const char* name : {"FX", "Music", "UIFX", "UIMusic"}) {
    const int index = audio.get_bus_index(name);
    ASSERT_GE(index, 0) << name;
    EXPECT_EQ(audio.get_bus_name(index), name);
    EXPECT_EQ(audio.get_bus_volume_db(index), 0.0);
    EXPECT_EQ(audio.get_bus_gain(index), 1.0);
  }
  // Lookup needs the exact name, case included; -1 means not found.
  EXPECT_EQ(audio.get_bus_index("Master"), -1);
  EXPECT_EQ(audio.get_bus_index("fx"), -1);
}

// The sound and music settings act on "FX" and "UIMusic"; they must reach the other two buses.
TEST(AudioServer, GainsFollowTheSends) {
  NullAudioServer audio;
  const int fx = audio.get_bus_index("FX");
  const int uifx = audio.get_bus_index("UIFX");
  const int uiMusic = audio.get_bus_index("UIMusic");
  const int music = audio.get_bus_index("Music");
  EXPECT_EQ(audio.get_bus_send(uifx), fx);
  EXPECT_EQ(audio.get_bus_send(music), uiMusic);

  audio.set_bus_volume_db(fx, -6.0206);
  audio.set_bus_volume_db(uifx, -20.0);
  EXPECT_NEAR(audio.get_bus_gain(fx), 0.5, 1e-4);
  // -20 dB alone is 0.1, and passing through "FX" at 0.5 gives 0.05.
  EXPECT_NEAR(audio.get_bus_gain(uifx), 0.05, 1e-4);
  EXPECT_EQ(audio.get_bus_gain(music), 1.0);

  audio.set_bus_volume_db(uiMusic, -INF);
  EXPECT_EQ(audio.get_bus_gain(music), 0.0);
  EXPECT_EQ(audio.get_bus_volume_db(music), 0.0);  // its own volume is kept
}

TEST(AudioServer, BadBusIndexesAreIgnored) {
  NullAudioServer audio;
  // With four buses, 4 is the first index past the end.
  for (int bad : {-1, 4, 1000}) {
    audio.set_bus_volume_db(bad, -10.0);
    EXPECT_EQ(audio.get_bus_volume_db(bad), 0.0);
    EXPECT_EQ(audio.get_bus_gain(bad), 0.0);
    EXPECT_EQ(audio.get_bus_name(bad), "");
    EXPECT_EQ(audio.get_bus_send(bad), -1);
  }
  // The ignored writes must not have landed on a real bus, as they would if indexes were clamped.
  for (int bus = 0; bus < audio.get_bus_count(); ++bus) EXPECT_EQ(audio.get_bus_volume_db(bus), 0.0);
}

// A backend hears of every bus whose gain a volume change alters, and of no other.
class RecordingAudioServer final : public AudioServer {
 public:
  using AudioServer::AudioServer;
  bool is_active() const override { return false; }
  std::vector<int> changed;

 protected:
  void bus_gain_changed(int index) override { changed.push_back(index); }
};

TEST(AudioServer, BackendsHearOfEveryBusWhoseGainChanged) {
  RecordingAudioServer audio({{"Out", ""}, {"A", "Out"}, {"B", "A"}, {"C", ""}});
  audio.set_bus_volume_db(audio.get_bus_index("Out"), -3.0);
  // "B" reaches "Out" through "A", so one change alters three gains, told in index order; "C"
  // sends nowhere and stays out.
  EXPECT_EQ(audio.changed, (std::vector<int>{0, 1, 2}));
  audio.changed.clear();
  audio.set_bus_volume_db(audio.get_bus_index("A"), -3.0);
  EXPECT_EQ(audio.changed, (std::vector<int>{1, 2}));
  audio.changed.clear();
  audio.set_bus_volume_db(audio.get_bus_index("C"), -3.0);
  EXPECT_EQ(audio.changed, (std::vector<int>{3}));
  // Gains multiply where decibels add: "B" itself is at 0 dB, and -3 from "A" and -3 from "Out"
  // make -6.
  EXPECT_NEAR(audio.get_bus_gain(audio.get_bus_index("B")), platform::db_to_linear(-6.0), 1e-9);
}

// A send must name a bus earlier in the list, which also rules out loops.
TEST(AudioServer, RejectsBadLayouts) {
  const std::vector<std::vector<AudioBusSpec>> layouts = {
      {{"", ""}},                       // no name
      {{"FX", ""}, {"FX", ""}},         // twice
      {{"A", "B"}, {"B", ""}},          // sends to a later bus
      {{"A", "A"}},                     // sends to itself
      {{"A", ""}, {"B", "Nowhere"}},    // sends to no bus
  };
  for (const auto& layout : layouts) {
    EXPECT_THROW(NullAudioServer{layout}, std::invalid_argument) << layout.back().name;
  }
}

}  // namespace
