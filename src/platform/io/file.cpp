#include "platform/io/file.h"

#include <atomic>
#include <bit>
#include <cerrno>
#include <csignal>
#include <dirent.h>
#include <fcntl.h>
#include <limits>
#include <string_view>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/io/log.h"

namespace platform {

namespace {

// Makes a rename inside `folder` durable; a failure here cannot undo the rename, so it is ignored.
void sync_folder(const std::filesystem::path& folder) {
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

constexpr std::string_view kTempMark = ".tmp";
// What a temporary name adds to its target's: the dot in front, the mark, the largest process id
// (7 digits) and the largest counter (10 digits) with the dash between them.
constexpr std::size_t kTempNameExtra = 1 + kTempMark.size() + 7 + 1 + 10;

std::filesystem::path temp_path_for(const std::filesystem::path& target) {
  static std::atomic<unsigned> counter{0};
  // Hidden, and named after the target so that a left-over is easy to place.
  std::string name(".");
  name.append(target.filename().string());
  name.append(kTempMark);
  name.append(std::to_string(::getpid()));
  name.append("-");
  name.append(std::to_string(counter++));
  return target.parent_path() / name;
}

bool all_digits(std::string_view text) {
  if (text.empty() || text.size() > 10) return false;
  for (const char c : text)
    if (c < '0' || c > '9') return false;
  return true;
}

// The id of the process that made a temporary file of our naming, ".TARGET.tmpPID-N" with a
// target of one character at least; -1 for any other name.
long temp_name_pid(std::string_view name) {
  if (name.size() < 2 || name.front() != '.') return -1;
  const std::size_t dash = name.rfind('-');
  if (dash == std::string_view::npos || !all_digits(name.substr(dash + 1))) return -1;
  const std::size_t mark = name.rfind(kTempMark, dash);
  if (mark == std::string_view::npos || mark < 2) return -1;
  const std::string_view pid = name.substr(mark + kTempMark.size(), dash - mark - kTempMark.size());
  if (!all_digits(pid)) return -1;
  return std::stol(std::string(pid));
}

bool process_alive(long pid) {
  if (pid <= 0 || pid > std::numeric_limits<pid_t>::max()) return false;
  return ::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM;
}

// Whether `path` still names the file open as `fd`.
bool still_named(int fd, const std::filesystem::path& path) {
  struct stat opened {};
  struct stat named {};
  return ::fstat(fd, &opened) == 0 && ::lstat(path.c_str(), &named) == 0 && named.st_ino == opened.st_ino &&
         named.st_dev == opened.st_dev;
}

// Creates the temporary file of a write to `target` and locks it; its name goes to `tempPath`.
// Returns the descriptor, or -1 with errno set. A temporary is judged stale by its lock alone, so
// the lock must be held before anyone can take the file for a left-over: a file that a cleaner
// locked, or removed, in the moment between creating and locking it is given up for a new name.
// Where the file system keeps no locks the file is kept unlocked (a cleaner there goes by the
// writer's process id).
int create_locked_temporary(const std::filesystem::path& target, std::filesystem::path& tempPath) {
  constexpr int ATTEMPTS = 16;
  for (int attempt = 0; attempt < ATTEMPTS; ++attempt) {
    tempPath = temp_path_for(target);
    const int fd = ::open(tempPath.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) {
      if (errno == EEXIST) continue;
      return -1;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
      if (errno != EWOULDBLOCK) return fd;
      // A cleaner holds it and removes it.
      ::close(fd);
      continue;
    }
    if (still_named(fd, tempPath)) return fd;
    ::close(fd);
  }
  errno = EEXIST;
  return -1;
}

}  // namespace

std::size_t File::max_target_name_length(const std::filesystem::path& folder) {
  long limit = ::pathconf(folder.empty() ? "." : folder.c_str(), _PC_NAME_MAX);
  if (limit <= 0) limit = 255;
  const auto most = static_cast<std::size_t>(limit);
  return most > kTempNameExtra ? most - kTempNameExtra : 0;
}

std::size_t File::remove_stale_temporaries(const std::filesystem::path& folder) {
  DIR* dir = ::opendir(folder.c_str());
  if (dir == nullptr) return 0;
  std::vector<std::string> candidates;
  while (const dirent* entry = ::readdir(dir)) {
    if (temp_name_pid(entry->d_name) >= 0) candidates.emplace_back(entry->d_name);
  }
  ::closedir(dir);
  std::size_t removed = 0;
  for (const std::string& name : candidates) {
    const std::filesystem::path path = folder / name;
    // Judged by the writer's lock, whatever process now has the id in the name (ids are used again,
    // after a restart above all): a writer holds the lock from before anyone can see its file
    // unlocked until the file is renamed or removed.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) continue;
    struct stat opened {};
    bool stale = ::fstat(fd, &opened) == 0 && S_ISREG(opened.st_mode);
    if (stale && ::flock(fd, LOCK_EX | LOCK_NB) != 0) {
      // Held by a writer; where locks are not kept at all, only the file of a writer whose process
      // has ended goes.
      const long pid = temp_name_pid(name);
      stale = errno != EWOULDBLOCK && pid != ::getpid() && !process_alive(pid);
    }
    // Still the file that was judged.
    stale = stale && still_named(fd, path);
    if (stale && ::unlink(path.c_str()) == 0) ++removed;
    ::close(fd);
  }
  if (removed > 0) {
    log_format("Removed %zu unfinished temporary file(s) from %s", removed, folder.c_str());
  }
  return removed;
}

File::~File() {
  if (stream_ == nullptr) return;
  const Mode mode = mode_;
  const Error result = close();
  if (mode == WRITE && result != OK) {
    log_format("Writing %s failed: error %d", path_.c_str(), static_cast<int>(result));
  }
}

File::File(File&& other) noexcept { *this = std::move(other); }

File& File::operator=(File&& other) noexcept {
  if (this == &other) return *this;
  if (stream_ != nullptr) close();
  stream_ = other.stream_;
  path_ = std::move(other.path_);
  tempPath_ = std::move(other.tempPath_);
  mode_ = other.mode_;
  error_ = other.error_;
  eof_ = other.eof_;
  position_ = other.position_;
  length_ = other.length_;
  other.stream_ = nullptr;
  other.reset();
  return *this;
}

void File::reset() {
  path_.clear();
  tempPath_.clear();
  mode_ = READ;
  error_ = ERR_FILE_CANT_OPEN;
  eof_ = false;
  position_ = 0;
  length_ = 0;
}

Error File::open(const std::filesystem::path& path, Mode mode) {
  if (stream_ != nullptr) close();
  reset();
  path_ = path;
  mode_ = mode;

  if (mode == READ) {
    // Opened without waiting and checked before anything is read: a FIFO or a device under the
    // name would otherwise block the open (a FIFO until some writer comes) or the first read.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
      error_ = error_from_errno(errno, ERR_FILE_CANT_OPEN);
      return error_;
    }
    struct stat info {};
    const int flags = ::fcntl(fd, F_GETFL);
    std::FILE* stream = nullptr;
    if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && flags >= 0 &&
        ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) == 0) {
      stream = ::fdopen(fd, "rb");
    }
    if (stream == nullptr) {
      ::close(fd);
      error_ = ERR_FILE_CANT_OPEN;
      return error_;
    }
    stream_ = stream;
    length_ = static_cast<std::uint64_t>(info.st_size);
    error_ = OK;
    return error_;
  }

  if (path.filename().empty()) {
    error_ = ERR_FILE_BAD_PATH;
    return error_;
  }
  struct stat target {};
  const bool targetExists = ::stat(path.c_str(), &target) == 0;
  // Only a regular file is replaced: a folder, a FIFO or a device under the name stays as it is.
  if (targetExists && !S_ISREG(target.st_mode)) {
    error_ = ERR_FILE_CANT_OPEN;
    return error_;
  }
  const int fd = create_locked_temporary(path, tempPath_);
  if (fd < 0) {
    error_ = error_from_errno(errno, ERR_FILE_CANT_OPEN);
    tempPath_.clear();
    return error_;
  }
  // A replaced file keeps its permissions.
  if (targetExists) ::fchmod(fd, target.st_mode & 07777);
  std::FILE* stream = ::fdopen(fd, "w+b");
  if (stream == nullptr) {
    ::close(fd);
    ::unlink(tempPath_.c_str());
    tempPath_.clear();
    error_ = ERR_FILE_CANT_OPEN;
    return error_;
  }
  stream_ = stream;
  error_ = OK;
  return error_;
}

