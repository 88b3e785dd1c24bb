/*
 * Builds and runs the window in which a station's build queue is filled, reordered, cancelled and
 * launched. The constructor makes the controls once; set_station then ties them to a station
 * through a weak reference, and update_station redraws them from its queue and income. Selection
 * is one shared state: either queueIdx names a queue slot or nonQueueIdx names a unit type, the
 * other being -1, and currentDossier holds the record on show. Button handlers edit the station's
 * queue first, then redraw the touched slots, then restore the selection and the enabled buttons.
 * The HUD holds the window while it is open, and close hands it back to the caller.
 */
#include "game/hud/build_window.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <array>
#include <utility>

#include "game/foundation/opts.h"
#include "game/foundation/qv.h"
#include "game/hud/actions.h"
#include "game/hud/hud.h"
#include "game/ui/hud_pictures.h"
#include "game/match/build_item.h"
#include "game/match/command_station.h"
#include "game/match/game.h"
#include "game/match/unit_table.h"
#include "game/ui/control_transition.h"
#include "game/ui/dialogs.h"
#include "game/ui/layouts.h"
#include "game/ui/styles.h"
#include "game/ui/ui_sounds.h"
#include "platform/io/translation.h"
#include "platform/ui/containers.h"
#include "platform/ui/style_box.h"

namespace qv {

namespace {

// Side of a square queue or item frame; the item row's scroll area is made 4 taller than this.
constexpr float FRAME = 64.0f;

// One entry of the item row: the node name of its frame, and the unit type that keys itemButtons
// and picks the picture.
struct ItemSpec {
  const char* name;
  int type;
};

// The six buildable types in the order of the list.
constexpr ItemSpec ITEMS[] = {
    {"mpa", QV::UNIT_MPA},           {"cargoship", QV::UNIT_CARGOSHIP}, {"nighthawk", QV::UNIT_NIGHTHAWK},
    {"gaumond", QV::UNIT_GAUMOND},   {"thananos", QV::UNIT_THANANOS},   {"aurora", QV::UNIT_AURORA},
};

// The station reports infinite turns for an item it cannot pay off at all; callers test this
// before comparing with MANYTURNS, since infinity would pass that comparison too.
bool infinite(double turns) { return std::isinf(turns); }

// The picture of a unit type on the frames and in the statistics, made in code: a light shape of
// its own for each type.
platform::ImageTextureRef unit_picture(int type) {
  // Each type is drawn once and the same reference is handed out afterwards. QueueButton::set_item
  // relies on this: it compares picture references to see whether a slot's content changed, so a
  // new picture per call would look like a change at every update.
  static std::map<int, platform::ImageTextureRef> made;
  if (auto it = made.find(type); it != made.end()) return it->second;
  constexpr int size = 40;
  platform::Image image(size, size);
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      // Pixel centres are mapped to -1..1 with v growing downwards: x = 0 gives 0.5 / 40 * 2 - 1 =
      // -0.975 and x = 39 gives 0.975, so the shapes are symmetric about the middle.
      const float u = (static_cast<float>(x) + 0.5f) / size * 2.0f - 1.0f;
      const float v = (static_cast<float>(y) + 0.5f) / size * 2.0f - 1.0f;
      bool in = false;
      switch (type) {
        // A diamond: the sum of both distances stays below 0.6.
        case QV::UNIT_MPA: in = std::abs(u) + std::abs(v) < 0.6f; break;
        // A wide rectangle with a smaller rectangular slot cut out of its middle.
        case QV::UNIT_CARGOSHIP: in = std::abs(u) < 0.75f && std::abs(v) < 0.4f && !(std::abs(u) < 0.5f && std::abs(v) < 0.15f); break;
        // A narrow triangle with its tip at the top: the half width is 0 at v = -0.7 and grows to
        // 1.3 * 0.45 = 0.585 at v = 0.6.
        case QV::UNIT_NIGHTHAWK: in = v > -0.7f && v < 0.6f && std::abs(u) < (v + 0.7f) * 0.45f; break;
        // The same construction but broader: the half width reaches 1.2 * 0.75 = 0.9 at the base.
        case QV::UNIT_GAUMOND: in = v > -0.6f && v < 0.6f && std::abs(u) < (v + 0.6f) * 0.75f; break;
        // A square with its corners cut off: at |u| = 0.7 only |v| below 0.3 is left, which makes
        // an octagon.
        case QV::UNIT_THANANOS: in = std::abs(u) < 0.7f && std::abs(v) < 0.7f && std::abs(u) + std::abs(v) < 1.0f; break;
        // A star with five lobes: |cos(2.5a)| repeats every 72 degrees, so the radius swings
        // between 0.35 and 0.7 five times round the centre.
        case QV::UNIT_AURORA: {
          const float r = std::sqrt(u * u + v * v);
          const float a = std::atan2(v, u);
          in = r < 0.35f + 0.35f * std::abs(std::cos(2.5f * a));
          break;
        }
        // A type without a shape of its own gets a plain square, so the picture is never blank.
        default: in = std::abs(u) < 0.7f && std::abs(v) < 0.7f; break;
      }
      if (in) image.set_pixel(x, y, {225, 240, 255, 255});
    }
  }
  platform::ImageTextureRef picture = platform::ImageTexture::from_image(std::move(image), true);
  made.emplace(type, picture);
  return picture;
}

// Rounds to the nearest whole number, halves away from zero: 2.5 becomes 3 and 2.4 becomes 2.
int whole(double value) { return static_cast<int>(std::lround(value)); }

