/*
 * Plays a history of command stations founded and lost on a small hexagon map drawn into render
 * targets. Processing turns elapsed time into whole steps; each step edits the replay's own board
 * copy, where tiles list the stations claiming them, and returns the tiles to repaint. Those
 * indices queue up in the frame painter, and the next requested paint lays them over the image
 * already there. Rewinding empties the claims and shows the first-frame picture again. The targets
 * need a Gui, so they are made when the node is ready or at a later call to render the first
 * frame.
 */
#include "game/hud/replay.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "game/foundation/qv.h"
#include "game/match/arena.h"
#include "game/match/qvtile.h"
#include "game/ui/ui_sounds.h"
#include "platform/io/translation.h"
#include "platform/render/canvas.h"
#include "platform/render/rendering_server.h"
#include "platform/ui/gui.h"

namespace qv {

// --- ReplayScene ---

void ReplayScene::set_size(glm::vec2 imageSize, int mapWidth, int mapHeight) {
  // Neighbouring columns overlap by a quarter of a tile, so n columns span 0.75 n + 0.25 tile
  // widths: 5 columns over 400 pixels give tiles 100 wide, the last centred at 350 and ending at
  // 400. The extra half row of height makes room for the shifted columns.
  pix_width = mapWidth > 0 ? imageSize.x / (0.75 * mapWidth + 0.25) : 1.0;
  pix_height = mapHeight > 0 ? imageSize.y / (mapHeight + 0.5) : 1.0;
}

glm::vec2 ReplayScene::centre_of(const ReplayTile& tile) const {
  const double cx = tile.x * 0.75 * pix_width + pix_width / 2.0;
  double cy = tile.y * pix_height + pix_height / 2.0;
  if (tile.shifted) cy += pix_height / 2.0;
  return {static_cast<float>(cx), static_cast<float>(cy)};
}

platform::Color ReplayScene::tile_color(const ReplayTile& tile, const std::vector<ReplayTile>& arena) {
  if (tile.collectors.empty()) {
    if (tile.star) return {1.0f, 1.0f, 1.0f, 1.0f};
    if (tile.asteroid) return {0.6f, 0.6f, 0.6f, 1.0f};
    return {0.0f, 0.0f, 0.0f, 1.0f};
  }
  const ReplayTile& first = arena[tile.collectors.front()];
  platform::Color c = QV::get_player_color(first.stationColor);
  c = {c.r * 0.7f, c.g * 0.7f, c.b * 0.7f, 1.0f};
  // The dimmed colour leaves headroom for this lift: pure red becomes (0.7, 0, 0), then (0.9, 0.2,
  // 0.2) on an asteroid and (1.0, 0.7, 0.7) on a star.
  const float raise = tile.star ? 0.7f : (tile.asteroid ? 0.2f : 0.0f);
  return {std::min(c.r + raise, 1.0f), std::min(c.g + raise, 1.0f), std::min(c.b + raise, 1.0f), 1.0f};
}

void ReplayScene::paint_tile(platform::Canvas& canvas, const std::vector<ReplayTile>& arena, std::size_t index) const {
  const ReplayTile& tile = arena[index];
  const glm::vec2 c = centre_of(tile);
  const auto p = static_cast<float>(pix_width / 2.0);
  const auto q = static_cast<float>(pix_height / 2.0);
  const std::array<glm::vec2, 6> corners{c + glm::vec2(-p, 0.0f),      c + glm::vec2(-p / 2.0f, -q),
                                         c + glm::vec2(p / 2.0f, -q),  c + glm::vec2(p, 0.0f),
                                         c + glm::vec2(p / 2.0f, q),   c + glm::vec2(-p / 2.0f, q)};
  canvas.draw_polygon(corners, tile_color(tile, arena));
  // The tile of a station that no earlier station claimed carries a dot.
  if (!tile.collectors.empty() && tile.collectors.front() == index) {
    canvas.draw_circle(c, static_cast<float>(0.35 * pix_width), {1.0f, 1.0f, 1.0f, 1.0f});
  }
}

void ReplayScene::paint(platform::Canvas& canvas, const std::vector<ReplayTile>& arena) {
  lastPainted = 0;
  // Clear wins over the other two: this pass paints no tile and drops the queue, while a pending
  // refresh waits for the next paint.
  if (clear) {
    clear = false;
    tilesToUpdate.clear();
    return;
  }
  if (refresh) {
    refresh = false;
    for (std::size_t i = 0; i < arena.size(); ++i) {
      const ReplayTile& t = arena[i];
      // Blank tiles would come out black, the colour the first-frame target is cleared to, so they
      // can be left out.
      if (!t.star && !t.asteroid && t.collectors.empty()) continue;
      paint_tile(canvas, arena, i);
      ++lastPainted;
    }
    return;
  }
  // Blank tiles are painted here: one that lost its last claim must be covered in black over the
  // kept image.
  for (std::size_t i : tilesToUpdate) {
    if (i >= arena.size()) continue;
    paint_tile(canvas, arena, i);
    ++lastPainted;
  }
  tilesToUpdate.clear();
}

// --- Replay ---

namespace {

// The playback button's looks: a triangle to play, two bars to pause, a square to stop. White:
// the buttons draw them in their text's colour.
platform::ImageTextureRef playback_picture(int kind) {
  constexpr int size = 18;
  platform::Image image(size, size);
  const auto px = [&](int x, int y) { image.set_pixel(x, y, {255, 255, 255, 255}); };
  for (int y = 3; y < size - 3; ++y) {
    for (int x = 3; x < size - 3; ++x) {
      bool on = false;
      // The triangle widens by two columns a row towards the middle: x reaches 4 on row 3, 14 on
      // rows 8 and 9, and 4 again on row 14.
      if (kind == 0) on = x - 4 <= (y < size / 2 ? y - 3 : size - 4 - y) * 2;  // play
      else if (kind == 1) on = x < 8 || x > 9;                                  // pause
      else on = true;                                                           // stop
      if (on) px(x, y);
    }
  }
  return platform::ImageTexture::from_image(std::move(image), false);
}

}  // namespace

Replay::Replay(const Arena* board, glm::vec2 displaySize, std::string name) : platform::VBoxContainer(std::move(name)) {
  // The processing flag doubles as the playing state that is_playing() reads, so a new replay
  // starts paused.
  set_process(false);
  add_constant_override("separation", 6.0f);
  if (board != nullptr) {
    MAP_WIDTH = board->get_map_width();
    MAP_HEIGHT = board->get_map_height();
    // The image fills the display's height, keeping the board's proportions (narrowed to the
    // display's width for a very wide board).
    const double ww = board->get_world_width();
    const double wh = board->get_world_height();
    double h = displaySize.y;
    double w = wh > 0.0 ? std::round(h * ww / wh) : displaySize.x;
    // For a 600 by 400 display and a 200 by 100 world, the height asks for a width of 800, so the
    // image becomes 600 by 300 instead.
    if (w > displaySize.x && ww > 0.0) {
      w = displaySize.x;
      h = std::round(w * wh / ww);
    }
    imageSize_ = {static_cast<float>(std::max(w, 1.0)), static_cast<float>(std::max(h, 1.0))};
    arena.reserve(board->get_arena().size());
    // x is the outer loop because index_of() computes x * MAP_HEIGHT + y; in another order, stored
    // indices would point at the wrong tiles.
    for (int x = 0; x < MAP_WIDTH; ++x) {
      for (int y = 0; y < MAP_HEIGHT; ++y) {
        ReplayTile t;
        t.x = x;
        t.y = y;
        t.shifted = (x % 2) != 0;
        if (const QVTile* tile = board->get_tile(x, y)) {
          t.star = tile->has_star();
          t.asteroid = tile->has_asteroid();
        }
        arena.push_back(std::move(t));
      }
    }
  }
  mapScene.set_size(imageSize_, MAP_WIDTH, MAP_HEIGHT);
  frameScene.set_size(imageSize_, MAP_WIDTH, MAP_HEIGHT);

  auto shown = std::make_unique<platform::TextureRect>("Display");
  shown->set_custom_minimum_size(imageSize_);
  shown->set_expand(true);
  shown->set_h_size_flags(platform::SIZE_SHRINK_CENTER);
  display = add_child(std::move(shown));

  auto bar = std::make_unique<platform::ProgressBar>("ReplayProgress");
  bar->percent_visible = false;
  bar->set_max(1.0);
  bar->set_custom_minimum_size({imageSize_.x, 10.0f});
  bar->set_h_size_flags(platform::SIZE_SHRINK_CENTER);
  progress = add_child(std::move(bar));

  auto row = std::make_unique<platform::HBoxContainer>("Controls");
  row->set_alignment(platform::BoxContainer::Alignment::Center);
  row->add_constant_override("separation", 12.0f);
  auto* controls = add_child(std::move(row));
  button_play = controls->add_child(std::make_unique<platform::Button>("PlayButton", platform::tr("label_replay_play")));
  button_stop = controls->add_child(std::make_unique<platform::Button>("StopButton", platform::tr("label_replay_stop")));
  button_play->set_icon_tinted(true);
  button_stop->set_icon_tinted(true);
  button_stop->set_icon(playback_picture(2));
  set_play_look(false);
  button_play->pressed.connect(*this, [this] {
    ui_click(*this);
    if (is_playing()) _pause();
    else _play();
  });
  button_stop->pressed.connect(*this, [this] {
    ui_click(*this);
    _stop();
  });
}

Replay::~Replay() = default;

void Replay::fit_image(glm::vec2 room) {
  // Only the size on screen changes; the targets keep imageSize_. A 600 by 300 image in a 300 by
  // 200 room scales by 0.5 to 300 by 150, and a room of zero still leaves one pixel each way.
  const float scale = std::min({1.0f, room.x / imageSize_.x, room.y / imageSize_.y});
  const glm::vec2 shown = glm::max(glm::round(imageSize_ * std::max(scale, 0.0f)), glm::vec2(1.0f));
  if (display != nullptr) display->set_custom_minimum_size(shown);
  if (progress != nullptr) progress->set_custom_minimum_size({shown.x, 10.0f});
}

void Replay::_ready() {
  platform::VBoxContainer::_ready();
  make_targets();
}

void Replay::make_targets() {
  if (vpFrame) return;
  platform::Gui* gui = get_gui();
  if (gui == nullptr) return;
  platform::RenderingServer& server = gui->server();
  const int w = static_cast<int>(imageSize_.x);
  const int h = static_cast<int>(imageSize_.y);
  // The first-frame target is made first, so that it is drawn before the frame target that
  // shows it.
  firstFrameVP = server.create_render_target(w, h);
  firstFrameVP->updateMode = platform::RenderTarget::UpdateMode::DISABLED;
  firstFrameVP->clearColor = {0.0f, 0.0f, 0.0f, 1.0f};
  firstFrameVP->draw = [this](platform::Canvas& canvas) { mapScene.paint(canvas, arena); };
  mapTexture_ = firstFrameVP->get_texture();
  mapTarget_ = firstFrameVP;

  vpFrame = server.create_render_target(w, h);
  vpFrame->updateMode = platform::RenderTarget::UpdateMode::DISABLED;
  vpFrame->clearMode = platform::RenderTarget::ClearMode::NEVER;
  vpFrame->clearColor = {0.0f, 0.0f, 0.0f, 1.0f};
  vpFrame->draw = [this, w, h](platform::Canvas& canvas) {
    // The background is drawn only until the first step that changes a tile; after that it would
    // cover the territories painted so far.
    if (firstFrameShown && mapTexture_) {
      canvas.draw_texture_rect(*mapTexture_, {{0.0f, 0.0f}, {static_cast<float>(w), static_cast<float>(h)}});
    }
    frameScene.paint(canvas, arena);
  };
  display->set_texture(platform::ImageTexture::from_texture(vpFrame->get_texture()));
}

int Replay::last_frame() const { return std::max(static_cast<int>(frames.size()) - 1, 0); }

double Replay::progress_ratio() const {
  // A replay of one frame (or none) has nothing to step through: it is complete where it stands.
  const int last = last_frame();
  return last > 0 ? static_cast<double>(frame) / static_cast<double>(last) : 1.0;
}

void Replay::set_play_look(bool playing) {
  button_play->set_text(platform::tr(playing ? "label_replay_pause" : "label_replay_play"));
  button_play->set_icon(playback_picture(playing ? 1 : 0));
}

void Replay::_play() {
  set_play_look(true);
  // Playing from the end starts over. With one frame or none this holds at once, and _process()
  // pauses again after the first interval.
  if (frame >= last_frame()) rewind();
  set_process(true);
}

void Replay::_pause() {
  if (is_playing()) set_play_look(false);
  set_process(false);
}

void Replay::_stop() {
  _pause();
  tme = 0.0;
  if (frame != 0) rewind();
}

void Replay::render_first_frame() {
  // firstFrameVP is also empty after a completed call; the check on vpFrame then keeps a second
  // call from making new targets.
  if (!firstFrameVP && !vpFrame) make_targets();
  if (!firstFrameVP) return;
  mapScene.refresh = true;
  firstFrameVP->request_update();
  if (vpFrame) {
    vpFrame->clearMode = platform::RenderTarget::ClearMode::NEXT_ONLY;
    vpFrame->request_update();
  }
  firstFrameVP.reset();
}

void Replay::rewind() {
  frame = 0;
  progress->set_value(0.0);
  firstFrameShown = true;
  // Queued tiles belong to the board being dropped. The clear flag makes the next paint lay down
  // the background alone.
  frameScene.tilesToUpdate.clear();
  frameScene.clear = true;
  if (vpFrame) {
    vpFrame->clearMode = platform::RenderTarget::ClearMode::NEXT_ONLY;
    vpFrame->request_update();
  }
  for (ReplayTile& t : arena) {
    t.color = -1;
    t.collectors.clear();
    t.stationColor = -1;
  }
}

void Replay::_process(double delta) {
  tme += delta;
  if (tme < interval) return;
  // A long delay is caught up in several steps and the remainder is kept: 0.5 seconds at an
  // interval of 0.2 gives 2 steps and leaves 0.1.
  const auto steps = static_cast<int>(std::floor(tme / interval));
  tme -= steps * interval;
  const std::vector<std::size_t> changed = apply_frames(steps);
  progress->set_value(progress_ratio());
  if (!changed.empty()) {
    firstFrameShown = false;
    for (std::size_t i : changed) {
      if (std::find(frameScene.tilesToUpdate.begin(), frameScene.tilesToUpdate.end(), i) ==
          frameScene.tilesToUpdate.end()) {
        frameScene.tilesToUpdate.push_back(i);
      }
    }
    if (vpFrame) vpFrame->request_update();
  }
  if (frame >= last_frame()) _pause();
}

std::vector<std::size_t> Replay::apply_frames(int steps) {
  std::vector<std::size_t> changed;
  // With 12 frames and the counter at 9, a request for 5 steps is cut to 2. The counter moves
  // before a frame is read, so from frame 0 the first one applied is frames[1].
  steps = std::min(steps, last_frame() - frame);
  for (int s = 0; s < steps; ++s) {
    ++frame;
    const Frame& f = frames[static_cast<std::size_t>(frame)];
    // Removals come before additions: when a station is lost and another founded on the same tile
    // in one frame, the opposite order would erase the new claim.
    for (const auto& rem : f.stationsRem) {
      if (rem.tile) remove_station(rem.tile->x, rem.tile->y, changed);
    }
    for (const auto& add : f.stationsAdd) {
      if (add.tile) add_station(add.tile->x, add.tile->y, add.color, changed);
    }
  }
  return changed;
}

namespace {

void mark(std::vector<std::size_t>& changed, std::size_t index) {
  if (std::find(changed.begin(), changed.end(), index) == changed.end()) changed.push_back(index);
}

}  // namespace

void Replay::remove_station(int x, int y, std::vector<std::size_t>& changed) {
  if (!on_board(x, y)) return;
  const std::size_t origin = index_of(x, y);
  mark(changed, origin);
  arena[origin].stationColor = -1;
  for (std::size_t i : range_of(origin)) {
    ReplayTile& t = arena[i];
    // A station removed twice, or never added, is simply not among the collectors.
    std::erase(t.collectors, origin);
    // Territory passes to the next-oldest claim. With collectors 12 and 30, removing 12 gives the
    // tile the colour of the station on 30.
    if (t.collectors.empty()) {
      t.color = -1;
      mark(changed, i);
    } else if (const int first = arena[t.collectors.front()].stationColor; t.color != first) {
      t.color = first;
      mark(changed, i);
    }
  }
}

void Replay::add_station(int x, int y, int color, std::vector<std::size_t>& changed) {
  if (!on_board(x, y)) return;
  const std::size_t origin = index_of(x, y);
  mark(changed, origin);
  arena[origin].stationColor = color;
  for (std::size_t i : range_of(origin)) {
    ReplayTile& t = arena[i];
    // A repeated founding adds no second entry and keeps its place in the order of claims.
    if (std::find(t.collectors.begin(), t.collectors.end(), origin) == t.collectors.end()) {
      t.collectors.push_back(origin);
    }
    if (t.color == -1) {
      t.color = color;
      mark(changed, i);
    }
  }
}

// Breadth-first search in which out is both the result and the queue: tiles are appended while k
// walks through it, and an index stays valid when the vector grows. Away from the edges, a range
// of 3 yields 1 + 6 + 12 + 18 = 37 tiles. An origin outside the board gives an empty list.
std::vector<std::size_t> Replay::range_of(std::size_t origin) const {
  std::vector<std::size_t> out;
  if (origin >= arena.size()) return out;
  std::vector<int> cost(arena.size(), -1);
  cost[origin] = 0;
  out.push_back(origin);
  for (std::size_t k = 0; k < out.size(); ++k) {
    const ReplayTile& t = arena[out[k]];
    const int next = cost[out[k]] + 1;
    if (next > QV::COMMAND_STATION_RESOURCE_RANGE) continue;
    // Neighbours depend on the column, because odd ones sit half a tile lower: to the right of (2,
    // 2) are (3, 1) and (3, 2), but to the right of (3, 2) are (4, 2) and (4, 3).
    static constexpr int EVEN[6][2] = {{0, -1}, {1, -1}, {1, 0}, {0, 1}, {-1, 0}, {-1, -1}};
    static constexpr int ODD[6][2] = {{0, -1}, {1, 0}, {1, 1}, {0, 1}, {-1, 1}, {-1, 0}};
    const auto& offsets = t.shifted ? ODD : EVEN;
    for (const auto& d : offsets) {
      const int nx = t.x + d[0];
      const int ny = t.y + d[1];
      if (!on_board(nx, ny)) continue;
      const std::size_t n = index_of(nx, ny);
      if (cost[n] >= 0) continue;  // breadth first: met earlier at no greater cost
      cost[n] = next;
      out.push_back(n);
    }
  }
  return out;
}

}  // namespace qv