Error File::commit() {
  if (std::fflush(stream_) != 0) fail(ERR_FILE_CANT_WRITE);
  if (error_ == OK && ::fsync(::fileno(stream_)) != 0) fail(ERR_FILE_CANT_WRITE);
  // Renamed and removed while it is still open, and so still locked: nobody takes it for a
  // left-over in between.
  bool renamed = false;
  if (error_ == OK) {
    renamed = std::rename(tempPath_.c_str(), path_.c_str()) == 0;
    if (!renamed) fail(ERR_FILE_CANT_WRITE);
  }
  if (error_ != OK) ::unlink(tempPath_.c_str());
  // Once renamed, the file's bytes are on the disk already (synced above).
  if (std::fclose(stream_) != 0 && !renamed) fail(ERR_FILE_CANT_WRITE);
  stream_ = nullptr;
  if (renamed) sync_folder(path_.parent_path().empty() ? "." : path_.parent_path());
  tempPath_.clear();
  return error_;
}

Error File::close() {
  if (stream_ == nullptr) return error_;
  if (mode_ == WRITE) return commit();
  std::fclose(stream_);
  stream_ = nullptr;
  return error_;
}

void File::discard() {
  if (stream_ == nullptr) return;
  if (mode_ == WRITE) {
    ::unlink(tempPath_.c_str());
    tempPath_.clear();
  }
  std::fclose(stream_);
  stream_ = nullptr;
}

void File::fail(Error error) {
  if (error_ == OK) error_ = error;
}

