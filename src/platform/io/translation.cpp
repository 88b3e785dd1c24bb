/*
 * Turns translation keys into display text and fills in values. Files are read line by line into a
 * map; a look-up copies a text out, and the formatting variants pass that copy to format_text,
 * which parses each directive, renders one value and then pads it. The free functions at the end
 * share one table that is loaded on first use and stays constant afterwards. The mutex guards just
 * the record of missing keys, so loading, adding and clearing must not overlap with look-ups from
 * other threads.
 */
#include "platform/io/translation.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "platform/io/dir.h"
#include "platform/io/file.h"
#include "platform/io/log.h"
#include "platform/io/utf8.h"

#ifndef QV_RESOURCE_DIR
#define QV_RESOURCE_DIR "resources"
#endif

namespace platform {

namespace {

// Limits the padding a text can ask for. Applied after each digit, the cap also keeps the running
// value from overflowing.
constexpr int kMaxWidth = 256;
constexpr int kMaxPrecision = 40;

bool is_digit(char c) { return c >= '0' && c <= '9'; }

std::string integer_text(std::int64_t v) { return std::to_string(v); }

// Gives the shortest digits that read back as the same double, so 0.1 becomes "0.1"; 64 bytes are
// enough for that form.
std::string real_text(double v) {
  char buffer[64];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, v);
  return std::string(buffer, result.ptr);
}

// Measures first and writes second, because the length has no small bound: 1e300 takes over 300
// characters. The extra element holds the terminating zero that snprintf writes.
std::string fixed_text(double v, int precision) {
  const int n = std::snprintf(nullptr, 0, "%.*f", precision, v);
  if (n <= 0) return real_text(v);
  std::vector<char> buffer(static_cast<std::size_t>(n) + 1);
  std::snprintf(buffer.data(), buffer.size(), "%.*f", precision, v);
  return std::string(buffer.data(), static_cast<std::size_t>(n));
}

std::string plain_text(const FormatValue& arg) {
  if (const auto* i = std::get_if<std::int64_t>(&arg.value)) return integer_text(*i);
  if (const auto* d = std::get_if<double>(&arg.value)) return real_text(*d);
  return std::get<std::string>(arg.value);
}

// One parsed directive. A precision of -1 means none was given, which render turns into 6 for %f,
// while "%.f" sets it to 0.
struct Directive {
  bool left = false;
  bool zero = false;
  bool plus = false;
  bool space = false;
  int width = 0;
  int precision = -1;
  char conversion = 0;
};

// Renders one value; `numeric` tells whether zero padding and signs apply to the result.
std::string render(const Directive& d, const FormatValue& arg, bool& numeric) {
  numeric = false;
  // The numeric flag stays false here, so a number under %s gets no sign or zeros: "%05s" of 42 is
  // padded with three spaces.
  if (d.conversion == 's') return plain_text(arg);
  if (const auto* s = std::get_if<std::string>(&arg.value)) return *s;
  if (d.conversion == 'd') {
    if (const auto* i = std::get_if<std::int64_t>(&arg.value)) {
      numeric = true;
      return integer_text(*i);
    }
    const double v = std::get<double>(arg.value);
    // Casting a double outside the 64-bit range is undefined, so infinities, NaN and magnitudes
    // from 9.2e18, just under the limit, are shown as reals.
    if (!std::isfinite(v) || std::fabs(v) >= 9.2e18) return real_text(v);
    numeric = true;
    return integer_text(static_cast<std::int64_t>(v));
  }
  // 'f'
  double v = 0.0;
  if (const auto* i = std::get_if<std::int64_t>(&arg.value)) {
    v = static_cast<double>(*i);
  } else {
    v = std::get<double>(arg.value);
  }
  numeric = std::isfinite(v);
  return fixed_text(v, d.precision < 0 ? 6 : d.precision);
}

// Adds the sign first so that it counts towards the width. For "%+05d" of 42 the body becomes
// "+42", the fill is 2 and the zeros go in after the sign: "+0042". Left alignment is tested
// before zero padding and wins over it.
std::string apply_layout(const Directive& d, std::string body, bool numeric) {
  if (numeric && body[0] != '-') {
    if (d.plus) body.insert(body.begin(), '+');
    else if (d.space) body.insert(body.begin(), ' ');
  }
  const std::size_t length = utf8_length(body);
  const auto width = static_cast<std::size_t>(d.width);
  if (length >= width) return body;
  const std::size_t fill = width - length;
  if (d.left) return body + std::string(fill, ' ');
  if (d.zero && numeric) {
    const std::size_t signs = (body[0] == '-' || body[0] == '+' || body[0] == ' ') ? 1 : 0;
    body.insert(signs, fill, '0');
    return body;
  }
  return std::string(fill, ' ') + body;
}

// Works in one pass, so a doubled backslash followed by n gives a backslash and an n, not a line
// break. Unknown pairs and a lone backslash at the end stay as written.
std::string unescape(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\\' && i + 1 < text.size()) {
      const char next = text[i + 1];
      if (next == 'n' || next == 't' || next == '\\') {
        out += next == 'n' ? '\n' : next == 't' ? '\t' : '\\';
        ++i;
        continue;
      }
    }
    out += text[i];
  }
  return out;
}

}  // namespace

