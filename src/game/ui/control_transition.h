#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "game/foundation/method_ref.h"
#include "platform/ui/picture.h"
#include "platform/ui/viewport.h"
#include "platform/ui/shader_material.h"

namespace qv {

// A new 1 x 1 picture holding 0: the second image of a transition without an outgoing control.
platform::ImageTextureRef get_blank_texture();

// What one spot of a transition shows: how much of the incoming image, how much of the outgoing
// one, and an edge colour over both (its alpha says how much).
struct TransitionShade {
  float to = 0.0f;
  float from = 0.0f;
  platform::Color edge{0.0f, 0.0f, 0.0f, 0.0f};
};

// An image control that stands in for one or two other controls while they change. It captures
// the incoming control (and for a swap the outgoing one) once into render targets of its own, takes
// their place in their container, shows the two pictures through its effect while "perc" runs
// from 0 to 1 over `length` seconds, and at the end puts the resulting control back (or leaves it
// out), calls its callback and frees itself.
//
// Ownership: the render targets are children of the transition and a captured control is a child
// of its target, so freeing the transition frees whatever it still holds. A control that the
// transition takes out of its target without putting it anywhere (keepOutControl) is handed to
// `released`; a control given without a parent (a window living outside the tree) is owned by the
// transition from then on.
//
// The effect is drawn with the canvas over a grid of cells: each subclass answers shade() for a
// point of the rectangle; the shader parameters live in the transition's material.
class ControlTransition : public platform::TextureRect {
 public:
  explicit ControlTransition(bool installShader = true, std::string name = "ControlTransition");
  ~ControlTransition() override;

  // --- fields set by the layout that places the transition ---
  double length = 0.3;
  bool playOnStart = false;
  bool freeOnEnd = true;
  std::string toControl;
  std::string fromControl;
  std::string controlParent;
  bool reattach = true;
  bool keepOutControl = false;
  bool copySizeFlags = true;

  // Takes controls that leave the transition without a place to go. Without a handler they are
  // freed with the transition.
  std::function<void(std::unique_ptr<platform::Control>)> released;

  // --- operations ---
  void set_control(platform::Control* control, platform::Node* container = nullptr, int childIndex = -1,
                   float width = -1.0f, float height = -1.0f);
  // For a control outside the tree: the transition owns it from now on.
  void set_control(std::unique_ptr<platform::Control> control, platform::Node* container = nullptr,
                   int childIndex = -1, float width = -1.0f, float height = -1.0f);
  void set_from_control(platform::Control* control, float width = -1.0f, float height = -1.0f);
  void set_from_control(std::unique_ptr<platform::Control> control, float width = -1.0f, float height = -1.0f);
  void set_transition(platform::Control* outgoing, platform::Control* incoming, platform::Node* container = nullptr,
                      int childIndex = -1, float width = -1.0f, float height = -1.0f);

  // play(): start or resume; capture defaults to "not initialized"; attach puts the transition into
  // its container. play(false) pauses.
  virtual void play(bool play = true);
  virtual void play(bool play, bool capture, bool attach = true);
  // Plays a transition that stands nowhere yet: it goes into its container first (a transition
  // without a container is dropped with a log line and null is returned).
  static ControlTransition* play_owned(std::unique_ptr<ControlTransition> transition);
  // Takes a transition out of where it stands and frees it at the end of the frame (it may be the
  // one whose call runs now). Nothing for null.
  static void discard(ControlTransition* transition);
  void pause() { play(false); }
  void stop();
  void to_start() { tme = 0.0; }
  void to_end() { tme = length; }
  void _end();
  void _end(bool reattachControl, bool free);
  bool is_playing() const { return is_processing(); }
  bool is_end() const { return tme >= length; }

  // The per-frame step: set-up of a pending playOnStart, time, "perc", and the end. Callers may
  // run it directly with a tiny delta to start a transition within the current frame.
  void frame_step(double delta);
  // Sets "perc" to time / length.
  virtual void step(double time, double delta);

  void set_reverse(bool value);
  bool get_reverse() const { return reverse_; }
  // Called with the transition as the only argument when it ends.
  void set_callback(MethodRef callback) { callback_ = std::move(callback); }
  const MethodRef& get_callback() const { return callback_; }
  // Where the control goes back in its container; without one, where it stood when it was taken.
  void set_child_index(int index) {
    childIndex_ = index < 0 ? 0 : index;
    childIndexGiven_ = true;
  }
  int get_child_index() const { return childIndex_; }
  void set_viewport(platform::Viewport* target);
  platform::Viewport* get_viewport() const { return vpTo_.get(); }
  void set_viewport2(platform::Viewport* target);
  platform::Viewport* get_viewport2() const { return vpFrom_.get(); }
  void set_initialized(bool value) { initialized_ = value; }
  bool is_initialized() const { return initialized_; }
  platform::Control* get_control() const { return controlTo_.get(); }
  platform::Control* get_from_control() const { return controlFrom_.get(); }
  platform::Node* get_container() const { return parent_.get(); }
  double get_time() const { return tme; }
  // A new render target of that size, as a child of the transition.
  platform::Viewport* create_viewport(glm::vec2 size);