void File::seek(std::uint64_t position) {
  if (stream_ == nullptr) return;
  const bool representable = position <= static_cast<std::uint64_t>(std::numeric_limits<off_t>::max());
  if (mode_ == WRITE) {
    // Moving flushes what is buffered: a disk that is full fails here, and says so.
    if (std::fflush(stream_) != 0 || !representable || ::fseeko(stream_, static_cast<off_t>(position), SEEK_SET) != 0) {
      fail(ERR_FILE_CANT_WRITE);
      return;
    }
  } else {
    // No file reaches a position beyond what the system can name: reads there find the end.
    const std::uint64_t to = representable ? position : length_;
    if (::fseeko(stream_, static_cast<off_t>(to), SEEK_SET) != 0) {
      fail(ERR_FILE_CANT_READ);
      return;
    }
  }
  position_ = position;
}

bool File::read_exact(std::uint8_t* out, std::size_t size) {
  std::size_t got = 0;
  if (stream_ == nullptr || mode_ != READ) {
    fail(stream_ == nullptr ? ERR_FILE_CANT_OPEN : ERR_FILE_CANT_READ);
  } else if (error_ == OK) {
    got = std::fread(out, 1, size, stream_);
    position_ += got;
    if (got < size) {
      if (std::ferror(stream_)) {
        fail(ERR_FILE_CANT_READ);
      } else {
        eof_ = true;
        fail(ERR_FILE_EOF);
      }
    }
  }
  if (got == size) return true;
  for (std::size_t i = got; i < size; ++i) out[i] = 0;
  return false;
}

std::uint64_t File::read_le(int bytes) {
  std::uint8_t buffer[8];
  if (!read_exact(buffer, static_cast<std::size_t>(bytes))) return 0;
  std::uint64_t value = 0;
  for (int i = bytes - 1; i >= 0; --i) value = (value << 8) | buffer[i];
  return value;
}

std::uint8_t File::get_8() { return static_cast<std::uint8_t>(read_le(1)); }
std::uint16_t File::get_16() { return static_cast<std::uint16_t>(read_le(2)); }
std::uint32_t File::get_32() { return static_cast<std::uint32_t>(read_le(4)); }
std::uint64_t File::get_64() { return read_le(8); }
double File::get_double() { return std::bit_cast<double>(read_le(8)); }

std::vector<std::uint8_t> File::get_buffer(std::size_t length) {
  if (stream_ == nullptr || mode_ != READ || error_ != OK) {
    read_exact(nullptr, 0);
    return {};
  }
  // Never allocate more than the file can still give: a damaged count must not exhaust memory.
  const std::uint64_t remaining = position_ < length_ ? length_ - position_ : 0;
  const std::size_t available = length < remaining ? length : static_cast<std::size_t>(remaining);
  std::vector<std::uint8_t> bytes(available);
  if (available > 0 && !read_exact(bytes.data(), available)) return {};
  if (available < length) {
    eof_ = true;
    fail(ERR_FILE_EOF);
  }
  return bytes;
}

std::string File::get_raw_string(std::size_t length) {
  const std::vector<std::uint8_t> bytes = get_buffer(length);
  return std::string(bytes.begin(), bytes.end());
}

std::string File::get_string() {
  const std::uint32_t length = get_32();
  if (error_ != OK) return {};
  const std::uint64_t remaining = position_ < length_ ? length_ - position_ : 0;
  if (length > remaining) {
    seek(length_);
    eof_ = true;
    fail(ERR_FILE_EOF);
    return {};
  }
  return get_raw_string(length);
}

void File::write_bytes(const std::uint8_t* data, std::size_t size) {
  if (stream_ == nullptr || mode_ != WRITE) {
    fail(stream_ == nullptr ? ERR_FILE_CANT_OPEN : ERR_FILE_CANT_WRITE);
    return;
  }
  if (error_ != OK || size == 0) return;
  const std::size_t written = std::fwrite(data, 1, size, stream_);
  position_ += written;
  if (position_ > length_) length_ = position_;
  if (written < size) fail(ERR_FILE_CANT_WRITE);
}

void File::write_le(std::uint64_t value, int bytes) {
  std::uint8_t buffer[8];
  for (int i = 0; i < bytes; ++i) buffer[i] = static_cast<std::uint8_t>(value >> (8 * i));
  write_bytes(buffer, static_cast<std::size_t>(bytes));
}

void File::store_8(std::uint8_t value) { write_le(value, 1); }
void File::store_16(std::uint16_t value) { write_le(value, 2); }
void File::store_32(std::uint32_t value) { write_le(value, 4); }
void File::store_64(std::uint64_t value) { write_le(value, 8); }
void File::store_double(double value) { write_le(std::bit_cast<std::uint64_t>(value), 8); }

void File::store_buffer(std::span<const std::uint8_t> bytes) { write_bytes(bytes.data(), bytes.size()); }

void File::store_raw_string(std::string_view text) {
  write_bytes(reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
}

void File::store_string(std::string_view text) {
  if (text.size() > std::numeric_limits<std::uint32_t>::max()) {
    fail(ERR_INVALID_PARAMETER);
    return;
  }
  store_32(static_cast<std::uint32_t>(text.size()));
  store_raw_string(text);
}

}  // namespace platform