std::string format_text(std::string_view format, std::span<const FormatValue> args) {
  std::string out;
  out.reserve(format.size());
  std::size_t next = 0;
  std::size_t i = 0;
  const std::size_t n = format.size();
  while (i < n) {
    if (format[i] != '%') {
      out += format[i++];
      continue;
    }
    // Remembers the percent sign so that an unusable directive can be copied whole.
    const std::size_t start = i++;
    if (i < n && format[i] == '%') {
      out += '%';
      ++i;
      continue;
    }
    Directive d;
    // Flags may repeat and come in any order. A space is a flag too, so a literal percent sign
    // needs doubling: "100% sure" reads as %s with a space flag.
    for (; i < n; ++i) {
      const char c = format[i];
      if (c == '-') d.left = true;
      else if (c == '0') d.zero = true;
      else if (c == '+') d.plus = true;
      else if (c == ' ') d.space = true;
      else break;
    }
    for (; i < n && is_digit(format[i]); ++i) d.width = std::min(kMaxWidth, d.width * 10 + (format[i] - '0'));
    if (i < n && format[i] == '.') {
      d.precision = 0;
      for (++i; i < n && is_digit(format[i]); ++i) {
        d.precision = std::min(kMaxPrecision, d.precision * 10 + (format[i] - '0'));
      }
    }
    if (i >= n) {
      out.append(format.substr(start));
      break;
    }
    d.conversion = format[i] == 'i' ? 'd' : format[i];
    ++i;
    // A rejected directive uses up no value, since next has not moved yet: "%x %d" with 7 gives
    // "%x 7".
    if ((d.conversion != 'd' && d.conversion != 'f' && d.conversion != 's') || next >= args.size()) {
      out.append(format.substr(start, i - start));
      continue;
    }
    bool numeric = false;
    std::string body = render(d, args[next++], numeric);
    out += apply_layout(d, std::move(body), numeric);
  }
  return out;
}

std::string format_text(std::string_view format, std::initializer_list<FormatValue> args) {
  return format_text(format, std::span<const FormatValue>(args.begin(), args.size()));
}

// All files fill the same map, so a key repeated in a later file replaces the earlier text. The
// ".txt" match is case-sensitive.
Error Translations::load_folder(const std::filesystem::path& folder) {
  std::vector<DirEntry> entries;
  const Error listed = list_dir(folder, entries);
  if (listed != OK) {
    log_format("Translations: cannot open the folder %s (error %d)", folder.c_str(), static_cast<int>(listed));
    return listed;
  }
  Error result = OK;
  for (const DirEntry& entry : entries) {
    if (entry.isDir || entry.name.size() < 4 || entry.name.compare(entry.name.size() - 4, 4, ".txt") != 0) continue;
    const Error loaded = load_file(folder / entry.name);
    if (result == OK) result = loaded;
  }
  return result;
}

