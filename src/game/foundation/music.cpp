/*
 * Starts, cross-fades and queues music through one current `player` and the `track` path last
 * chosen to play. When a menu comes or goes, a new child player starts while the old one fades out
 * and reports to fade_out_finished(), which stores its position for a later resume. A game track
 * that plays to its end arrives in playback_finished(), which picks the next one. prevTracks and
 * queuePos form the back and forward history, while gameTracks and randTrackSpacer hold the pool
 * for random choice.
 */
#include "game/foundation/music.h"

#include <algorithm>
#include <limits>
#include <set>

#include "game/foundation/math_combat.h"
#include "platform/audio/audio_server.h"
#include "platform/audio/audio_stream.h"
#include "platform/io/log.h"
#include "platform/io/translation.h"

namespace qv {

namespace {

constexpr const char* MUSIC_PREFIX = "audio/Music/";
constexpr double SILENCE_DB = -std::numeric_limits<double>::infinity();

bool held(double position) { return position >= Music::HELD_POSITION; }

}  // namespace

// --- MusicStreamPlayer ---

MusicStreamPlayer::MusicStreamPlayer(Music& music, std::string trackPath,
                                     std::shared_ptr<const platform::AudioStream> stream, std::string bus, bool loop)
    : AudioStreamPlayer("MusicStreamPlayer"), track(std::move(trackPath)), music_(&music) {
  set_stream(std::move(stream));
  set_bus(std::move(bus));
  set_loop(loop);
  set_pause_mode(platform::PauseMode::Process);
  set_process(false);
}

void MusicStreamPlayer::fade_in(double length) {
  fadeLength = length;
  fadeTme = 0.0;
  fadeIn = true;
  set_volume_db(SILENCE_DB);
  set_process(true);
}

void MusicStreamPlayer::fade_out(double length) {
  fadeLength = length;
  fadeTme = 0.0;
  fadeIn = false;
  set_process(true);
}

// Takes back a fade-out before it ends, so _process() does not reach the step that frees the
// player.
void MusicStreamPlayer::cancel_fade() {
  fadeLength = -1.0;
  fadeTme = 0.0;
  set_volume_db(0.0);
  set_process(false);
}

void MusicStreamPlayer::_process(double delta) {
  if (fadeLength <= 0.0) {
    set_process(false);
    return;
  }
  fadeTme += delta;
  if (fadeTme < fadeLength) {
    // With a length of 1.0 and 0.25 elapsed, the linear level is 0.25 when fading in and 0.75 when
    // fading out.
    const double t = fadeTme / fadeLength;
    set_volume_db(platform::linear_to_db(fadeIn ? t : 1.0 - t));
    return;
  }
  fadeLength = -1.0;
  set_process(false);
  if (fadeIn) {
    set_volume_db(0.0);
    return;
  }
  // Music reads the playback position in this call, so it has to come before stop() and
  // queue_free().
  music_->fade_out_finished(*this);
  stop();
  queue_free();
}

// --- Music ---

const std::vector<std::pair<std::string, std::string>>& Music::TRACKS() {
  // Three artists, of seven, two and six tracks; the files are made by resources/sounds/make_music.py.
  static const std::vector<std::pair<std::string, std::string>> tracks = [] {
    const std::pair<const char*, std::vector<const char*>> artists[] = {
        {"Halden Voss",
         {"Tharsis Drift", "Slow Orbit", "Ore Belt", "Quiet Relay", "Cargo Lanes", "Far Station", "Last Light"}},
        {"Mira Okonkwo", {"Nebula Tide", "Hex Garden"}},
        {"The Lagrange Choir",
         {"First Contact", "Dust and Stars", "Gravity Well", "The Long Watch", "Asteroid Hymn", "Homeward"}},
    };
    std::vector<std::pair<std::string, std::string>> rows;
    for (const auto& [artist, titles] : artists)
      for (const char* title : titles)
        rows.emplace_back(std::string(MUSIC_PREFIX) + "Game/" + artist + "/" + title + ".ogg",
                          std::string(artist) + " - " + title);
    return rows;
  }();
  return tracks;
}

std::string Music::track_title(std::string_view path) {
  for (const auto& [p, title] : TRACKS())
    if (p == path) return title;
  return {};
}

std::filesystem::path Music::track_file(std::string_view path) {
  std::string_view rest = path;
  // "audio/Music/MainMenu.ogg" becomes MainMenu.ogg under sounds/music; a path without the prefix
  // is used whole.
  if (rest.starts_with(MUSIC_PREFIX)) rest.remove_prefix(std::string_view(MUSIC_PREFIX).size());
  return platform::resource_dir() / "sounds" / "music" / std::filesystem::path(std::string(rest));
}

Music::Music() : Node(NODE_NAME), random_(std::random_device{}()) {
  set_pause_mode(platform::PauseMode::Process);
  set_process(false);
  set_physics_process(false);
  for (const auto& row : TRACKS()) gameTracks.push_back(row.first);
}

Music* Music::find(const platform::Node& node) { return node.get_node_as<Music>(NODE_PATH); }

void Music::set_game_track(std::string path) {
  gameTrack = std::move(path);
  GameTrackChanged.emit(track_title(gameTrack));
}

bool Music::is_game_track(std::string_view path) const {
  return std::any_of(TRACKS().begin(), TRACKS().end(), [&](const auto& row) { return row.first == path; });
}

bool Music::is_menu_track(std::string_view path) const {
  return path == TRACK_MAINMENU || path == TRACK_INGAMEMENU;
}

MusicStreamPlayer* Music::get_asp(const std::string& path, const std::string& bus, bool loop) {
  platform::Error error = platform::OK;
  std::shared_ptr<const platform::AudioStream> stream = platform::OggStream::open(track_file(path), &error);
  if (!stream) {
    // Played silently: the rest of the music goes on as if the track were there.
    static std::set<std::string> reported;
    // insert() reports a path as new only once, so a track that cannot be opened is logged on its
    // first try and not at every start.
    if (reported.insert(path).second)
      platform::log_format("Music track %s could not be opened (error %d).", path.c_str(), static_cast<int>(error));
  }
  auto* made = create_child<MusicStreamPlayer>(*this, path, std::move(stream), bus, loop);
  made->finished.connect(*made, [this, made] { playback_finished(*made); });
  return made;
}

MusicStreamPlayer* Music::start(const std::string& path, double from, bool fade) {
  const bool menu = is_menu_track(path);
  MusicStreamPlayer* made = get_asp(path, menu ? "UIMusic" : "Music", menu);
  // The fade goes first, because fade_in() sets the level to silence; the other way round, the
  // track could be heard at full level for a moment.
  if (fade) made->fade_in(FADE_LENGTH);
  made->play(from);
  return made;
}

void Music::drop_player() {
  if (!player) return;
  player->stop();
  player->set_process(false);
  player->queue_free();
  player = nullptr;
}

void Music::play_mainmenu() {
  if (track == TRACK_MAINMENU) {
    // After pause_mainmenu() the fading player is still `player`, so it is brought back to full
    // level; once it has gone, a new one resumes from the saved position.
    if (player) player->cancel_fade();
    else player = start(TRACK_MAINMENU, mainmenuPosition, held(mainmenuPosition));
    return;
  }
  track = TRACK_MAINMENU;
  // Going to the main menu forgets the other two positions. Because `track` has already changed,
  // fade_out_finished() will not write the outgoing player's position back.
  ingamemenuPosition = 0.0;
  gamePosition = 0.0;
  MusicStreamPlayer* previous = player;
  player = start(TRACK_MAINMENU, mainmenuPosition, previous != nullptr || held(mainmenuPosition));
  if (previous) previous->fade_out(FADE_LENGTH);
}

void Music::pause_mainmenu() {
  if (player) player->fade_out(FADE_LENGTH);
}

void Music::play_ingamemenu() {
  if (!player || track == TRACK_INGAMEMENU) return;
  track = TRACK_INGAMEMENU;
  MusicStreamPlayer* previous = player;
  player = start(TRACK_INGAMEMENU, ingamemenuPosition, true);
  previous->fade_out(FADE_LENGTH);
}

void Music::play_game() {
  if (gameTrack.empty() || (!gameStopped && !held(gamePosition))) set_game_track(get_random_game_track());
  // Paused or stopped music stays silent when the menu closes: the menu player fades out by itself
  // and is_playing() turns false at once.
  if (gameStopped) {
    if (player && is_menu_track(player->track)) {
      player->fade_out(FADE_LENGTH);
      player = nullptr;
    }
    return;
  }
  MusicStreamPlayer* previous = player;
  if (previous && !is_menu_track(previous->track)) return;  // a game track plays already
  track = gameTrack;
  player = start(gameTrack, gamePosition, previous != nullptr || held(gamePosition));
  if (previous) previous->fade_out(FADE_LENGTH);
}

void Music::push_history(const std::string& path) {
  prevTracks.push_back(path);
  if (prevTracks.size() > HISTORY_LENGTH) prevTracks.erase(prevTracks.begin());
}

void Music::play_next_random_game_track() {
  drop_player();
  // With history {A, B, C}, queuePos 1 and B playing, the entries from queuePos on are cut and B
  // is added, giving {A, B} and queuePos 2. A track that is already last is not added again.
  if (!gameTrack.empty() && (prevTracks.empty() || prevTracks.back() != gameTrack)) {
    if (queuePos < prevTracks.size()) prevTracks.resize(queuePos);
    push_history(gameTrack);
    queuePos = prevTracks.size();
  }
  gameStopped = false;
  gamePosition = 0.0;
  set_game_track(get_random_game_track());
  track = gameTrack;
  player = start(gameTrack, 0.0, false);
}

void Music::play_next_game_track() {
  queuePos = std::min(queuePos + 1, prevTracks.size());
  if (queuePos == prevTracks.size()) {
    play_next_random_game_track();
    return;
  }
  drop_player();
  gameStopped = false;
  set_game_track(prevTracks[queuePos]);
  track = gameTrack;
  gamePosition = 0.0;
  player = start(gameTrack, 0.0, false);
}

void Music::play_previous_game_track() {
  drop_player();
  // With {A, B} and C playing at queuePos 2, C is appended and queuePos becomes 1: B plays, and
  // Forward returns to C. Past the length limit the oldest entry goes, which moves the rest down
  // by one.
  if (!prevTracks.empty() && queuePos >= prevTracks.size()) {
    // Kept, so that Forward can come back to it.
    prevTracks.push_back(gameTrack);
    if (prevTracks.size() > HISTORY_LENGTH) {
      prevTracks.erase(prevTracks.begin());
      queuePos = prevTracks.size() >= 2 ? prevTracks.size() - 2 : 0;
    } else {
      queuePos = prevTracks.size() - 2;
    }
  } else if (queuePos > 0) {
    --queuePos;
  }
  // With an empty history the current track just starts again; at queuePos 0 the oldest entry
  // does.
  if (!prevTracks.empty()) set_game_track(prevTracks[std::min(queuePos, prevTracks.size() - 1)]);
  gameStopped = false;
  gamePosition = 0.0;
  track = gameTrack;
  player = start(gameTrack, 0.0, false);
}

void Music::play_game_track() {
  if (player || !is_game_track(gameTrack)) return;
  gameStopped = false;
  track = gameTrack;
  player = start(gameTrack, gamePosition, false);
}

void Music::pause_game_track() {
  if (!player || !is_game_track(track)) return;
  gameStopped = true;
  gamePosition = player->get_playback_position();
  drop_player();
}

void Music::stop_game_track() {
  if (!player || !is_game_track(track)) return;
  gameStopped = true;
  gamePosition = 0.0;
  drop_player();
}

std::string Music::get_random_game_track() {
  // The current track leaves the pool before the draw, and recent ones stay out for a while: after
  // A, B and C the spacer gives A back and keeps B and C. A gameTrack that is not in the pool
  // leaves both lists as they are.
  if (const auto it = std::find(gameTracks.begin(), gameTracks.end(), gameTrack); it != gameTracks.end()) {
    randTrackSpacer.push_back(*it);
    gameTracks.erase(it);
    if (randTrackSpacer.size() >= 3) {
      gameTracks.push_back(randTrackSpacer.front());
      randTrackSpacer.erase(randTrackSpacer.begin());
    }
  }
  return MathCombat::get_random_array_item(gameTracks, random_).value_or(std::string{});
}

void Music::fade_out_finished(MusicStreamPlayer& finished) {
  // After a cross-fade `player` is already the new one and must stay; a fade without a successor,
  // as from pause_mainmenu(), clears it here.
  if (player == &finished) player = nullptr;
  const double position = finished.get_playback_position();
  if (finished.track == TRACK_MAINMENU) {
    mainmenuPosition = position;
  } else if (finished.track == TRACK_INGAMEMENU) {
    if (track != TRACK_MAINMENU) ingamemenuPosition = position;
  } else if (finished.track == gameTrack) {
    // gamePosition belongs to the current gameTrack, so an older track that fades out late is
    // ignored.
    if (track != TRACK_MAINMENU) gamePosition = position;
  }
}

void Music::playback_finished(MusicStreamPlayer& finished) {
  if (player == &finished) player = nullptr;
  bool next = false;
  if (finished.track == TRACK_MAINMENU) {
    mainmenuPosition = 0.0;
  } else if (finished.track == TRACK_INGAMEMENU) {
    ingamemenuPosition = 0.0;
  } else if (finished.track == gameTrack) {
    gamePosition = 0.0;
    // Decided before the next track starts, because that changes gameTrack. A track that runs out
    // while a menu has taken over resets its position but starts nothing.
    next = track == gameTrack;
  }
  finished.set_process(false);
  finished.queue_free();
  if (next) play_next_random_game_track();
}

}  // namespace qv
