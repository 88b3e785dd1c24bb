#pragma once

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/io/error.h"

namespace platform {

// A binary file with little-endian reads and writes at fixed widths.
//
// Errors are sticky: the first failure of the file (opening, a read past the end, a failed write)
// is kept and returned by get_error() until the file is opened again; later reads return zeros
// and later writes are dropped. A read past the end gives ERR_FILE_EOF, never a crash.
//
// WRITE mode never touches the target until close(): the bytes go to a temporary file in the same
// folder, and close() flushes it, syncs it to disk and renames it over the target. When anything
// failed on the way, close() removes the temporary file, leaves the previous target as it was and
// returns the error. A file in WRITE mode that is destroyed without close() is closed the same way
// and a failure is logged. The temporary file is named ".TARGET.tmpPID-N" and locked from before
// anyone else can find it unlocked until it is renamed or removed; one left by a writer that was
// killed is removed by remove_stale_temporaries.
class File {
 public:
  enum Mode { READ, WRITE };

  File() = default;
  File(const std::filesystem::path& path, Mode mode) { open(path, mode); }
  ~File();
  File(File&& other) noexcept;
  File& operator=(File&& other) noexcept;
  File(const File&) = delete;
  File& operator=(const File&) = delete;

  // The longest target name whose temporary name still fits the file system's limit on one name
  // in `folder` (0 when even a one-letter name would not).
  static std::size_t max_target_name_length(const std::filesystem::path& folder);
  // Removes from `folder` the temporary files of this naming whose writer is gone: no process
  // holds their lock, whatever process now has the id in their name (where the file system keeps
  // no locks: the process of that id has ended). Other files are never touched. Returns how many
  // were removed.
  static std::size_t remove_stale_temporaries(const std::filesystem::path& folder);

  // Closes a file that is open, then opens `path`. READ needs an existing regular file and never
  // waits: anything else under the name (a folder, a FIFO, a device) gives ERR_FILE_CANT_OPEN at
  // once. WRITE creates or replaces the file when it is closed; only a regular file is replaced.
  Error open(const std::filesystem::path& path, Mode mode);
  // Closes the file. In WRITE mode this is where the target is replaced; the result says whether
  // the whole file reached the disk. Returns the file's error (OK when none).
  Error close();
  // Closes the file without replacing anything: in WRITE mode the temporary file is removed and
  // the previous target stays as it was. For a writer that finds it cannot finish.
  void discard();

  bool is_open() const { return stream_ != nullptr; }
  Error get_error() const { return error_; }
  bool eof_reached() const { return eof_; }
  const std::filesystem::path& get_path() const { return path_; }
  Mode get_mode() const { return mode_; }

  std::uint64_t get_position() const { return position_; }
  std::uint64_t get_length() const { return length_; }
  // Moves to a position from the start; positions past the end are allowed (reads there give
  // ERR_FILE_EOF, writes there fill the gap with zeros). In WRITE mode moving writes out what is
  // buffered, so a disk that fills up can fail here: ERR_FILE_CANT_WRITE, as a failed write.
  void seek(std::uint64_t position);
  void seek_end() { seek(length_); }

  std::uint8_t get_8();
  std::uint16_t get_16();
  std::uint32_t get_32();
  std::uint64_t get_64();
  double get_double();
  // A UTF-8 string after a 32-bit byte count. A count beyond the end of the file reads nothing.
  std::string get_string();
  // `length` raw bytes; fewer when the file ends first (with ERR_FILE_EOF).
  std::vector<std::uint8_t> get_buffer(std::size_t length);
  std::string get_raw_string(std::size_t length);

  void store_8(std::uint8_t value);
  void store_16(std::uint16_t value);
  void store_32(std::uint32_t value);
  void store_64(std::uint64_t value);
  void store_double(double value);
  // A 32-bit byte count followed by the bytes.
  void store_string(std::string_view text);
  void store_buffer(std::span<const std::uint8_t> bytes);
  // The bytes of `text` with no count in front.
  void store_raw_string(std::string_view text);

 private:
  void fail(Error error);
  // Reads exactly `size` bytes or records the failure and zero-fills `out`.
  bool read_exact(std::uint8_t* out, std::size_t size);
  void write_bytes(const std::uint8_t* data, std::size_t size);
  std::uint64_t read_le(int bytes);
  void write_le(std::uint64_t value, int bytes);
  Error commit();
  void reset();

  std::FILE* stream_ = nullptr;
  std::filesystem::path path_;
  std::filesystem::path tempPath_;
  Mode mode_ = READ;
  Error error_ = ERR_FILE_CANT_OPEN;
  bool eof_ = false;
  std::uint64_t position_ = 0;
  std::uint64_t length_ = 0;
};

}  // namespace platform