// A statistics panel with every label and no values.
std::unique_ptr<platform::Control> make_stat_display() {
  // The node names below are an interface: bind_stat_display finds the value labels by paths such
  // as "Costs/Energy". Renaming or moving a node here needs the same change there.
  auto stats = std::make_unique<platform::VBoxContainer>("StatDisplay");
  stats->set_h_size_flags(platform::SIZE_EXPAND_FILL);
  auto* head = stats->add_child(std::make_unique<platform::HBoxContainer>("Head"));
  // The item's white silhouette on a dark framed square, as on the item buttons: it stands out on
  // either theme's window.
  auto* iconFrame = head->add_child(std::make_unique<FramePicture>("IconFrame"));
  iconFrame->set_custom_minimum_size({40.0f, 40.0f});
  auto icon = std::make_unique<platform::TextureRect>("Icon");
  icon->set_expand(true);
  icon->set_stretch_mode(platform::TextureRect::Stretch::KeepAspectCentered);
  icon->set_anchors_and_offsets_preset(platform::LayoutPreset::FullRect);
  // Insets the picture by 5 on each side, so the 40 by 40 frame leaves 30 by 30 for the icon.
  icon->set_offsets(5.0f, 5.0f, -5.0f, -5.0f);
  iconFrame->add_child(std::move(icon));
  head->add_child(std::make_unique<platform::Label>("Name"));
  auto* costs = stats->add_child(std::make_unique<platform::HBoxContainer>("Costs"));
  costs->add_child(std::make_unique<platform::Label>("EnergyLabel", platform::tr("label_build_energy")));
  auto* energy = costs->add_child(std::make_unique<platform::Label>("Energy"));
  // Green or white on either theme's window: an outline keeps it readable.
  energy->set_outline(1.0f, {0.1f, 0.12f, 0.2f, 1.0f});
  costs->add_child(std::make_unique<platform::Label>("OreLabel", platform::tr("label_build_ore")));
  costs->add_child(std::make_unique<platform::Label>("Ore"));
  costs->add_child(std::make_unique<platform::Label>("OreDivisor", platform::tr("label_build_ore_divisor")));
  costs->add_child(std::make_unique<platform::Label>("TurnsLabel", platform::tr("label_build_turns")));
  costs->add_child(std::make_unique<platform::Label>("Turns"));
  auto* ranges = stats->add_child(std::make_unique<platform::HBoxContainer>("Ranges"));
  ranges->add_child(std::make_unique<platform::Label>("SensorLabel", platform::tr("label_build_sensor")));
  ranges->add_child(std::make_unique<platform::Label>("Sensor"));
  ranges->add_child(std::make_unique<platform::Label>("AttackLabel", platform::tr("label_build_attack")));
  ranges->add_child(std::make_unique<platform::Label>("Attack"));
  ranges->add_child(std::make_unique<platform::Label>("MoveLabel", platform::tr("label_build_move")));
  ranges->add_child(std::make_unique<platform::Label>("Move"));
  auto description = std::make_unique<platform::Label>("Description");
  description->set_autowrap(true);
  // Gives the wrapped text a width to break at; the height is left to the text.
  description->set_custom_minimum_size({360.0f, 0.0f});
  stats->add_child(std::move(description));
  return stats;
}

// The look-change of a frame: a quick wipe down over a few columns with a light edge.
std::unique_ptr<ControlTransition> make_frame_look_change() {
  // Used as the transitionEffect of the queue and item frames, so a new wipe is made for each
  // change instead of one being shared.
  auto wipe = std::make_unique<ControlTrans_ColumnWipe>(true, "FrameLookChange");
  wipe->length = 0.3;
  wipe->set_columns(4);
  wipe->set_angle(static_cast<float>(std::numbers::pi / 2.0));
  wipe->set_edge_size(0.15f);
  wipe->set_colors({{0.55f, 0.9f, 1.0f, 1.0f}, {1.0f, 1.0f, 1.0f, 1.0f}});
  wipe->set_mouse_filter(platform::MouseFilter::Ignore);
  return wipe;
}

// The change of the statistics panel: noisy columns over thirteen purple, white and blue shades.
std::unique_ptr<ControlTransition> make_matrix_wipe() {
  // Made anew for each panel change by transition_stat_display, which hands it the incoming and
  // outgoing panels and then gives up ownership to play_owned.
  auto wipe = std::make_unique<ControlTrans_ColumnWipe>(true, "ColumnWipe_Matrix");
  wipe->length = 0.4;
  wipe->set_columns(24, true, 0.5, 0, 2.0, 0.5);
  wipe->set_angle(static_cast<float>(std::numbers::pi / 2.0));
  wipe->set_edge_size(0.1f);
  wipe->set_colors({{0.55f, 0.2f, 0.85f, 1.0f}, {0.7f, 0.35f, 1.0f, 1.0f}, {1.0f, 1.0f, 1.0f, 1.0f},
                    {0.45f, 0.3f, 0.95f, 1.0f}, {0.8f, 0.6f, 1.0f, 1.0f},  {0.35f, 0.45f, 1.0f, 1.0f},
                    {0.9f, 0.85f, 1.0f, 1.0f},  {0.6f, 0.15f, 0.7f, 1.0f}, {0.5f, 0.6f, 1.0f, 1.0f},
                    {0.95f, 0.9f, 1.0f, 1.0f},  {0.4f, 0.2f, 0.6f, 1.0f},  {0.65f, 0.5f, 0.95f, 1.0f},
                    {0.3f, 0.35f, 0.9f, 1.0f}});
  wipe->set_mouse_filter(platform::MouseFilter::Ignore);
  return wipe;
}

// The window's emblem picture: a station's hexagon in the light theme's blue at the top left and
// in the dark theme's green at the lower right, the two regions "Background" shows.
platform::ImageTextureRef emblem_picture() {
  // Drawn on the first call and kept for the rest of the program. Both themes live in one image,
  // so a theme change only moves the region shown.
  static platform::ImageTextureRef made;
  if (made) return made;
  constexpr int W = 1146, H = 272;
  platform::Image image(W, H);
  const auto paint = [&image](const platform::Rect2& region, std::array<std::uint8_t, 4> edge, std::array<std::uint8_t, 4> fill) {
    // The hexagon is centred in the region, and only pixels of that region are visited, so
    // painting one theme's emblem cannot touch the other's.
    const glm::vec2 c = region.position + region.size * 0.5f;
    for (int y = static_cast<int>(region.position.y); y < static_cast<int>(region.end().y); ++y) {
      for (int x = static_cast<int>(region.position.x); x < static_cast<int>(region.end().x); ++x) {
        // Distance to the hexagon's edge, corners left and right.
        const float dx = std::abs(static_cast<float>(x) + 0.5f - c.x), dy = std::abs(static_cast<float>(y) + 0.5f - c.y);
        // The larger of the distances to the slanted and the flat sides, measured from the centre.
        // Equal values form a hexagon: the flat top lies at dy = 38, and the corners at dx = 38 /
        // 0.866, about 43.9.
        const float hex = std::max(dx * 0.8660254f + dy * 0.5f, dy);
        // The edge colour fills an outer band from 33 to 38 and an inner ring from 14 to 18; the
        // rest inside gets the faint fill. A pixel 16 straight above the centre has hex = max(8,
        // 16) = 16 and so lies on the ring.
        if (hex < 38.0f) image.set_pixel(x, y, hex > 33.0f || (hex > 14.0f && hex < 18.0f) ? edge : fill);
      }
    }
  };
  // Edge and fill share one colour and differ in alpha: 255 is solid, 60 lets the panel behind
  // show through.
  paint(BuildMenu::BACKGROUND_LIGHT, {50, 110, 230, 255}, {50, 110, 230, 60});
  paint(BuildMenu::BACKGROUND_DARK, {60, 200, 120, 255}, {60, 200, 120, 60});
  made = platform::ImageTexture::from_image(std::move(image), true);
  return made;
}

}  // namespace