Error Translations::load_file(const std::filesystem::path& path) {
  File file(path, File::READ);
  const std::string content = file.get_raw_string(static_cast<std::size_t>(file.get_length()));
  // Tested before any line is parsed, so a failed read leaves the table as it was.
  if (file.get_error() != OK) {
    log_format("Translations: cannot read %s (error %d)", path.c_str(), static_cast<int>(file.get_error()));
    return file.get_error();
  }
  int lineNumber = 0;
  std::size_t start = 0;
  while (start < content.size()) {
    std::size_t end = content.find('\n', start);
    if (end == std::string::npos) end = content.size();
    std::string_view line(content.data() + start, end - start);
    start = end + 1;
    ++lineNumber;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    // The blank test also catches an empty line, so front() is not called on one.
    if (line.find_first_not_of(" \t") == std::string_view::npos || line.front() == '#') continue;
    // The first tab ends the key; later tabs belong to the text.
    const std::size_t tab = line.find('\t');
    if (tab == std::string_view::npos || tab == 0) {
      log_format("Translations: %s line %d has no key and tab, skipped", path.c_str(), lineNumber);
      continue;
    }
    if (!is_valid_utf8(line)) {
      log_format("Translations: %s line %d is not valid UTF-8, skipped", path.c_str(), lineNumber);
      continue;
    }
    std::string key(line.substr(0, tab));
    if (texts_.count(key) != 0) {
      log_format("Translations: %s line %d repeats the key %s, the later text is kept", path.c_str(), lineNumber, key.c_str());
    }
    texts_[std::move(key)] = unescape(line.substr(tab + 1));
  }
  return OK;
}

void Translations::add(std::string key, std::string text) { texts_[std::move(key)] = std::move(text); }

void Translations::clear() {
  texts_.clear();
  // Forgetting the reported keys lets a key still missing after a reload be logged again.
  std::lock_guard lock(missingMutex_);
  reportedMissing_.clear();
}

bool Translations::has(std::string_view key) const { return texts_.find(key) != texts_.end(); }

std::string Translations::get(std::string_view key) const {
  if (const auto it = texts_.find(key); it != texts_.end()) return it->second;
  std::lock_guard lock(missingMutex_);
  // insert tells whether the key is new, which limits the log to one line per key. A hit returns
  // above without taking the lock.
  if (reportedMissing_.insert(std::string(key)).second) {
    const std::string shown(key);
    log_format("Translations: no text for the key \"%s\"", shown.c_str());
  }
  return std::string(key);
}

// The string from get lives until format_text returns, so viewing it is valid. For a missing key,
// the key itself serves as the format.
std::string Translations::format(std::string_view key, std::span<const FormatValue> args) const {
  return format_text(get(key), args);
}

std::string Translations::format(std::string_view key, std::initializer_list<FormatValue> args) const {
  return format_text(get(key), args);
}

std::filesystem::path resource_dir() {
  // A variable that is set but empty counts as unset.
  if (const char* dir = std::getenv("QUENVAR_RESOURCES"); dir != nullptr && dir[0] != '\0') return dir;
  return QV_RESOURCE_DIR;
}

// The local static is built once even if several threads make the first call; the others wait.
// Loading in the constructor puts it under that guarantee. If the folder cannot be listed, the
// table stays empty and look-ups give their keys back.
const Translations& translations() {
  struct GameTable {
    GameTable() { table.load_folder(resource_dir() / "i18n" / "en"); }
    Translations table;
  };
  static const GameTable game;
  return game.table;
}

std::string tr(std::string_view key) { return translations().get(key); }

std::string tr_format(std::string_view key, std::initializer_list<FormatValue> args) {
  return translations().format(key, args);
}

}  // namespace platform