  platform::ShaderMaterial& material() { return *get_material(); }
  const platform::ShaderMaterial& material() const { return *get_material(); }
  float get_perc() const { return material().get_param_or<float>("perc", 0.0f); }

  // A copy of this transition: same class, length, flags and effect parameters; no controls.
  virtual std::unique_ptr<ControlTransition> duplicate() const;

  // The look at a point (u, v in 0..1 over the rectangle) for progress `t` (0: start state,
  // 1: end state; reverse already applied).
  virtual TransitionShade shade(float u, float v, float t) const;
  // Cells of the drawing grid, across and down.
  virtual glm::ivec2 shade_cells() const { return {16, 16}; }
  void _draw(platform::UiPainter& painter) override;
  std::string_view get_theme_type() const override { return "ControlTransition"; }

 protected:
  void _enter_tree() override;
  void _process(double delta) override { frame_step(delta); }
  // Copies the fields of the base into `copy`; subclasses add theirs.
  void copy_base_to(ControlTransition& copy) const;

  double tme = 0.0;

 private:
  void setup_from_fields();
  void attach_to_container(std::unique_ptr<platform::Node> self = nullptr);
  // Takes a control out of wherever it is and hands over its ownership.
  std::unique_ptr<platform::Control> detach(platform::Control& control);
  void capture_into(platform::Control& control, platform::Viewport& target, std::unique_ptr<platform::Node>& self);
  void place_in_container(platform::Control& control, glm::vec2 position);
  void release_from(platform::Control* control, platform::Viewport* target);
  void free_children_except(platform::Viewport& target, const platform::Control* keep1, const platform::Control* keep2);
  static int index_in_parent(const platform::Node& node);
  // The control's size once laid out in its place (never below its minimum size).
  glm::vec2 laid_out_size(platform::Control& control) const;

  platform::Weak<platform::Control> controlTo_;
  platform::Weak<platform::Control> controlFrom_;
  platform::Weak<platform::Node> parent_;
  int childIndex_ = 0;
  bool childIndexGiven_ = false;
  glm::vec2 contPos_{0.0f, 0.0f};
  glm::vec2 contPos2_{0.0f, 0.0f};
  glm::vec2 captureSize_{0.0f, 0.0f};
  platform::Weak<platform::Viewport> vpTo_;
  platform::Weak<platform::Viewport> vpFrom_;
  bool initialized_ = false;
  bool reverse_ = false;
  MethodRef callback_;
  std::vector<std::unique_ptr<platform::Control>> owned_;
  std::unique_ptr<platform::Node> selfHold_;
};

// A wipe along `angle` with a coloured edge of `edgeSize` and soft fades before and behind it;
// `offset` slants the front across the wipe.
class ControlTrans_Wipe : public ControlTransition {
 public:
  explicit ControlTrans_Wipe(bool installShader = true, std::string name = "ControlTrans_Wipe");

  void set_offset(float value);
  float get_offset() const { return offset; }
  void set_edge_color(platform::Color value);
  platform::Color get_edge_color() const { return color; }
  void set_edge_size(float value);
  float get_edge_size() const { return edgeSize; }
  void set_leading_fade(float value);
  float get_leading_fade() const { return leadingFade; }
  void set_trailing_fade(float value);
  float get_trailing_fade() const { return trailingFade; }
  void set_angle(float value);
  float get_angle() const { return angle; }

  std::unique_ptr<ControlTransition> duplicate() const override;
  TransitionShade shade(float u, float v, float t) const override;

  // Accessors of the subclasses' fields, answered by every wipe (neutral values here).
  virtual int get_num_blades() const { return 1; }
  virtual float get_blade_length() const { return 1.0f; }
  virtual int get_columns() const { return 1; }
  virtual platform::ImageTextureRef get_color_texture() const { return nullptr; }
  virtual float get_column_length() const { return 1.0f; }
  virtual int get_number_of_colors() const { return 1; }

 protected:
  void copy_wipe_to(ControlTrans_Wipe& copy) const;
  // The wipe's position of a point: 0 where the wipe starts, 1 where it ends.
  float along(float u, float v) const;
  // The look of a point at `s` (0..1 along the wipe) when the wipe has come `progress` (0..1) of
  // its way; the front travels past 1 by the edge and the trailing fade.
  TransitionShade front_shade(float s, float progress, platform::Color edgeColor) const;

  float offset = 0.0f;
  platform::Color color{1.0f, 1.0f, 1.0f, 1.0f};
  float edgeSize = 0.0f;
  float leadingFade = 0.0f;
  float trailingFade = 0.0f;
  float angle = 0.0f;
};

// Blades that open side by side.
class ControlTrans_Blinds : public ControlTrans_Wipe {
 public:
  explicit ControlTrans_Blinds(bool installShader = true, std::string name = "ControlTrans_Blinds");
  void set_num_blades(int value);
  int get_num_blades() const override { return num_blades; }
  void set_blade_length(float value);
  float get_blade_length() const override { return blade_length; }
  std::unique_ptr<ControlTransition> duplicate() const override;
  TransitionShade shade(float u, float v, float t) const override;