// --- ItemButton and QueueButton ---

namespace {

// Whether a frame's new look comes in through its look-change: asked, shown, not changing already.
bool changes_look(const FrameButton& frame, bool transition) {
  // A frame that is hidden takes its new look at once. One that is already changing must not start
  // a second change on top of the first.
  return transition && frame.is_visible_in_tree() && !frame.anim.is_valid();
}

}  // namespace

// Colours an item button by how long the station would need for that type: red for never, orange
// from MANYTURNS upwards, blue below that.
void BuildMenu::ItemButton::update_state(const UnitData& dossier, const CommandStation& station, bool transition) {
  const double turns = station.get_remaining_turns_for_item(dossier);
  if (infinite(turns)) frameSet = FrameButton::FRAME_BUTTON_RED;
  else if (turns >= MANYTURNS) frameSet = FrameButton::FRAME_BUTTON_ORANGE;
  else frameSet = FrameButton::FRAME_BUTTON_BLUE;
  // The comparison needs the frame's old set, so it has to come before set_frame. An unchanged
  // colour starts no wipe, which keeps repeated updates quiet.
  if (frameSet != frame->get_frame_set() && changes_look(*frame, transition)) frame->transition();
  FrameButton::set_frame(*frame, frameSet);
}

// Redraws one slot from the station's queue. A slot past the end of the queue becomes gray without
// a picture. The selection mark is always cleared here, so a caller that redraws the selected slot
// must mark it again afterwards.
void BuildMenu::QueueButton::set_item(const CommandStation& station, bool transition) {
  const bool filled = id < static_cast<int>(station.buildQueue.size());
  const BuildItem* item = filled ? station.buildQueue[static_cast<std::size_t>(id)].get() : nullptr;
  const platform::ImageTextureRef picture = item ? unit_picture(item->get_type()) : nullptr;
  const int set = item ? look_of(*item, station) : FrameButton::FRAME_BUTTON_GRAY;
  // During a look-change the frame hangs under the transition and not in its row, so a parent
  // other than the remembered one tells that a change is under way.
  if (ControlTransition* running = frame->anim.get(); running && frame->get_parent() != parent) {
    // Still away in a look-change: that change draws the frame again with its new look.
    if (platform::Viewport* target = running->get_viewport()) target->request_update();
  } else if ((set != frame->get_frame_set() || picture != frame->get_display()) && changes_look(*frame, transition)) {
    frame->transition();
  }
  frame->set_selected(false, false);
  frame->set_display(picture);
  frameSet = set;
  FrameButton::set_frame(*frame, frameSet);
}

// Only the front slot shows how fast work is going. Slots behind it show just whether turns
// remain: an item with infinite turns is red in slot 0 but blue in slot 2.
int BuildMenu::QueueButton::look_of(const BuildItem& item, const CommandStation& station) const {
  const double t = item.get_remaining_turns(station);
  int frameSet = FrameButton::FRAME_BUTTON_GRAY;
  // Items waiting behind the front: blue while something is left to pay, green when finished.
  if (id > 0) {
    frameSet = t > 0.0 ? FrameButton::FRAME_BUTTON_BLUE : FrameButton::FRAME_BUTTON_GREEN;
  } else if (infinite(t)) {
    // Tested before MANYTURNS, as infinity would otherwise end up orange.
    frameSet = FrameButton::FRAME_BUTTON_RED;
  } else if (t >= MANYTURNS) {
    frameSet = FrameButton::FRAME_BUTTON_ORANGE;
  } else if (t > 0.0) {
    frameSet = FrameButton::FRAME_BUTTON_YELLOW;
  } else {
    frameSet = FrameButton::FRAME_BUTTON_GREEN;
  }
  return frameSet;
}

// --- the window ---

void BuildMenu::place() {
  // With a placement set, the window is pinned by absolute offsets from the top left corner.
  // Without one, all four anchors sit at the middle and the offsets of half the size to either
  // side keep it centred when the parent's size changes.
  if (placement_) {
    const platform::Rect2 r = *placement_;
    set_anchors_and_offsets_preset(platform::LayoutPreset::TopLeft);
    set_offsets(r.position.x, r.position.y, r.position.x + r.size.x, r.position.y + r.size.y);
    set_size(r.size);
    return;
  }
  set_anchor(platform::SIDE_LEFT, 0.5f);
  set_anchor(platform::SIDE_RIGHT, 0.5f);
  set_anchor(platform::SIDE_TOP, 0.5f);
  set_anchor(platform::SIDE_BOTTOM, 0.5f);
  set_offsets(-WIDTH / 2.0f, -HEIGHT / 2.0f, WIDTH / 2.0f, HEIGHT / 2.0f);
  set_size({WIDTH, HEIGHT});
}

// Lowers the window's own minimum to zero, so that its contents alone decide how small it may
// become, and shrinks the emblem with it. The size itself is not changed here.
void BuildMenu::set_compact(bool compact) {
  compact_ = compact;
  set_custom_minimum_size(compact ? glm::vec2(0.0f) : glm::vec2(WIDTH, HEIGHT));
  if (background != nullptr)
    background->set_custom_minimum_size(compact ? glm::vec2(COMPACT_PICTURE) : glm::vec2(PICTURE));
}

// Measures the compact layout by switching to it briefly, then puts the former mode back, so the
// caller sees no lasting change.
glm::vec2 BuildMenu::compact_size() {
  const bool was = compact_;
  set_compact(true);
  const glm::vec2 size = get_combined_minimum_size();
  set_compact(was);
  return size;
}

void BuildMenu::set_placement(const platform::Rect2& rect) {
  // Stored in every case, so a later place() uses it even when the window cannot be moved right
  // now.
  placement_ = rect;
  // Shown or kept aside; inside a swoosh the swoosh puts it back when it ends.
  if (is_open() || get_parent() == nullptr) place();
}

