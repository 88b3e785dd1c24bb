/*
 * Feeds arbitrary bytes through the game's own readers and checks that what they accept is
 * consistent. Each check first writes its input to a file, because the readers take paths, then
 * loads it and returns a text for the first broken rule. A refused file ends a save check early
 * with an empty text. The files have fixed names that the next input overwrites, so two checks
 * must not run at once in one process.
 */
#include "fuzz_bodies.h"

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <vector>

#include "game/foundation/opts.h"
#include "game/foundation/qvio.h"
#include "game/generation/loader.h"
#include "game/generation/save_game.h"
#include "game/generation/save_loader.h"
#include "game/match/arena.h"
#include "game/match/game.h"
#include "game/match/unit_models.h"
#include "platform/core/scene_tree.h"
#include "platform/io/translation.h"

namespace qvfuzz {

namespace {

namespace fs = std::filesystem;

// Frames a rebuild may take: far more than the largest board needs, one slice a frame.
constexpr int REBUILD_FRAMES = 50000;

// The stream closes on return, so the bytes are written out before the caller opens the path.
// Truncating keeps the tail of a longer earlier input out of this one.
fs::path write_input(const char* name, const std::uint8_t* data, std::size_t size) {
  const fs::path path = fs::path(scratch_folder()) / name;
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  return path;
}

// A file that cannot be opened gives an empty vector.
std::vector<std::uint8_t> read_file(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace

const std::string& scratch_folder() {
  // Removed with everything in it when the process ends.
  struct Scratch {
    std::string path;
    // The process id keeps fuzzers that run side by side out of each other's files.
    Scratch() : path((fs::temp_directory_path() / ("quenvar-fuzz-" + std::to_string(::getpid()))).string()) {
      fs::create_directories(path);
    }
    ~Scratch() {
      // The overload with an error code is used because an exception must not leave a destructor.
      std::error_code ignored;
      fs::remove_all(path, ignored);
    }
  };
  static const Scratch folder;
  return folder.path;
}

std::string save_header(const std::uint8_t* data, std::size_t size) {
  qv::SavedGame save(write_input("header.qvsav", data, size));
  if (save.load_header() != platform::OK) return {};
  // Both sides are widened before the multiplication, so large dimensions do not overflow an int.
  // A 256 x 128 preview has 32,768 pixels and must hold 98,304 bytes.
  const std::size_t pixels = static_cast<std::size_t>(save.previewWidth) * static_cast<std::size_t>(save.previewHeight);
  if (save.preview.size() != pixels * 3) return "a header read whole holds a preview of another size";
  if (static_cast<std::size_t>(save.headerSize) < 48 + save.preview.size()) return "the header is shorter than its preview";
  return {};
}

std::string save_game(const std::uint8_t* data, std::size_t size) {
  const fs::path path = write_input("game.qvsav", data, size);
  auto save = std::make_shared<qv::SavedGame>(path);
  qv::LoadedGame* loaded = save->load_game();
  // The error is taken before the close, so it tells of the reading alone.
  const platform::Error error = save->get_error();
  save->close();
  if (error != platform::OK) return loaded ? "a refused save still gave a game" : "";
  if (!loaded) return "a save read without an error gave no game";
  if (loaded->arena.size() != static_cast<std::size_t>(save->mapWidth) * static_cast<std::size_t>(save->mapHeight))
    return "the board has another number of tiles than the header says";

  std::string problem;
  {
    platform::SceneTree tree;
    qv::register_unit_models(tree.scenes());
    auto root = std::make_unique<qv::Game>(0);
    qv::Game& game = *root;
    game.set_arena(std::make_unique<qv::Arena>());
    // The game gets its arena and its loader while still outside the tree. The reference `game`
    // stays valid when `root` is moved, since only the ownership passes to the tree.
    game.add_child(qv::make_save_loader(save));
    tree.get_root()->add_child(std::move(root));
    int frames = 0;
    // The rebuild is over when the game is LOADED and its Loader node is gone. It must get there
    // within 49,999 frames: a count of 50,000 is reported as not ending.
    for (; frames < REBUILD_FRAMES && !(game.LOADED && !game.get_node("Loader")); ++frames) tree.iteration(1.0 / 60.0);
    if (frames >= REBUILD_FRAMES) {
      problem = "the rebuild did not end";
    } else {
      // A rebuilt match saves into a file that reads back.
      const fs::path again = fs::path(scratch_folder()) / "again.qvsav";
      qv::SavedGame written(again, platform::File::WRITE);
      const platform::Error saved = written.save(game);
      // The close has its own result, and it must come before the file is opened again for
      // reading.
      const platform::Error closed = written.close();
      if (saved != platform::OK || closed != platform::OK) {
        problem = "the rebuilt match could not be saved";
      } else {
        qv::SavedGame reread(again);
        if (!reread.load_game()) problem = "the rebuilt match saved a file that does not read back";
      }
    }
    // Reached on success and on failure alike, while the tree still owns the game, so no worker
    // outlives the match it works on.
    game.finish_threads_and_block();
  }
  return problem;
}

std::string settings(const std::uint8_t* data, std::size_t size) {
  qv::QVIO::init_directories();
  const fs::path config = qv::QVIO::PATH_DATA() / qv::QVIO::FILE_CONFIG;
  {
    // The inner block closes the file before the settings are loaded from it.
    std::ofstream out(config, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  std::vector<std::uint8_t> saved[2];
  // The first round loads the input and the second loads what the first saved. Values may
  // therefore be dropped or corrected once, but the result must then be stable. A new Opts each
  // round carries nothing over in memory.
  for (auto& bytes : saved) {
    qv::Opts opts(nullptr, "Linux");
    opts.load_options();
    if (opts.save_settings() != platform::OK) return "the settings could not be written";
    bytes = read_file(config);
  }
  if (saved[0] != saved[1]) return "the settings saved after a reload differ from the first save";
  return {};
}

std::string translation(const std::uint8_t* data, std::size_t size) {
  const fs::path path = write_input("texts.txt", data, size);
  platform::Translations table;
  table.load_file(path);
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    const std::string_view line = text.substr(start, end - start);
    // The key is the text before the first tab, or the whole line when there is none.
    const std::string key(line.substr(0, line.find('\t')));
    if (table.has(key)) {
      table.get(key);
      // The arguments mix an integer, a negative fraction, a text and a number too large for 32
      // bits.
      table.format(key, {1, -2.5, "text", 70000000000LL});
    }
    start = end + 1;
  }
  // The result is discarded, so this check can fail only by a crash or an exception.
  platform::format_text(text, {3, 1.5, "x"});
  return {};
}

}  // namespace qvfuzz
