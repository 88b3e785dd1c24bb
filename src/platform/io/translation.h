#pragma once

#include <concepts>
#include <cstdint>
#include <filesystem>
#include <initializer_list>
#include <map>
#include <mutex>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <variant>

#include "platform/io/error.h"

namespace platform {

// One value handed to format_text: a whole number, a real or a text.
struct FormatValue {
  template <std::integral T>
  FormatValue(T v) : value(static_cast<std::int64_t>(v)) {}
  template <std::floating_point T>
  FormatValue(T v) : value(static_cast<double>(v)) {}
  FormatValue(const char* v) : value(std::string(v != nullptr ? v : "")) {}
  FormatValue(std::string_view v) : value(std::string(v)) {}
  FormatValue(std::string v) : value(std::move(v)) {}

  std::variant<std::int64_t, double, std::string> value;
};

// printf-style formatting of `format` with `args`, done here rather than by printf so that a text
// from a file can never misuse the arguments. Directives: %d (also %i), %f, %s and %%, each with
// optional flags "-", "0", "+" and " ", a width and, for %f, a precision (%.2f). %d shows a whole
// number in full whatever the precision ("%0.d" of 0 is "0"); a real under %d is cut towards zero;
// a text under %d or %f is shown as it is. Widths count characters, not bytes. A directive with no
// value left, or one not listed above, is copied unchanged; values left over are ignored.
std::string format_text(std::string_view format, std::span<const FormatValue> args);
std::string format_text(std::string_view format, std::initializer_list<FormatValue> args);

// A table from translation keys to texts, read from text files with one entry a line:
// key, a tab, the text. Lines starting with '#' and blank lines are skipped; "\n", "\t" and "\\"
// in a text stand for a line break, a tab and a backslash. Damaged lines are logged and skipped.
// Look-ups may come from any thread.
class Translations {
 public:
  // Reads every "*.txt" file of `folder` in name order. Returns OK, or the error of the folder or
  // of the first file that could not be read; each such failure is logged and the rest still read.
  Error load_folder(const std::filesystem::path& folder);
  Error load_file(const std::filesystem::path& file);
  // Adds or replaces one entry.
  void add(std::string key, std::string text);
  void clear();

  bool has(std::string_view key) const;
  // The text of `key`; the key itself when the table has no such entry (logged once per key).
  std::string get(std::string_view key) const;
  // get(key) formatted with `args` by format_text.
  std::string format(std::string_view key, std::span<const FormatValue> args) const;
  std::string format(std::string_view key, std::initializer_list<FormatValue> args) const;
  std::size_t size() const { return texts_.size(); }

 private:
  std::map<std::string, std::string, std::less<>> texts_;
  mutable std::mutex missingMutex_;
  mutable std::set<std::string, std::less<>> reportedMissing_;
};

// The game's resource folder: $QUENVAR_RESOURCES when set, else the folder fixed at build time.
std::filesystem::path resource_dir();

// The game's own table, read from resource_dir()/i18n/en the first time it is asked for.
const Translations& translations();
std::string tr(std::string_view key);
std::string tr_format(std::string_view key, std::initializer_list<FormatValue> args);

}  // namespace platform