// Builds the whole control tree and keeps plain pointers to the parts it needs later; the tree
// owns the nodes. The window has no station yet, and handlers that edit a queue return early until
// set_station gives it one.
BuildMenu::BuildMenu(HUD* owner) : PanelContainer_Themeable("BuildMenu"), hud(owner) {
  set_custom_minimum_size({WIDTH, HEIGHT});
  place();
  set_mouse_filter(platform::MouseFilter::Stop);

  auto* rows = add_child(std::make_unique<platform::VBoxContainer>("Rows"));
  auto* top = rows->add_child(std::make_unique<platform::HBoxContainer>("Top"));
  auto* title = top->add_child(std::make_unique<platform::Label>("Title", platform::tr("label_build_window")));
  title->set_h_size_flags(platform::SIZE_EXPAND_FILL);
  availableEnergy = top->add_child(std::make_unique<platform::Label>("AvailableEnergy"));
  availableOre = top->add_child(std::make_unique<platform::Label>("AvailableOre"));

  platform::Weak<BuildMenu> self(this);
  // Handlers reach the window through a weak reference, so a press delivered after the window is
  // gone does nothing. The operation is copied into the handler, as the lambdas passed in do not
  // outlive the constructor.
  const auto wire = [&](platform::BaseButton& b, auto operation) {
    b.pressed.connect(*this, [self, operation] {
      if (BuildMenu* w = self.get()) operation(*w);
    });
  };
  const auto add_button = [&](platform::Node& parent, const char* name, const char* key) {
    auto b = std::make_unique<platform::Button>(name, platform::tr(key));
    b->set_custom_minimum_size({84.0f, 32.0f});
    return parent.add_child(std::move(b));
  };

  auto* queueRow = rows->add_child(std::make_unique<platform::HBoxContainer>("QueueRow"));
  auto* queueBox = queueRow->add_child(std::make_unique<platform::HBoxContainer>("QueueButtons"));
  // Four slots are fixed here, and repair_selection stops at the same number. A change of this
  // count has to be made in both places and in the size of queueButtons.
  for (int i = 0; i < 4; ++i) {
    auto frame = std::make_unique<FrameButton>(i == 0 ? "QueueButton" : "QueueButton" + std::to_string(i + 1));
    frame->set_custom_minimum_size({FRAME, FRAME});
    frame->transitionEffect = make_frame_look_change;
    QueueButton& slot = queueButtons[static_cast<std::size_t>(i)];
    // The selection marker shows the chosen slot; the keyboard focus draws nothing over the colour.
    frame->add_stylebox_override("focus", std::make_shared<platform::StyleBoxEmpty>());
    slot.frame = queueBox->add_child(std::move(frame));
    // Remembered because the frame leaves this box during a look-change; comparing its current
    // parent with this one shows where it is.
    slot.parent = queueBox;
    slot.id = i;
    // The slot number is copied into the handler, so the button stands for a position in the queue
    // and not for a particular item.
    wire(*slot.frame, [i](BuildMenu& w) { w._set_from_queue(i); });
  }
  auto* queueCommands = queueRow->add_child(std::make_unique<platform::VBoxContainer>("ButtonBox"));
  auto* arrows = queueCommands->add_child(std::make_unique<platform::HBoxContainer>("Arrows"));
  arrowUp = add_button(*arrows, "ArrowUp", "label_build_up");
  arrowDown = add_button(*arrows, "ArrowDown", "label_build_down");
  auto* queueActs = queueCommands->add_child(std::make_unique<platform::HBoxContainer>("QueueActs"));
  launch = add_button(*queueActs, "Launch", "label_build_launch");
  cancel = add_button(*queueActs, "Cancel", "label_build_cancel");
  wire(*arrowUp, [](BuildMenu& w) { w._move_queue_item_up(); });
  wire(*arrowDown, [](BuildMenu& w) { w._move_queue_item_down(); });
  wire(*launch, [](BuildMenu& w) { w._launch_ship(); });
  wire(*cancel, [](BuildMenu& w) { w._remove_from_queue(); });

  auto* scroll = rows->add_child(std::make_unique<platform::ScrollContainer>("ButtonScroll"));
  scroll->set_custom_minimum_size({0.0f, FRAME + 4.0f});
  auto* itemBox = scroll->add_child(std::make_unique<platform::HBoxContainer>("ButtonBox"));
  for (const ItemSpec& spec : ITEMS) {
    auto frame = std::make_unique<FrameButton>(spec.name);
    frame->set_custom_minimum_size({FRAME, FRAME});
    frame->transitionEffect = make_frame_look_change;
    frame->set_display(unit_picture(spec.type));
    frame->add_stylebox_override("focus", std::make_shared<platform::StyleBoxEmpty>());
    // This creates the map entry. Later code looks types up with find first, so that an unknown
    // type does not add an entry without a frame.
    ItemButton& item = itemButtons[spec.type];
    item.frame = itemBox->add_child(std::move(frame));
    item.type = spec.type;
    item.parent = itemBox;
    // Item frames answer the release of the pointer, as buttons do.
    const int type = spec.type;
    wire(*item.frame, [type](BuildMenu& w) { w._set_new_item(type); });
  }

  auto* lower = rows->add_child(std::make_unique<platform::HBoxContainer>("Lower"));
  lower->set_v_size_flags(platform::SIZE_EXPAND_FILL);
  statParent_ = lower;
  // transition_stat_display does nothing until this is set, so no panel change can start before
  // the panels exist.
  statDisplayEmpty = make_stat_display();
  statDisplay = lower->add_child(make_stat_display());
  // Must run before the first populate_dossier, which writes through the pointers set here.
  bind_stat_display(*statDisplay);

  auto* side = lower->add_child(std::make_unique<platform::VBoxContainer>("Commands"));
  auto pictureBox = std::make_unique<platform::TextureRect>("Background");
  pictureBox->set_custom_minimum_size({PICTURE, PICTURE});
  pictureBox->set_expand(true);
  pictureBox->set_texture(emblem_picture());
  // The window starts in the light look; _enter_tree switches it when another theme is in force.
  pictureBox->set_region(BACKGROUND_LIGHT);
  background = side->add_child(std::move(pictureBox));
  build = add_button(*side, "Build", "label_build_build");
  help = add_button(*side, "Help", "label_build_help");
  closeButton = add_button(*side, "Close", "label_build_close");
  wire(*build, [](BuildMenu& w) { w._add_to_queue(); });
  wire(*help, [](BuildMenu& w) { w._on_Help(); });
  wire(*closeButton, [](BuildMenu& w) { w.dismiss(); });

  // These buttons take no keyboard focus, so clicking one leaves the focus where it was, such as
  // on a queue frame.
  for (platform::BaseButton* b : {static_cast<platform::BaseButton*>(arrowUp), static_cast<platform::BaseButton*>(arrowDown),
                                  static_cast<platform::BaseButton*>(launch), static_cast<platform::BaseButton*>(cancel),
                                  static_cast<platform::BaseButton*>(build), static_cast<platform::BaseButton*>(help),
                                  static_cast<platform::BaseButton*>(closeButton)}) {
    b->set_focus_mode(platform::FocusMode::None);
  }
  currentDossier = fresh_record(QV::UNIT_MPA);
}