 protected:
  void copy_blinds_to(ControlTrans_Blinds& copy) const;
  // Progress of blade `k` at overall progress t.
  float blade_progress(int k, float t) const;

  int num_blades = 4;
  float blade_length = 1.0f;
};

// Blinds whose every other blade opens the other way, with a second edge colour.
class ControlTrans_ContraBlinds : public ControlTrans_Blinds {
 public:
  explicit ControlTrans_ContraBlinds(bool installShader = true, std::string name = "ControlTrans_ContraBlinds");
  void set_color2(platform::Color value);
  platform::Color get_color2() const { return color2; }
  std::unique_ptr<ControlTransition> duplicate() const override;
  TransitionShade shade(float u, float v, float t) const override;

 private:
  platform::Color color2{0.0f, 0.0f, 0.0f, 0.0f};
};

// Two fronts from both ends that meet in the middle, with a second edge colour.
class ControlTrans_ContraWipe : public ControlTrans_Wipe {
 public:
  explicit ControlTrans_ContraWipe(bool installShader = true, std::string name = "ControlTrans_ContraWipe");
  void set_color2(platform::Color value);
  platform::Color get_color2() const { return color2; }
  std::unique_ptr<ControlTransition> duplicate() const override;
  TransitionShade shade(float u, float v, float t) const override;

 private:
  platform::Color color2{0.0f, 0.0f, 0.0f, 0.0f};
};

// Squares that wipe in one by one, in random order or as a checkerboard.
class ControlTrans_CheckerWipe : public ControlTrans_Wipe {
 public:
  explicit ControlTrans_CheckerWipe(bool installShader = true, std::string name = "ControlTrans_CheckerWipe");

  bool random = true;
  // A random order (or, without `random`, the checkerboard) for a grid of columns x rows.
  void set_grid(glm::vec2 value);
  void set_checker(glm::vec2 value);
  glm::ivec2 get_grid() const { return grid; }
  void set_square_length(float value);
  float get_square_length() const { return squareLength; }
  // The delay of each square, one byte per cell row by row.
  std::vector<std::uint8_t> grid_bytes() const;

  std::unique_ptr<ControlTransition> duplicate() const override;
  TransitionShade shade(float u, float v, float t) const override;
  glm::ivec2 shade_cells() const override;

 private:
  void store_grid(int columns, int rows, const std::vector<std::uint8_t>& bytes);
  glm::ivec2 grid{3, 3};
  float squareLength = 0.8f;
};

// Columns that wipe down each at its own time, from smooth noise (or at random), with edge colours
// from a strip of colours.
class ControlTrans_ColumnWipe : public ControlTrans_Wipe {
 public:
  explicit ControlTrans_ColumnWipe(bool installShader = true, std::string name = "ControlTrans_ColumnWipe");

  bool randomStart = false;
  double period = 0.5;
  int octaves = 0;
  double lacunarity = 2.0;
  double persistence = 0.5;

  void set_columns(int count);
  void set_columns(int count, bool randomStartValue, double periodValue, int octavesValue, double lacunarityValue,
                   double persistenceValue);
  int get_columns() const override { return columns; }
  void set_colors(const std::vector<platform::Color>& colorList);
  void set_color_texture(platform::ImageTextureRef texture);
  platform::ImageTextureRef get_color_texture() const override { return colors; }
  void set_column_length(float value);
  float get_column_length() const override { return columnLength; }
  void set_number_of_colors(int value) { num_colors = value < 1 ? 1 : value; }
  int get_number_of_colors() const override { return num_colors; }
  // The start value of each column, one byte each.
  std::vector<std::uint8_t> column_bytes() const;

  using ControlTransition::play;
  void play(bool play, bool capture, bool attach = true) override;
  std::unique_ptr<ControlTransition> duplicate() const override;
  TransitionShade shade(float u, float v, float t) const override;
  glm::ivec2 shade_cells() const override;

 protected:
  void copy_columns_to(ControlTrans_ColumnWipe& copy) const;
  float column_progress(float u, float v, float t) const;
  platform::Color column_color(float u) const;

  int columns = 1;
  float columnLength = 0.8f;
  platform::ImageTextureRef colors;
  int num_colors = 1;
};

// Columns that swirl in.
class ControlTrans_ColumnSwirl : public ControlTrans_ColumnWipe {
 public:
  explicit ControlTrans_ColumnSwirl(bool installShader = true, std::string name = "ControlTrans_ColumnSwirl");
  void set_swirl_amount(float value);
  float get_swirl_amount() const { return swirlAmount; }
  std::unique_ptr<ControlTransition> duplicate() const override;
  TransitionShade shade(float u, float v, float t) const override;

 private:
  float swirlAmount = 3.0f;
};

// Maps values linearly so that the smallest becomes 0 and the largest 255 (truncated). Values
// that are all equal have no range: they all become 0.
std::vector<std::uint8_t> normalize_to_bytes(const std::vector<double>& values);
// The checkerboard bytes of a columns x rows grid, row by row: neighbours along a row and along a
// column always differ.
std::vector<std::uint8_t> checker_bytes(int columns, int rows);

}  // namespace qv
