// A child for the test of killed writes: starts as the game does (the data folders), then saves a
// small match and writes the settings in a loop, in two versions by turns, until it is killed.
// Before the loop it leaves a copy of each version of both files in the folder given as its
// argument and prints "ready".

#include <cstdio>
#include <filesystem>
#include <string>

#include "game/foundation/opts.h"
#include "game/foundation/qv.h"
#include "game/foundation/qvio.h"
#include "game/generation/qvio_saves.h"
#include "game/generation/save_game.h"
#include "support/save_fixture.h"

namespace {

constexpr const char* SAVE_NAME = "killed.qvsav";

struct Version {
  double camZoom;
  const char* handle;
  double volume;
};
constexpr Version VERSIONS[2] = {{0.25, "Alpha", 0.5}, {0.75, "Bravo Charlie Delta", 0.125}};

bool write(const qv::Game& game, qv::Opts& settings, const Version& v) {
  qv::SaveView view;
  view.camZoom = v.camZoom;
  settings.playerHandle = v.handle;
  settings.set_vol_music(v.volume);
  return qv::QVIOSaves::save_file(game, SAVE_NAME, view) == platform::OK && settings.save_settings() == platform::OK;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: quenvar_killed_writer REFERENCE_FOLDER\n");
    return 2;
  }
  const std::filesystem::path refs = argv[1];
  qv::QVIO::init_directories();
  qvtest::AiMatchFixture match(12, 8, 3);
  match.place(0, qv::QV::UNIT_COMMAND_STATION, 2, 2);
  match.place(0, qv::QV::UNIT_NIGHTHAWK, 3, 4);
  match.place(1, qv::QV::UNIT_COMMAND_STATION, 9, 5);
  match.place(2, qv::QV::UNIT_CARGOSHIP, 6, 1);
  for (qv::Player* p : match.game->get_players()) p->turns.push_back(qv::Player::turn_snapshot(*p, nullptr));
  qv::Opts settings(nullptr, "Linux");
  std::filesystem::path save;
  qv::QVIO::save_path(SAVE_NAME, save);
  const std::filesystem::path config = qv::QVIO::PATH_DATA() / qv::QVIO::FILE_CONFIG;
  for (int k = 0; k < 2; ++k) {
    if (!write(*match.game, settings, VERSIONS[k])) return 1;
    const auto overwrite = std::filesystem::copy_options::overwrite_existing;
    std::filesystem::copy_file(save, refs / ("save" + std::to_string(k)), overwrite);
    std::filesystem::copy_file(config, refs / ("settings" + std::to_string(k)), overwrite);
  }
  std::printf("ready\n");
  std::fflush(stdout);
  for (unsigned i = 0;; ++i) {
    if (!write(*match.game, settings, VERSIONS[i % 2])) return 1;
  }
}