BuildMenu::~BuildMenu() = default;

UnitData BuildMenu::fresh_record(int type) { return translated_unit_data(type); }

// Returns the item in a slot, or null without a station or for a slot outside the queue; -1 is
// therefore a valid question. The shared pointer keeps the item alive for the caller even after it
// has been taken out of the queue.
std::shared_ptr<BuildItem> BuildMenu::queued(int slot) const {
  const CommandStation* station = station_.get();
  if (station == nullptr || slot < 0 || slot >= static_cast<int>(station->buildQueue.size())) return nullptr;
  return station->buildQueue[static_cast<std::size_t>(slot)];
}

void BuildMenu::_enter_tree() {
  PanelContainer_Themeable::_enter_tree();
  // The theme is only known for certain once the window is in the tree. The constructor built the
  // light look, so there is nothing to do for that theme.
  if (interface_theme() != Opts::THEME_LIGHT) change_theme(Opts::THEME_LIGHT, interface_theme());
}

// Starts afresh for a station: with something being built, the front slot is selected, otherwise
// the MPA type. A null station leaves the window in item mode, and update_station then returns
// without touching the labels.
void BuildMenu::set_station(CommandStation* station) {
  station_ = platform::Weak<CommandStation>(station);
  // Old marks go first, because the indices that tell where they were are overwritten below.
  for (QueueButton& slot : queueButtons) slot.set_selected(false, false);
  for (auto& [type, item] : itemButtons) item.set_selected(false, false);
  if (station == nullptr || station->get_build() == nullptr) {
    queueIdx = -1;
    nonQueueIdx = QV::UNIT_MPA;
    currentDossier = fresh_record(QV::UNIT_MPA);
    set_item_mode();
  } else {
    queueIdx = 0;
    nonQueueIdx = -1;
    currentDossier = station->get_build()->dossier;
    set_queue_mode();
  }
  update_station();
}

void BuildMenu::update_station() {
  CommandStation* station = station_.get();
  if (station == nullptr) return;
  // A negative income is shown as 0.
  availableEnergy->set_text(platform::tr_format("label_build_available_energy", {std::max(station->incomeEnergy, 0)}));
  availableOre->set_text(platform::tr_format("label_build_available_ore", {std::max(station->incomeOre, 0)}));
  // Looks change through transitions only while the window is shown.
  const bool shown = is_inside_tree();
  // set_item clears each slot's mark, so the selected slot is marked again only after this loop.
  for (QueueButton& slot : queueButtons) slot.set_item(*station, shown);
  if (queueIdx >= 0) queueButtons[static_cast<std::size_t>(queueIdx)].set_selected(true, false);
  for (auto& [type, item] : itemButtons) {
    item.update_state(fresh_record(type), *station, shown);
    if (type == nonQueueIdx) item.set_selected(true, false);
    else item.set_selected(false, false);
  }
  // A queued item is shown as it stands now: its ore falls as it is paid.
  if (const std::shared_ptr<BuildItem> item = queued(queueIdx)) currentDossier = item->dossier;
  populate_dossier(currentDossier);
  apply_mode();
}

// Turns to pay off the ore, rounded up. Enough energy income doubles the ore paid each turn. With
// 50 ore to pay and an ore income of 10, met energy gives (50 + 19) / 20 = 3 turns, and missing
// energy gives (50 + 9) / 10 = 5.
std::string BuildMenu::turns_text(const UnitData& dossier, const CommandStation& station) {
  const int ore = dossier.oreCost;
  // This test comes before the income test, so a paid item reads "0" even at a station without ore
  // income.
  if (ore <= 0) return "0";
  // No income means no end in sight, and it would also lead to a division by zero below.
  if (station.incomeOre <= 0) return "---";
  const int income = station.incomeEnergy >= dossier.energyCost ? 2 * station.incomeOre : station.incomeOre;
  if (income < ore) return std::to_string((ore + income - 1) / income);
  return "1";
}

std::string BuildMenu::attack_range_text(const UnitData& dossier) {
  // Whole numbers, 0 included.
  if (dossier.minAttackRange > 0.0) return std::to_string(whole(dossier.minAttackRange)) + " - " + std::to_string(whole(dossier.attackRange));
  return std::to_string(whole(dossier.attackRange));
}

// Points the stat members at one panel's labels. It runs again for every new panel, since the old
// pointers lead into a panel that is about to go.
void BuildMenu::bind_stat_display(platform::Control& panel) {
  statIcon = panel.get_node_as<platform::TextureRect>("Head/IconFrame/Icon");
  statName = panel.get_node_as<platform::Label>("Head/Name");
  statEnergy = panel.get_node_as<platform::Label>("Costs/Energy");
  statOre = panel.get_node_as<platform::Label>("Costs/Ore");
  oreDivisor = panel.get_node_as<platform::Label>("Costs/OreDivisor");
  statTurns = panel.get_node_as<platform::Label>("Costs/Turns");
  statSensor = panel.get_node_as<platform::Label>("Ranges/Sensor");
  statAttack = panel.get_node_as<platform::Label>("Ranges/Attack");
  statMove = panel.get_node_as<platform::Label>("Ranges/Move");
  statDescription = panel.get_node_as<platform::Label>("Description");
}

// Puts an empty panel in the place of the current one, by a wipe where possible. The stat members
// are bound to the new panel before it appears, so the caller can fill it straight after this
// returns.
void BuildMenu::transition_stat_display() {
  if (statParent_ == nullptr || !statDisplayEmpty) return;
  std::unique_ptr<platform::Control> fresh = make_stat_display();
  platform::Control* incoming = fresh.get();
  bind_stat_display(*incoming);
  platform::Control* outgoing = statDisplay;
  // The outgoing panel being away from its parent means that a running wipe holds it. Starting a
  // second wipe would need a panel that is not in the row, so the running one is given the new
  // target at its current size.
  if (ControlTransition* running = statTrans.get(); running && outgoing && outgoing->get_parent() != statParent_) {
    // A change still runs: it goes on towards the new panel instead.
    const glm::vec2 size = running->get_size();
    running->set_control(std::move(fresh), statParent_, 0, size.x, size.y);
    statDisplay = incoming;
    return;
  }
  statDisplay = incoming;
  if (outgoing == nullptr || !is_inside_tree() || outgoing->get_parent() != statParent_) {
    // Nothing on screen to change from: the new panel simply takes the place.
    if (outgoing != nullptr && outgoing->get_parent() == statParent_) keep_until_frame_end(statParent_->remove_child(outgoing));
    statParent_->add_child(std::move(fresh), 0);
    return;
  }
  std::unique_ptr<ControlTransition> wipe = make_matrix_wipe();
  // Both panels take the size of the outgoing one, so the row does not jump during the wipe.
  const glm::vec2 size = outgoing->get_size();
  wipe->set_control(std::move(fresh), statParent_, 0, size.x, size.y);
  wipe->set_from_control(outgoing, size.x, size.y);
  // The wipe owns itself from here on; the weak reference turns null when it is gone.
  statTrans = platform::Weak<ControlTransition>(ControlTransition::play_owned(std::move(wipe)));
}

// Passes a removed node to the game, which holds it until the frame is over. Without a HUD or a
// game the node is destroyed as this returns.
void BuildMenu::keep_until_frame_end(std::unique_ptr<platform::Node> node) {
  if (!node) return;
  if (hud != nullptr && hud->game != nullptr) hud->game->keep_until_frame_end(std::move(node));
}

void BuildMenu::populate_dossier(const UnitData& dossier, bool transition) {
  // Must come first: it binds the stat members to the incoming panel. Done later, the values would
  // be written into the outgoing one.
  if (transition) transition_stat_display();
  const CommandStation* station = station_.get();
  statIcon->set_texture(unit_picture(dossier.type));
  statName->set_text(dossier.name);
  statEnergy->set_text(std::to_string(dossier.energyCost));
  const bool enoughEnergy = station != nullptr && dossier.energyCost <= station->incomeEnergy;
  statEnergy->set_font_color(enoughEnergy ? platform::Color{0.0f, 1.0f, 0.0f, 1.0f} : platform::Color{1.0f, 1.0f, 1.0f, 1.0f});
  // The divisor is shown under the same condition that doubles the ore income in turns_text, so
  // the hint and the turn count agree.
  oreDivisor->set_visible(enoughEnergy);
  statOre->set_text(std::to_string(dossier.oreCost));
  statTurns->set_text(station != nullptr ? turns_text(dossier, *station) : "---");
  // The sensor range is rounded up while the attack and move ranges go to the nearest number: 2.1
  // reads 3 here but would read 2 there.
  statSensor->set_text(std::to_string(static_cast<int>(std::ceil(dossier.sensorRange))));
  statAttack->set_text(attack_range_text(dossier));
  statMove->set_text(std::to_string(whole(dossier.moveRange)));
  statDescription->set_text(dossier.description);
}

// --- modes and disabling ---

void BuildMenu::set_item_mode() {
  // While the window is disabled the modes leave the buttons alone; set_disabled(false) applies
  // the right one later.
  if (disabled_) return;
  arrowUp->set_disabled(true);
  arrowDown->set_disabled(true);
  launch->set_disabled(true);
  cancel->set_disabled(true);
  build->set_disabled(false);
  help->set_disabled(false);
  closeButton->set_disabled(false);
}

// Enables the commands that make sense for the selected slot. Build is off because it adds a type
// from the item row, not a queued item.
void BuildMenu::set_queue_mode() {
  if (disabled_) return;
  const CommandStation* station = station_.get();
  const std::shared_ptr<BuildItem> item = queued(queueIdx);
  // Without a station this is -1, which turns ArrowDown off through the comparison below.
  const int last = station ? static_cast<int>(station->buildQueue.size()) - 1 : -1;
  arrowUp->set_disabled(queueIdx <= 0);
  arrowDown->set_disabled(queueIdx >= last);
  bool launchOff = item == nullptr || item->get_ore() > 0;
  // An MPA joins the station itself, so a finished one still waits while the station has its full
  // number. The station is not null here, because queued gives an item only when there is one.
  if (item && item->get_type() == QV::UNIT_MPA && station->get_mpa() >= station->get_max_mpa()) launchOff = true;
  launch->set_disabled(launchOff);
  cancel->set_disabled(item == nullptr);
  build->set_disabled(true);
  help->set_disabled(false);
  closeButton->set_disabled(false);
}

void BuildMenu::apply_mode() {
  if (queueIdx >= 0) set_queue_mode();
  else set_item_mode();
}

void BuildMenu::set_disabled(bool value) {
  // Set before apply_mode is reached: the mode functions return early while this is true, and the
  // buttons would stay off after enabling.
  disabled_ = value;
  if (value) {
    for (QueueButton& slot : queueButtons) slot.frame->set_disabled(true);
    for (auto& [type, item] : itemButtons) item.frame->set_disabled(true);
    for (platform::Button* b : {arrowUp, arrowDown, launch, cancel, build, help, closeButton}) b->set_disabled(true);
    return;
  }
  for (QueueButton& slot : queueButtons) slot.frame->set_disabled(false);
  for (auto& [type, item] : itemButtons) item.frame->set_disabled(false);
  apply_mode();
}

// --- selecting ---

void BuildMenu::_set_new_item(int type) {
  ui_click(*this);
  // An unknown type leaves the selection as it was. The check also keeps the operator[] below from
  // adding an entry.
  if (itemButtons.find(type) == itemButtons.end()) return;
  // Exactly one mark is taken away, the slot's or the type's, depending on which index is in use.
  // This has to happen before the indices change.
  if (queueIdx >= 0) queueButtons[static_cast<std::size_t>(queueIdx)].set_selected(false);
  else if (auto it = itemButtons.find(nonQueueIdx); it != itemButtons.end()) it->second.set_selected(false);
  queueIdx = -1;
  nonQueueIdx = type;
  itemButtons[type].set_selected(true);
  currentDossier = fresh_record(type);
  populate_dossier(currentDossier, true);
  set_item_mode();
}

// Selects a queued item. Clicking an empty slot sounds the click but changes nothing.
void BuildMenu::_set_from_queue(int slot) {
  ui_click(*this);
  const std::shared_ptr<BuildItem> item = queued(slot);
  if (item == nullptr) return;
  if (queueIdx >= 0) {
    queueButtons[static_cast<std::size_t>(queueIdx)].set_selected(false);
  } else if (auto it = itemButtons.find(nonQueueIdx); it != itemButtons.end()) {
    it->second.set_selected(false);
  }
  nonQueueIdx = -1;
  queueIdx = slot;
  currentDossier = item->dossier;
  populate_dossier(currentDossier, true);
  queueButtons[static_cast<std::size_t>(slot)].set_selected(true);
  set_queue_mode();
}

// --- editing the queue ---

void BuildMenu::refresh_station_displays() {
  // Makes the station redraw its tile and indicators; called when the item at the front of the
  // queue has changed.
  if (CommandStation* station = station_.get()) {
    station->reset_tile_display();
    station->update_indicators();
  }
}

void BuildMenu::_add_to_queue() {
  ui_click(*this);
  CommandStation* station = station_.get();
  if (station == nullptr || currentDossier.type < 0) return;
  // A full queue ignores the press, which also keeps the slot index below within the allowed queue
  // length.
  if (station->buildQueue.size() >= static_cast<std::size_t>(QV::COMMAND_STATION_MAX_QUEUE)) return;
  auto item = std::make_shared<BuildItem>(currentDossier);
  // The first item goes through set_build and changes what the station shows on the map. Later
  // items are only appended: with two queued, the size becomes 3 and slot 2 is redrawn.
  if (station->buildQueue.empty()) {
    station->set_build(std::move(item));
    queueButtons[0].set_item(*station);
    refresh_station_displays();
  } else {
    station->append_build(std::move(item));
    queueButtons[station->buildQueue.size() - 1].set_item(*station);
  }
  // The selection stays on the type, so that several can be queued in a row.
  if (station_.get() != nullptr && is_inside_tree()) update_station();
}

// Brings slots and selection back in line after an item was removed. The caller passes the removed
// slot and the last index from before the removal, and queueIdx must still hold the old selection.
void BuildMenu::repair_selection(int from, int oldLast) {
  CommandStation* station = station_.get();
  if (station == nullptr) return;
  // Items behind the gap have moved up by one and the old last slot is now empty. Removing slot 1
  // of three redraws slots 1 and 2: the first shows the former third item, the second turns gray.
  for (int i = std::max(from, 0); i <= oldLast && i < 4; ++i) queueButtons[static_cast<std::size_t>(i)].set_item(*station);
  const int size = static_cast<int>(station->buildQueue.size());
  // Nothing left to select in the queue, so the selection falls back to the MPA type, as in
  // set_station.
  if (size == 0) {
    queueIdx = -1;
    nonQueueIdx = QV::UNIT_MPA;
    itemButtons[QV::UNIT_MPA].set_selected(true);
    currentDossier = fresh_record(QV::UNIT_MPA);
    populate_dossier(currentDossier, true);
    set_item_mode();
    return;
  }
  // The index stays, so the next item slides into the selection; only when the last one was
  // removed does it step back. With two items left, an old index of 2 becomes 1.
  if (queueIdx >= size) {
    queueIdx = size - 1;
    queueButtons[static_cast<std::size_t>(queueIdx)].set_selected(true);
  } else {
    queueButtons[static_cast<std::size_t>(queueIdx)].set_selected(true, false);
  }
  currentDossier = queued(queueIdx)->dossier;
  populate_dossier(currentDossier, true);
  set_queue_mode();
}

void BuildMenu::_remove_from_queue() {
  ui_click(*this);
  CommandStation* station = station_.get();
  const std::shared_ptr<BuildItem> item = queued(queueIdx);
  if (station == nullptr || item == nullptr) return;
  // Taken before the removal, since repair_selection must also clear the slot that falls empty.
  const int oldLast = static_cast<int>(station->buildQueue.size()) - 1;
  const int slot = queueIdx;
  // Nothing is given back: the ore paid into the item is spent.
  station->remove_build_item(item.get());
  if (slot == 0) refresh_station_displays();
  // The station is asked for again through the weak reference, as the calls above ran its code and
  // it may no longer be there.
  if (station_.get() == nullptr) return;
  repair_selection(slot, oldLast);
}

// Tells whether the action bar is working for this very station. If so, launching and closing go
// through the bar, so that its action ends together with the window. True also guarantees that hud
// and its bar are not null.
bool BuildMenu::bar_commands_station() const {
  const Actions* bar = hud ? hud->get_action_buttons() : nullptr;
  return bar != nullptr && station_.get() != nullptr && bar->unit() == station_.get();
}

void BuildMenu::_launch_ship() {
  ui_click(*this);
  CommandStation* station = station_.get();
  const std::shared_ptr<BuildItem> item = queued(queueIdx);
  // The ore is checked again here and not left to the button's state alone.
  if (station == nullptr || item == nullptr || item->get_ore() > 0) return;
  if (item->get_type() == QV::UNIT_MPA) {
    // An MPA needs no free tile: it is removed from the queue and counted at the station, up to
    // the station's maximum. The window stays open for the next command.
    if (station->get_mpa() >= station->get_max_mpa()) return;
    const int oldLast = static_cast<int>(station->buildQueue.size()) - 1;
    const int slot = queueIdx;
    station->remove_build_item(item.get());
    station->add_mpa(1);
    refresh_station_displays();
    if (station_.get() == nullptr) return;
    repair_selection(slot, oldLast);
    return;
  }
  // Launching a ship needs the bar. When the bar serves another unit or none, the press only
  // closes the window and the item stays in the queue.
  if (!bar_commands_station()) {
    if (hud) hud->close_build_menu();
    return;
  }
  // The bar's Launch closes this window and waits for a free tile beside the station.
  hud->get_action_buttons()->launch_ship(item);
}

// Swaps the selected item with the one before it. The selection follows the item and not the slot:
// an item in slot 2 ends up selected in slot 1.
void BuildMenu::_move_queue_item_up() {
  ui_click(*this);
  CommandStation* station = station_.get();
  if (station == nullptr || queueIdx <= 0 || queued(queueIdx) == nullptr) return;
  const int from = queueIdx;
  std::swap(station->buildQueue[static_cast<std::size_t>(from)], station->buildQueue[static_cast<std::size_t>(from - 1)]);
  // Both slots are redrawn before the mark is set, because set_item clears it.
  queueButtons[static_cast<std::size_t>(from)].set_item(*station);
  queueButtons[static_cast<std::size_t>(from - 1)].set_item(*station);
  queueIdx = from - 1;
  queueButtons[static_cast<std::size_t>(queueIdx)].set_selected(true, false);
  if (!disabled_) {
    arrowUp->set_disabled(queueIdx == 0);
    arrowDown->set_disabled(false);
  }
  // Reaching slot 0 means the station now builds a different item, so its display on the map is
  // renewed.
  if (queueIdx == 0) refresh_station_displays();
  if (station_.get() != nullptr) set_queue_mode();
}

void BuildMenu::_move_queue_item_down() {
  ui_click(*this);
  CommandStation* station = station_.get();
  // The test for a negative index is needed on its own: -1 + 1 would ask for slot 0 and could find
  // an item. A null neighbour means that the selected item is already the last.
  if (station == nullptr || queueIdx < 0 || queued(queueIdx + 1) == nullptr) return;
  const int from = queueIdx;
  std::swap(station->buildQueue[static_cast<std::size_t>(from)], station->buildQueue[static_cast<std::size_t>(from + 1)]);
  queueButtons[static_cast<std::size_t>(from)].set_item(*station);
  queueButtons[static_cast<std::size_t>(from + 1)].set_item(*station);
  queueIdx = from + 1;
  queueButtons[static_cast<std::size_t>(queueIdx)].set_selected(true, false);
  if (!disabled_) {
    arrowUp->set_disabled(false);
    arrowDown->set_disabled(queueIdx >= static_cast<int>(station->buildQueue.size()) - 1);
  }
  // The old position counts here: moving down from slot 0 brings another item to the front.
  if (from == 0) refresh_station_displays();
  if (station_.get() != nullptr) set_queue_mode();
}

// --- opening and closing ---

void BuildMenu::open() {
  if (is_open()) return;
  ui_swish(*this);
  if (auto* scroll = dynamic_cast<platform::ScrollContainer*>(get_node("Rows/ButtonScroll"))) {
    scroll->set_h_scroll(0.0f);
    scroll->set_v_scroll(0.0f);
  }
  // A change of the statistics that did not finish while the window was away ends now.
  if (ControlTransition* running = statTrans.get()) running->_end();
  statTrans.reset();
  end_frame_changes();
}

// Only changes that still hold their frame away from its row are ended; a frame in its place is
// left alone.
void BuildMenu::end_frame_changes() {
  const auto end = [](FrameButton& frame, const platform::Node* row) {
    if (ControlTransition* running = frame.anim.get(); running && frame.get_parent() != row) running->_end();
  };
  for (QueueButton& slot : queueButtons) end(*slot.frame, slot.parent);
  for (auto& [type, item] : itemButtons) end(*item.frame, item.parent);
}

bool BuildMenu::is_open() const {
  // Judged by the parent, so this is false while an opening or closing swoosh holds the window.
  return hud != nullptr && get_parent() == hud->popupsGame;
}

// Finishes the opening. If the swoosh still holds the window, it is ended first; then the place is
// set and the first queue frame gets the keyboard focus.
void BuildMenu::display(ControlTransition* transition) {
  if (hud == nullptr) return;
  if (get_parent() != hud->popupsGame && transition != nullptr) transition->_end();
  // The swoosh puts the window back by position: it stands in the middle again.
  place();
  queueButtons[0].frame->grab_focus();
}

// Takes the window out of the tree and returns its ownership; a caller that drops the result
// destroys the window. The result is null when the window had no parent.
std::unique_ptr<BuildMenu> BuildMenu::close(ControlTransition* transition) {
  for (QueueButton& slot : queueButtons) slot.set_selected(false, false);
  // The keyboard goes back to the match (the end-turn keys), not to the action bar.
  release_focus_within();
  std::unique_ptr<BuildMenu> self;
  if (platform::Node* parent = get_parent()) {
    std::unique_ptr<platform::Node> node = parent->remove_child(this);
    // The cast is sound because the node just removed is this window; ownership moves over without
    // a second owner.
    self.reset(static_cast<BuildMenu*>(node.release()));
  }
  if (transition != nullptr) {
    // The HUD's swoosh: an opening one is stopped and freed; a closing one finishes on its own.
    if (!transition->get_reverse() && !transition->is_queued_for_deletion()) {
      // The callback is emptied before the stop, so that stopping the opening swoosh cannot run
      // what was planned for its end.
      transition->set_callback(MethodRef());
      transition->stop();
      if (platform::Node* holder = transition->get_parent()) {
        std::unique_ptr<platform::Node> gone = holder->remove_child(transition);
        if (hud != nullptr && hud->game != nullptr) hud->game->keep_until_frame_end(std::move(gone));
      }
    }
  } else {
    // The sound is played here only when no swoosh accompanies the closing.
    ui_swish(*this);
  }
  return self;
}

void BuildMenu::dismiss() {
  ui_click(*this);
  if (hud == nullptr) return;
  // With the bar on this station, clearing the bar's action is the way to close; otherwise the HUD
  // is told directly.
  if (!bar_commands_station()) {
    hud->close_build_menu();
    return;
  }
  hud->get_action_buttons()->clear_action();
}

void BuildMenu::_on_Help() {
  ui_click(*this);
  if (hud == nullptr) return;
  std::unique_ptr<HelpDialog> dialog = make_help_dialog();
  // The dialog is filled before the HUD takes it over, as the pointer is empty after the move.
  dialog->set_content(platform::tr("tutorial_build"), platform::tr("label_build_window"), hud);
  hud->add_dialog(std::move(dialog));
}

void BuildMenu::change_theme(int oldTheme, int newTheme) {
  PanelContainer_Themeable::change_theme(oldTheme, newTheme);
  // Any theme other than the dark one shows the light emblem. The picture stays the same and only
  // its region changes.
  background->set_region(newTheme == Opts::THEME_DARK ? BACKGROUND_DARK : BACKGROUND_LIGHT);
}

}  // namespace qv
